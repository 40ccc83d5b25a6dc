// The playground page's way into the engine, built for WebAssembly: the few
// functions the page's script calls. A call hands back a handle to its
// result, whose parts the script copies out of the module's memory and then
// frees; the engine keeps nothing between calls.

#include <emscripten/emscripten.h>

#include <cstddef>
#include <cstdint>
#include <exception>
#include <string_view>

#include "author/playground/playground.h"

namespace {

using scenario::autore::EsitoPagina;

// Part 0 the report, part 1 the drawing, part 2 + i the bytes of file i;
// nothing past them.
std::string_view parte(const EsitoPagina& esito, uint32_t indice) {
    switch (indice) {
        case 0: return esito.rapporto;
        case 1: return esito.disegno;
        default: return indice - 2 < esito.file.size() ? esito.contenuto(indice - 2) : std::string_view();
    }
}

}  // namespace

extern "C" {

// The two descriptions, their bytes and their names (NUL-terminated UTF-8);
// null when the engine failed, which leaves the module usable for the next
// call (a description too large for the memory the browser grants, say).
EMSCRIPTEN_KEEPALIVE EsitoPagina* scenario_compila(const char* linea, size_t byte_linea, const char* nome_linea,
                                                   const char* treno, size_t byte_treno, const char* nome_treno) {
    try {
        return new EsitoPagina(scenario::autore::esito_della_pagina(
            {linea, byte_linea}, nome_linea, {treno, byte_treno}, nome_treno));
    } catch (const std::exception&) {
        return nullptr;
    }
}

// The viewer's drawing of a result's compiled files, its part 1; 0 when the
// engine failed.
EMSCRIPTEN_KEEPALIVE int32_t scenario_disegna(EsitoPagina* esito) {
    try {
        esito->disegno = scenario::autore::disegno_per_la_pagina(*esito);
        return 1;
    } catch (const std::exception&) {
        return 0;
    }
}

EMSCRIPTEN_KEEPALIVE EsitoPagina* scenario_esempio() {
    return new EsitoPagina(scenario::autore::descrizioni_di_esempio());
}

// The number of files, whose names the script reads from `scenario_nome`.
EMSCRIPTEN_KEEPALIVE uint32_t scenario_file(const EsitoPagina* esito) {
    return static_cast<uint32_t>(esito->file.size());
}

EMSCRIPTEN_KEEPALIVE const char* scenario_nome(const EsitoPagina* esito, uint32_t indice) {
    return esito->file.at(indice).c_str();
}

EMSCRIPTEN_KEEPALIVE const char* scenario_byte(const EsitoPagina* esito, uint32_t indice) {
    return parte(*esito, indice).data();
}

EMSCRIPTEN_KEEPALIVE size_t scenario_lunghezza(const EsitoPagina* esito, uint32_t indice) {
    return parte(*esito, indice).size();
}

EMSCRIPTEN_KEEPALIVE void scenario_libera(EsitoPagina* esito) { delete esito; }
}
