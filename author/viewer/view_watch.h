#pragma once
// The viewer that follows an author's descriptions: compiles them, serves the
// page on this machine alone, and compiles again on every save of either
// file, so that the open page redraws itself in place.

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <list>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "author/engine/diagnostics.h"
#include "author/viewer/view_page.h"
#include "platform/local_server.h"

namespace scenario::autore {

struct Sorveglianza {
    std::filesystem::path file_linea;
    std::filesystem::path file_treno;
    Identita id = identita_scenario();
    ConTracciato con_tracciato = ConTracciato::si;
    std::optional<std::filesystem::path> pagina;  // -o: the page written again on each drawing
    uint16_t porta = 0;                            // 0: a free one
};

// The diagnostics of one compilation, errors, notes and warnings, one line
// each with its file, line and column, as the page lists them.
std::vector<RigaDiagnostica> diagnostiche_della_pagina(const Diagnostiche& diagnostiche);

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

// What one client may hold of the page's server.
struct LimitiServer {
    // From its connection to the end of its request: an idle client, or one
    // that sends slowly, is let go (the latter told "408 Request Timeout").
    std::chrono::milliseconds richiesta{5000};
    // From the end of its request to the end of its answer: a client that
    // reads slowly is let go.
    std::chrono::milliseconds risposta{10000};
    // Connections served at once; one more is told "503 Service
    // Unavailable" and closed. A browser opens six at most to one server.
    std::size_t connessioni = 64;
};

// The page's server: each connection served on a thread of its own within
// the limits, so that neither idle clients nor a slow one keep a browser
// waiting, and the state shown is changed while they are served.
class ServerPagina {
public:
    // ErroreRete when `porta` cannot be had.
    explicit ServerPagina(uint16_t porta, LimitiServer limiti = {});
    ServerPagina(const ServerPagina&) = delete;
    ServerPagina& operator=(const ServerPagina&) = delete;
    // Lets go of the clients still served, and waits for their threads.
    ~ServerPagina();

    uint16_t porta() const { return server_.porta(); }

    // Takes the next connection, waiting up to `attesa` for one, and serves
    // it on a thread of its own.
    void accogli(std::chrono::milliseconds attesa);

    // What the answers show from now on.
    void pubblica(const StatoPagina& stato);

private:
    struct Servizio {
        std::thread filo;
        std::atomic<bool> finito{false};
    };
    struct Richiesta {
        std::string testo;
        bool scaduta = false;  // the time ran out before its end
    };

    void servi(platform::Connessione& connessione) const;
    Richiesta leggi_richiesta(platform::Connessione& connessione) const;
    void invia_risposta(platform::Connessione& connessione, std::string_view risposta,
                        std::chrono::steady_clock::time_point limite) const;
    std::shared_ptr<const StatoPagina> stato() const;

    platform::ServerLocale server_;
    LimitiServer limiti_;
    mutable std::mutex guardia_;
    std::shared_ptr<const StatoPagina> stato_;  // under guardia_
    std::atomic<bool> fine_{false};
    std::list<Servizio> servizi_;  // of the thread that calls accogli
};

// Serves the page until Ctrl-C; the address goes to `uscita`, the
// diagnostics of each compilation to `errori`. False when the address could
// not be told: nobody could open a page never named.
bool sorveglia(const Sorveglianza& sorveglianza, std::ostream& uscita, std::ostream& errori);

}  // namespace scenario::autore
