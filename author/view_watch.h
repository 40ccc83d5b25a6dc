#pragma once
// The viewer that follows an author's descriptions: compiles them, serves the
// page on this machine alone, and compiles again on every save of either
// file, so that the open page redraws itself in place.

#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "author/diagnostics.h"
#include "author/tool.h"
#include "author/view_page.h"

namespace scenario::autore {

struct Sorveglianza {
    std::filesystem::path file_linea;
    std::filesystem::path file_treno;
    Identita id = identita_scenario();
    int32_t con_tracciato = 1;
    std::optional<std::filesystem::path> pagina;  // -o: the page written again on each drawing
    uint16_t porta = 0;                            // 0: a free one
};

// The diagnostics of one compilation, errors, notes and warnings, one line
// each with its file, line and column, as the page lists them.
std::vector<std::string> diagnostiche_della_pagina(const Diagnostiche& diagnostiche);

// The two descriptions followed: what the page shows after their last
// compilation. The drawing is that of the last compilation without errors;
// until there is one, that of the last compilation that gave cells.
class DescrizioniSeguite {
public:
    explicit DescrizioniSeguite(Sorveglianza sorveglianza);

    // Compiles again when either file has changed since the last look (its
    // size, its time or its being there); true when it did.
    bool aggiorna();

    const StatoPagina& stato() const { return stato_; }
    // Whether the last compilation gave a new drawing.
    bool disegno_nuovo() const { return disegno_nuovo_; }

private:
    struct Impronta {
        bool esiste = false;
        std::uintmax_t dimensione = 0;
        std::filesystem::file_time_type ora{};
        bool operator==(const Impronta&) const = default;
    };
    static Impronta impronta(const std::filesystem::path& file);
    void compila_ancora();

    Sorveglianza sorveglianza_;
    Impronta linea_, treno_;
    StatoPagina stato_;
    bool buono_ = false;  // the drawing shown is that of a compilation without errors
    bool disegno_nuovo_ = false;
};

// The whole HTTP answer to one request for the page (GET /), its state
// (GET /dati, or /dati?versione=N, "204 No Content" while the version is
// still N). Only requests addressed to 127.0.0.1 or localhost (a host name
// in any case) at `porta` are answered: a page of any other site that a
// browser was tricked into sending here is refused.
std::string risposta_http(std::string_view richiesta, uint16_t porta, const StatoPagina& stato);

// Serves the page until Ctrl-C; the address goes to `uscita`, the
// diagnostics of each compilation to `errori`. Returns the exit status.
int sorveglia(const Sorveglianza& sorveglianza, std::ostream& uscita, std::ostream& errori);

}  // namespace scenario::autore
