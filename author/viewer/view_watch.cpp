/*
 * Follows two description files, compiles them again whenever their size, time or presence
 * changes, and serves the resulting page over HTTP. `DescrizioniSeguite` keeps the page state and
 * bumps its version on every compilation. `sorveglia` alternates between letting
 * `ServerPagina::accogli` wait up to 100 ms for a connection and checking the files. After each
 * compilation it prints the diagnostics, rewrites the -o page when the drawing is new, and
 * publishes a copy of the state. Each connection runs on its own thread and answers from a
 * `shared_ptr` snapshot that is swapped under `guardia_`, so it never sees a state being built.
 */
#include "author/viewer/view_watch.h"

#include <algorithm>
#include <chrono>
#include <exception>
#include <ostream>
#include <system_error>

#include <nlohmann/json.hpp>

#include "author/files/author_files.h"
#include "author/version/tool_name.h"
#include "compiler/compiled_files.h"
#include "platform/local_server.h"

namespace scenario::autore {

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// How often the files are looked at, and how often a connection waiting on
// its client looks whether the server is ending.
constexpr auto passo_sorveglianza = 100ms;
// Caps each single receive or send wait, so a serving thread notices `fine_` within about 100 ms.
constexpr auto passo_connessione = 100ms;
// Reading stops once the request passes 16 KiB; without a blank line by then, the answer is 431.
constexpr std::size_t richiesta_massima = 16 * 1024;

// Only ASCII A to Z are lowered and every other byte is kept, so the result has the same length as
// the input. `intestazione` relies on this to use an offset found in the lowered copy on the
// original.
std::string minuscolo(std::string_view testo) {
    std::string uscita(testo);
    std::transform(uscita.begin(), uscita.end(), uscita.begin(),
                   [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c); });
    return uscita;
}

// The value of a header of the request, without the spaces around it.
std::string intestazione(std::string_view richiesta, std::string_view nome) {
    // The leading "\r\n" makes the name match only at the start of a header line, never in the
    // request line, and the first match wins. "Host:  localhost:8080 \r\n" gives "localhost:8080".
    const std::string cercata = "\r\n" + minuscolo(nome) + ":";
    const std::string minuscola = minuscolo(richiesta);
    const std::size_t inizio = minuscola.find(cercata);
    if (inizio == std::string::npos) {
        return {};
    }
    // Cut from the original, so the value keeps its case; with no following "\r\n" it runs to the
    // end of the text.
    std::string_view valore = richiesta.substr(inizio + cercata.size());
    valore = valore.substr(0, valore.find("\r\n"));
    while (!valore.empty() && (valore.front() == ' ' || valore.front() == '\t')) {
        valore.remove_prefix(1);
    }
    while (!valore.empty() && (valore.back() == ' ' || valore.back() == '\t')) {
        valore.remove_suffix(1);
    }
    return std::string(valore);
}

// Every answer carries Content-Length, no-store and Connection: close. An empty `tipo` omits
// Content-Type, as the 204 answer needs, and `altre_intestazioni` must end each of its lines with
// "\r\n".
std::string risposta(std::string_view stato, std::string_view tipo, std::string_view corpo,
                     std::string_view altre_intestazioni = "") {
    std::string testo = "HTTP/1.1 " + std::string(stato) + "\r\n";
    if (!tipo.empty()) {
        testo += "Content-Type: " + std::string(tipo) + "\r\n";
    }
    testo += "Content-Length: " + std::to_string(corpo.size()) +
             "\r\nCache-Control: no-store\r\nConnection: close\r\n";
    testo += altre_intestazioni;
    testo += "\r\n";
    testo += corpo;
    return testo;
}

// The body is the status plus a newline, for example "404 Not Found\n".
std::string errore_http(std::string_view stato, std::string_view altre_intestazioni = "") {
    return risposta(stato, "text/plain; charset=utf-8", std::string(stato) + "\n", altre_intestazioni);
}

// The page written again to the author's -o file, when there is one.
void scrivi_pagina(const Sorveglianza& sorveglianza, const StatoPagina& stato, std::ostream& errori) {
    // The copy has `sorveglia` set to false, so the written file does not ask the tool for
    // changes.
    if (sorveglianza.pagina) {
        StatoPagina fermo = stato;
        fermo.sorveglia = false;
        scrivi_file(file_dell_autore(*sorveglianza.pagina), pagina(fermo), errori);
    }
}

}  // namespace

std::vector<RigaDiagnostica> diagnostiche_della_pagina(const Diagnostiche& diagnostiche) {
    std::vector<RigaDiagnostica> righe;
    for (const Diagnostica& d : diagnostiche.elenco) {
        righe.push_back({std::string(nome_gravita(d.gravita)), in_riga(d)});
    }
    return righe;
}

// The fingerprints are taken before the first compilation, so `aggiorna` compiles again only after
// a later change. The first compilation makes the version 1.
DescrizioniSeguite::DescrizioniSeguite(Sorveglianza sorveglianza)
    : sorveglianza_(std::move(sorveglianza)) {
    stato_.sorveglia = true;
    linea_ = impronta(sorveglianza_.file_linea);
    treno_ = impronta(sorveglianza_.file_treno);
    compila_ancora();
}

// Failures are caught in `errore` instead of thrown, so a file that is missing, or not a regular
// file, simply gives `esiste` false with zero size and time.
DescrizioniSeguite::Impronta DescrizioniSeguite::impronta(const fs::path& file) {
    std::error_code errore;
    Impronta data;
    data.esiste = fs::is_regular_file(file, errore);
    if (data.esiste) {
        data.dimensione = fs::file_size(file, errore);
        data.ora = fs::last_write_time(file, errore);
    }
    return data;
}

bool DescrizioniSeguite::aggiorna() {
    const Impronta linea = impronta(sorveglianza_.file_linea);
    const Impronta treno = impronta(sorveglianza_.file_treno);
    // Any difference in either file, including it appearing or vanishing, counts as a change.
    if (linea == linea_ && treno == treno_) {
        return false;
    }
    linea_ = linea;
    treno_ = treno;
    compila_ancora();
    return true;
}

void DescrizioniSeguite::compila_ancora() {
    // The version rises on every attempt, even one that cannot read the files, so a polling page
    // always hears of it.
    ++stato_.versione;
    disegno_nuovo_ = false;
    std::string linea, treno;
    try {
        linea = leggi_file(sorveglianza_.file_linea);
        treno = leggi_file(sorveglianza_.file_treno);
    } catch (const ErroreFile& errore) {
        // An unreadable file replaces all diagnostics with one error line and keeps the previous
        // drawing, if any.
        stato_.diagnostiche = {{std::string(nome_gravita(Gravita::errore)),
                                std::string(nome_strumento) + ": " + errore.what()}};
        stato_.nota = !stato_.disegno ? "" : "Il disegno e' quello di una compilazione precedente.";
        return;
    }
    const std::string file_linea = sorveglianza_.file_linea.string();
    const std::string file_treno = sorveglianza_.file_treno.string();
    const Diagnostiche diagnostiche = diagnostica(
        {linea, file_linea, treno, file_treno, sorveglianza_.id, sorveglianza_.con_tracciato, {}});
    const Compilazione& compilazione = diagnostiche.compilazione;
    stato_.diagnostiche = diagnostiche_della_pagina(diagnostiche);
    const bool con_file = !file_compilati(compilazione, sorveglianza_.id).empty();
    const bool buona = con_file && compilazione.modello.codice_errore == codice::nessuno;
    // A compilation without errors always replaces the drawing. One with errors replaces it only
    // while the drawing shown does not come from a compilation without errors. So after a good
    // version 2, a version 3 with errors keeps the drawing of 2; before any good version, version
    // 3's drawing is shown.
    if (buona || (con_file && !buono_)) {
        stato_.disegno = disegno_della_pagina(compilati_di(compilazione, sorveglianza_.id));
        buono_ = buona;
        disegno_nuovo_ = true;
    }
    if (disegno_nuovo_) {
        stato_.nota = buono_ ? "" : "Il disegno e' quello di questa compilazione, che ha errori.";
    } else {
        stato_.nota = !stato_.disegno
                          ? ""
                          : "Il disegno e' quello dell'ultima compilazione senza errori.";
    }
}

std::string risposta_http(std::string_view richiesta, uint16_t porta, const StatoPagina& stato) {
    // Without both the first line's end and the blank line, the answer is 431 once past 16 KiB and
    // 400 below it.
    const std::size_t fine_riga = richiesta.find("\r\n");
    const std::size_t fine_intestazioni = richiesta.find("\r\n\r\n");
    if (fine_riga == std::string_view::npos || fine_intestazioni == std::string_view::npos) {
        return errore_http(richiesta.size() > richiesta_massima ? "431 Request Header Fields Too Large"
                                                                : "400 Bad Request");
    }
    const std::string_view prima = richiesta.substr(0, fine_riga);
    const std::size_t spazio = prima.find(' ');
    const std::size_t secondo = prima.find(' ', spazio + 1);
    if (spazio == std::string_view::npos || secondo == std::string_view::npos) {
        return errore_http("400 Bad Request");
    }
    const std::string_view metodo = prima.substr(0, spazio);
    // The path is the text between the first two spaces; the protocol version after it is not
    // checked.
    const std::string_view percorso = prima.substr(spazio + 1, secondo - spazio - 1);
    // Host names know no case; the port is compared as written.
    const std::string ospite = minuscolo(intestazione(richiesta.substr(0, fine_intestazioni + 2), "Host"));
    const std::string porta_testo = std::to_string(porta);
    // Host is checked before the method, so a foreign host gets 403 whatever it asks. With port
    // 8080, "localhost:8080" passes while "localhost" without the port is refused.
    if (ospite != "127.0.0.1:" + porta_testo && ospite != "localhost:" + porta_testo) {
        return errore_http("403 Forbidden");
    }
    if (metodo != "GET") {
        return errore_http("405 Method Not Allowed", "Allow: GET\r\n");
    }
    if (percorso == "/") {
        return risposta("200 OK", "text/html; charset=utf-8", pagina(stato));
    }
    const std::string_view dati = "/dati";
    const std::string_view chiede_versione = "/dati?versione=";
    if (percorso == dati || percorso.starts_with(chiede_versione)) {
        // For "/dati" the rest is empty and never equals a version number, so that path always
        // gets 200. For "/dati?versione=3" while the version is 3, the rest is "3" and the answer
        // is 204.
        if (percorso.substr(std::min(percorso.size(), chiede_versione.size())) ==
            std::to_string(stato.versione)) {
            return risposta("204 No Content", "", "");
        }
        return risposta("200 OK", "application/json", dati_per_la_pagina(in_json(stato)));
    }
    return errore_http("404 Not Found");
}

ServerPagina::ServerPagina(uint16_t porta, LimitiServer limiti)
    : server_(porta), limiti_(limiti), stato_(std::make_shared<const StatoPagina>()) {}

ServerPagina::~ServerPagina() {
    // Set before the joins, so every read and send loop leaves within one step and each join can
    // finish.
    fine_ = true;
    for (Servizio& servizio : servizi_) {
        servizio.filo.join();
    }
}

void ServerPagina::pubblica(const StatoPagina& stato) {
    // The copy is made outside the lock; only the pointer swap holds `guardia_`. Threads still
    // answering from older snapshots keep those alive.
    auto nuovo = std::make_shared<const StatoPagina>(stato);
    const std::lock_guard blocco(guardia_);
    stato_ = std::move(nuovo);
}

std::shared_ptr<const StatoPagina> ServerPagina::stato() const {
    const std::lock_guard blocco(guardia_);
    return stato_;
}

void ServerPagina::accogli(std::chrono::milliseconds attesa) {
    // Finished threads are joined first, so the count checked below holds only live connections.
    servizi_.remove_if([](Servizio& servizio) {
        const bool finito = servizio.finito;
        if (finito) {
            servizio.filo.join();
        }
        return finito;
    });
    std::optional<platform::Connessione> connessione = server_.accetta(attesa);
    if (!connessione) {
        return;
    }
    if (servizi_.size() >= limiti_.connessioni) {
        // A connection just taken has room for so short an answer.
        connessione->invia(errore_http("503 Service Unavailable"), 0ms);
        return;
    }
    // The entry is made before its thread starts, because the thread marks `finito` through a
    // reference to it.
    Servizio& servizio = servizi_.emplace_back();
    try {
        servizio.filo = std::thread([this, &servizio, presa = std::move(*connessione)]() mutable {
            try {
                servi(presa);
            } catch (const std::exception&) {
                // An answer that could not be made (no memory for the page)
                // ends its connection alone.
            }
            // Set as the thread's last step, so `accogli` joins only a thread that has nothing
            // more to do.
            servizio.finito = true;
        });
    } catch (const std::system_error&) {
        // The system has no thread to spare: the connection is closed
        // unanswered, and the browser asks again.
        servizi_.pop_back();
    }
}

void ServerPagina::servi(platform::Connessione& connessione) const {
    const Richiesta richiesta = leggi_richiesta(connessione);
    // An empty request or a server that is ending closes the connection without an answer.
    if (richiesta.testo.empty() || fine_) {
        // Opened ahead of need and never used, as browsers do: closed
        // without a word.
        return;
    }
    // The time to take the answer runs from the request, its making
    // included, so that a connection lasts a bounded time whatever it asks.
    const auto limite = std::chrono::steady_clock::now() + limiti_.risposta;
    // A request that timed out gets 408. Otherwise the answer is built from the snapshot taken at
    // this moment, checked against this server's port.
    invia_risposta(connessione,
                   richiesta.scaduta ? errore_http("408 Request Timeout")
                                     : risposta_http(richiesta.testo, porta(), *stato()),
                   limite);
}

ServerPagina::Richiesta ServerPagina::leggi_richiesta(platform::Connessione& connessione) const {
    Richiesta richiesta;
    const auto limite = std::chrono::steady_clock::now() + limiti_.richiesta;
    // Reading stops at the blank line, past 16 KiB, at shutdown, at the deadline (marked
    // `scaduta`), or when `ricevi` gives nothing.
    while (richiesta.testo.find("\r\n\r\n") == std::string::npos && richiesta.testo.size() <= richiesta_massima &&
           !fine_) {
        const auto resta = std::chrono::duration_cast<std::chrono::milliseconds>(
            limite - std::chrono::steady_clock::now());
        if (resta <= 0ms) {
            richiesta.scaduta = true;
            break;
        }
        const std::optional<std::string> arrivati = connessione.ricevi(std::min(resta, passo_connessione));
        if (!arrivati) {
            break;
        }
        richiesta.testo += *arrivati;
    }
    return richiesta;
}

void ServerPagina::invia_risposta(platform::Connessione& connessione, std::string_view risposta,
                                  std::chrono::steady_clock::time_point limite) const {
    // The answer is sent in pieces, each wait bounded. At the deadline, after a failed send or at
    // shutdown, the rest is dropped.
    while (!risposta.empty() && !fine_) {
        const auto resta = std::chrono::duration_cast<std::chrono::milliseconds>(
            limite - std::chrono::steady_clock::now());
        if (resta <= 0ms) {
            return;
        }
        const std::optional<std::size_t> inviati = connessione.invia(risposta, std::min(resta, passo_connessione));
        if (!inviati) {
            return;
        }
        risposta.remove_prefix(*inviati);
    }
}

bool sorveglia(const Sorveglianza& sorveglianza, std::ostream& uscita, std::ostream& errori) {
    // Both paths must be regular files before serving starts; otherwise `ErroreFile` is thrown and
    // nothing is served.
    for (const fs::path& file : {sorveglianza.file_linea, sorveglianza.file_treno}) {
        if (!fs::is_regular_file(file)) {
            throw ErroreFile("impossibile leggere " + file.string() + ": non e' un file");
        }
    }
    const platform::Interruzione interruzione;
    std::optional<ServerPagina> server;
    try {
        server.emplace(sorveglianza.porta);
    } catch (const platform::ErroreRete& errore) {
        // A network failure is rethrown as `ErroreFile`, so the caller reports it the same way as
        // an unreadable input.
        throw ErroreFile(errore.what());
    }
    DescrizioniSeguite descrizioni(sorveglianza);
    // Prints the diagnostics and a summary line and flushes them. It writes the -o page only for a
    // new drawing, then publishes the state for the connection threads.
    const auto riferisci = [&] {
        for (const RigaDiagnostica& riga : descrizioni.stato().diagnostiche) {
            errori << riga.testo << '\n';
        }
        errori << nome_strumento << ": compilazione " << descrizioni.stato().versione << ", "
               << descrizioni.stato().diagnostiche.size() << " diagnostiche\n";
        errori.flush();
        if (descrizioni.disegno_nuovo()) {
            scrivi_pagina(sorveglianza, descrizioni.stato(), errori);
        }
        server->pubblica(descrizioni.stato());
    };
    riferisci();
    uscita << "http://127.0.0.1:" << server->porta() << "/\n";
    uscita.flush();
    // If the address cannot be written, the function returns false without serving.
    if (!uscita) {
        return false;
    }
    while (!interruzione.chiesta()) {
        // The up-to-100 ms wait for a connection also paces how often the files are checked.
        server->accogli(passo_sorveglianza);
        if (descrizioni.aggiorna()) {
            riferisci();
        }
    }
    errori << nome_strumento << ": fine\n";
    return true;
}

}  // namespace scenario::autore
