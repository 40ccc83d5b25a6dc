#pragma once
// A compiled file in words: one record per line with every field named, as
// plain text or as JSON.

#include <iosfwd>
#include <string>
#include <string_view>

#include "author/compiled/compiled_input.h"

namespace scenario::autore {

enum class Formato { testo, json };

// The readable form of a compiled file of the given kind, written to
// `uscita` record by record; bytes that do not follow its layout are a
// compilato::FileNonValido, thrown before anything is written.
void decodifica(Genere genere, std::string_view byte, Formato formato, std::ostream& uscita);

// A real number written so that it reads back to the same value, always with
// a point or an exponent when finite ("2001.0", "1e-05"), so that it cannot
// be taken for an integer.
std::string reale_esatto(double valore);

}  // namespace scenario::autore
