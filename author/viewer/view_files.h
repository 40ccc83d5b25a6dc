#pragma once
// The page's own files (view_page.html, .css and the script joined from
// view_page/), built into the tool so that it writes the page with nothing
// to look for at run time.

#include <string_view>

namespace scenario::autore::file_pagina {

extern const std::string_view html;
extern const std::string_view css;
extern const std::string_view js;

}  // namespace scenario::autore::file_pagina
