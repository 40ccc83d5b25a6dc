#pragma once
// The descriptions' and the compiled files' single-byte text, as people and
// other programs read it: Latin-1 written in UTF-8, for every message, page
// and report that quotes it.

#include <string>
#include <string_view>

namespace scenario::autore {

// A name of the table for people to read: its bytes, in the system's
// single-byte character set, taken as Latin-1 and written in UTF-8; control
// characters (and the codes 0x80 to 0x9F, which Latin-1 leaves to them)
// become '?'.
std::string nome_leggibile(std::string_view nome);

// Any text of the descriptions' single-byte set in UTF-8, as `nome_leggibile`
// makes it but keeping tabs and line ends, which JSON escapes: for messages
// that quote a description's bytes.
std::string testo_leggibile(std::string_view byte);

}  // namespace scenario::autore
