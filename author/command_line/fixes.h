#pragma once
// The fixes the diagnostics carry, applied to the descriptions: the command
// `correggi`, which rewrites descriptions with every fix of their warnings
// and tells what it changed.

#include <iosfwd>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "author/engine/diagnostics.h"

namespace scenario::autore {

struct TestoCorretto {
    std::string testo;
    std::vector<Correzione> applicate;  // in file order
    std::size_t scartate = 0;  // overlapping another, or over bytes that are not those expected
};

// `testo` with every fix applied that replaces the bytes it expects and
// overlaps none applied before it, the later ones in the file first.
TestoCorretto applica(std::string_view testo, std::span<const Correzione> correzioni);

// correggi FILE... [--senza-tracciato] [-WNOME] [-Wno-NOME]: each
// description, line or train, is compiled with its companion (by the names a
// pair is given, or the other of the only two named) or alone, and, when it
// has a fix, replaced whole, as compile replaces its files; every fix applied
// is told on `uscita`. Returns the exit status.
int esegui_correggi(std::span<const std::string> argomenti, std::ostream& uscita,
                    std::ostream& errori);

}  // namespace scenario::autore
