#pragma once
// Diagnostics written for people and for other programs: one line each in
// the form compilers use, a closing count, or every diagnostic as JSON or as
// a SARIF 2.1.0 log for editors and continuous integration.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "author/engine/diagnostics.h"

namespace scenario::autore {

enum class FormatoDiagnostiche : uint8_t { testo, json, sarif };

// "testo", "json", "sarif"; none for another name.
std::optional<FormatoDiagnostiche> formato_di_nome(std::string_view nome);

// "2 errori, 5 avvisi", "1 errore, 0 avvisi".
std::string riepilogo(const Diagnostiche& diagnostiche);

// {"diagnostiche": [{"file", "riga", "colonna", "gravita", "codice", "messaggio"}, ...]}
std::string in_json(const std::vector<Diagnostica>& elenco);

// A SARIF 2.1.0 log of one run: every error code and warning kind of the
// table as a rule, each diagnostic as a result.
std::string in_sarif(const std::vector<Diagnostica>& elenco);

}  // namespace scenario::autore
