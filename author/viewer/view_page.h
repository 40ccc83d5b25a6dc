#pragma once
// The viewer's page: one self-contained HTML file (its style, its program and
// the scenario's data inside it) that shows a compiled scenario, the plan
// north up and under it gradient and speed limit against km.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "author/drawing/plot.h"

namespace scenario::autore {

// Metres between the points of the plan that the page receives: close enough
// for the sharpest curve at the page's closest zoom, and a tenth of the
// points of a metre-by-metre plan.
inline constexpr int32_t passo_punti_piano = 10;

// What the page draws of a compiled scenario, read from the same records that
// `profile` and `dump` show: each cell in the profile's words, its numbers
// for the chart, the objects by cell, the kinds of object of the table of
// cell types, the slowdowns as the compiler pairs their start and end cells,
// the stations with their table entries, and the plan sampled every
// `passo_punti_piano` metres. Made once for each compilation and shared, never
// copied, by every state of the page that shows it.
std::shared_ptr<const nlohmann::json> disegno_della_pagina(const Compilati& compilati);

// What the page shows: a drawing (or none), and for the page that follows
// the descriptions the compiler's diagnostics and the version it asks after.
// One line the page lists under its drawing, as the tool reports it, with
// its gravity ("errore", "avviso", "nota"), which the page shows it by.
struct RigaDiagnostica {
    std::string gravita;
    std::string testo;
    bool operator==(const RigaDiagnostica&) const = default;
};

struct StatoPagina {
    std::shared_ptr<const nlohmann::json> disegno;  // none: nothing to draw yet
    std::vector<RigaDiagnostica> diagnostiche;   // in the order the tool reports them
    std::string nota;                        // what the drawing is, when not the latest
    bool sorveglia = false;                  // the page asks the tool for changes
    uint64_t versione = 0;
};

nlohmann::json in_json(const StatoPagina& stato);

// Data for the page as JSON that may stand anywhere in its HTML, inside its
// script element above all, whatever its strings hold (names, signboards,
// file names, diagnostics that quote a description): every '<', '>' and '&'
// written as an escape, so that no "</script", "<!--" or "<script" can end
// or bend the element, and so are U+2028 and U+2029, which scripts before
// ES2019 take for line ends. Any JSON reader gives back the same strings.
std::string dati_per_la_pagina(const nlohmann::json& dati);

// The whole HTML file.
std::string pagina(const StatoPagina& stato);

}  // namespace scenario::autore
