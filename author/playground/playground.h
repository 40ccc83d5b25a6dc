#pragma once
// The engine of the playground page, the tool's compiler run in a browser:
// two descriptions in; out, the diagnostics of `check`, the compiled files
// and, asked apart, the viewer's drawing of them.

#include <string>
#include <string_view>
#include <vector>

#include "author/engine/compilation.h"

namespace scenario::autore {

// A report for the page and the files that go with it, held in the
// compilation's own folder under the names of `file`, in their order.
struct EsitoPagina {
    std::string rapporto;  // JSON
    std::string disegno;   // JSON, from disegno_per_la_pagina once asked for
    std::vector<std::string> file;
    Identita id;
    Compilazione compilazione;

    std::string_view contenuto(std::size_t indice) const;
};

// The two descriptions compiled and judged as `compile` does them under
// these names (which give the compiled files their names, as on the command
// line without --linea and --treno). `rapporto`:
//   {"diagnostiche": [{"descrizione": 0 (line), 1 (train) or null (no line),
//                      "riga", "colonna", "gravita", "codice", "testo"}, ...],
//    "errori": N}
// where "testo" is the line `check` writes. `file`: the compiled files
// `compile` would write, none after a fatal error or without cells.
EsitoPagina esito_della_pagina(std::string_view testo_linea, std::string_view nome_linea,
                               std::string_view testo_treno, std::string_view nome_treno);

// The viewer's drawing of the compiled files (JSON), "null" without them.
std::string disegno_per_la_pagina(const EsitoPagina& esito);

// This scenario's two descriptions as `esempio` writes them, as files of
// the line and the train; `rapporto` is empty.
EsitoPagina descrizioni_di_esempio();

}  // namespace scenario::autore
