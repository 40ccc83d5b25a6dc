#pragma once
// The command formatta: descriptions rewritten in the one layout of
// author/engine/formatting.h, each file replaced whole, or checked alone.

#include <iosfwd>
#include <span>
#include <string>

namespace scenario::autore {

// Lays out each file named ("-": standard input, laid out on standard output)
// and replaces it whole when its layout changes. With --controlla nothing is
// written and each file that would change is named. Status 1 when a file is
// left as it is for a reason (told on `errori`) or, with --controlla, would
// change; 0 otherwise.
int formatta_file(std::span<const std::string> argomenti, std::istream& ingresso, std::ostream& uscita,
                  std::ostream& errori);

// The same on the process's standard input.
int esegui_formatta(std::span<const std::string> argomenti, std::ostream& uscita, std::ostream& errori);

}  // namespace scenario::autore
