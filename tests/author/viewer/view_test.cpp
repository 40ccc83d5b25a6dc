// The viewer: the page of a compiled scenario and what it carries, the
// descriptions followed and compiled again on every change, and the answers
// of the page's server. The page's behaviour in a real browser is checked by
// tests/author/browser/view.test.mjs.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <limits>
#include <nlohmann/json.hpp>
#include <thread>

#include "author/command_line/exit_status.h"
#include "author/viewer/view_page.h"
#include "author/viewer/view_watch.h"
#include "platform/local_server.h"
#include "tests/author/author_fixture.h"
#include "tests/support/test_support.h"

namespace scenario::autore {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using test::Esito;
using test::strumento;
using namespace std::chrono_literals;

// The data the page carries, taken back out of its script element.
json dati_della_pagina(const std::string& html) {
    const std::string apertura = "<script type=\"application/json\" id=\"dati\">";
    const std::size_t inizio = html.find(apertura);
    EXPECT_NE(inizio, std::string::npos);
    const std::size_t fine = html.find("</script>", inizio);
    return json::parse(html.substr(inizio + apertura.size(), fine - inizio - apertura.size()));
}

class Vista : public ::testing::Test {
protected:
    Vista() {
        const test::Descrizioni scenario = test::descrizioni_scenario();
        test::scrivi(linea(), scenario.linea);
        test::scrivi(treno(), scenario.treno);
        const Esito esito = strumento(test::con_nomi({"compile", linea().string(), treno().string(), "-o",
                                       compilati.percorso().string()}));
        EXPECT_EQ(esito.stato, stato::pulito) << esito.errori;
    }

    fs::path linea() const { return sorgenti / "linea.txt"; }
    fs::path treno() const { return sorgenti / "treno.txt"; }

    test::CartellaTemporanea sorgenti;
    test::CartellaTemporanea compilati;
};

// One file that needs nothing else: no script, style, font or picture is
// fetched, and the data holds each cell in the profile's words, the stations
// with their table entries, the line's end and the plan.
TEST_F(Vista, ThePageCarriesTheScenarioAndFetchesNothing) {
    const fs::path file = sorgenti / "scenario.html";
    const Esito esito = strumento({"view", compilati.percorso().string(), "-o", file.string()});
    ASSERT_EQ(esito.stato, stato::pulito) << esito.errori;
    EXPECT_EQ(esito.uscita, "");
    const std::string html = test::leggi(file);
    EXPECT_EQ(html.rfind("<!DOCTYPE html>", 0), 0u);
    for (const char* richiamo : {" src=", "<link", "@import", "url(", "https:", "fetch('http"}) {
        EXPECT_EQ(html.find(richiamo), std::string::npos) << richiamo;
    }

    const json dati = dati_della_pagina(html);
    EXPECT_FALSE(dati["sorveglia"].get<bool>());
    const json& disegno = dati["disegno"];
    EXPECT_EQ(disegno["titolo"], "Metropolitana di Orvalla Linea A Corvesca-Sarvedano, treno 54");
    EXPECT_EQ(disegno["lunghezza"], 22500);
    ASSERT_EQ(disegno["profilo"].size(), 591u);
    EXPECT_EQ(disegno["profilo"][38], json({"38", "1.900", "1850", "5", "90", "100", "3", "", "",
                                            "segnale s1/d1 4/2 sx/dx 2/2"}));
    EXPECT_EQ(disegno["profilo"][36][7], "81");
    EXPECT_EQ(disegno["pendenza"][38], 5);
    EXPECT_EQ(disegno["velocita"][38], 90);
    ASSERT_EQ(disegno["stazioni"].size(), 21u);
    const json& corvesca = disegno["stazioni"][0];
    EXPECT_EQ(corvesca["nome"], "CORVESCA");
    EXPECT_EQ(corvesca["voce"], 1);
    EXPECT_EQ(corvesca["cella"], 6);
    EXPECT_EQ(disegno["stazioni"][1]["nome"], "VALCHIARA'");
    EXPECT_EQ(disegno["stazioni"][20]["nome"], "SARVEDANO");
    EXPECT_EQ(disegno["voci"]["1"][5], json({"nome", "CORVESCA"}));
    EXPECT_EQ(disegno["voci"]["80"][5], json({"nome", "(PONTE SUL TORBIO)"}));

    // Metres 0 to 29500, every tenth: the last one is never laid, so one run
    // of 2950 points from metre 0 at (0, 0).
    const json& piano = disegno["piano"];
    EXPECT_EQ(piano["passo"], 10);
    EXPECT_EQ(piano["metri"], 29501);
    ASSERT_EQ(piano["tratti"].size(), 1u);
    EXPECT_EQ(piano["tratti"][0]["da"], 0);
    EXPECT_EQ(piano["tratti"][0]["x"].size(), 2950u);
    EXPECT_EQ(piano["tratti"][0]["x"][0], 0);
    EXPECT_EQ(piano["tratti"][0]["y"][0], 0);

    // Without -o the page goes to standard output; without the plan file
    // the page has no plan.
    fs::remove(compilati / nome_piano_compilato(identita_scenario()));
    const Esito senza_piano = strumento({"view", compilati.percorso().string()});
    ASSERT_EQ(senza_piano.stato, stato::pulito) << senza_piano.errori;
    EXPECT_TRUE(dati_della_pagina(senza_piano.uscita)["disegno"]["piano"].is_null());
}

TEST(VistaComando, ArgumentsThatDoNotFitAreRefused) {
    const test::CartellaTemporanea cartella;
    const struct {
        std::vector<std::string> argomenti;
        const char* parole;
    } casi[] = {
        {{"view"}, "manca CARTELLA"},
        {{"view", (cartella / "assente").string()}, "non esiste"},
        {{"view", cartella.percorso().string()}, "non c'e' lo scenario compilato della linea"},
        {{"view", cartella.percorso().string(), "--porta", "8000"},
         "--porta vale solo con --watch, che compila le descrizioni e serve la pagina"},
        {{"view", cartella.percorso().string(), "--senza-tracciato"}, "--senza-tracciato vale solo con --watch"},
        {{"view", "--watch", "linea.txt"}, "manca FILE_TRENO"},
        {{"view", "--watch", "a", "b", "--porta", "65536"}, "--porta vuole un numero da 0 a 65535"},
        {{"view", "--watch", "a", "b", "--porta", "-1"}, "--porta vuole un numero"},
        {{"view", "--watch", (cartella / "assente.txt").string(), "b"}, "impossibile leggere "},
        {{"view", "--watch", "a/linea.txt", "a/treno.txt", "-o", "a/../a/treno.txt"},
         "-o a/../a/treno.txt e' una delle due descrizioni"},
        {{"view", "--watch", "a", "b", "-o", "-"},
         "con --watch la pagina e' servita e riscritta a ogni salvataggio: -o vuole un file, "
         "non \"-\" (l'uscita standard)\n"},
    };
    for (const auto& caso : casi) {
        const Esito esito = strumento(caso.argomenti);
        EXPECT_EQ(esito.stato, stato::fallito) << caso.parole;
        EXPECT_NE(esito.errori.find(caso.parole), std::string::npos) << esito.errori;
    }
#ifndef _WIN32
    // A description under a second name of its own is the description still.
    test::scrivi(cartella / "treno.txt", "x");
    fs::create_hard_link(cartella / "treno.txt", cartella / "pagina.html");
    const Esito collegata = strumento({"view", "--watch", (cartella / "linea.txt").string(),
                                       (cartella / "treno.txt").string(), "-o",
                                       (cartella / "pagina.html").string()});
    EXPECT_EQ(collegata.stato, stato::fallito);
    EXPECT_NE(collegata.errori.find("e' una delle due descrizioni"), std::string::npos) << collegata.errori;
#endif
}

// What no compiler writes but a damaged file may hold: a name that would end
// the page's script early, plan values that are not numbers or lie beyond
// any line, a metre never laid.
TEST(VistaPagina, OddContentStaysInsideItsScript) {
    Compilati strani;
    strani.celle.resize(3);
    strani.celle[1] = {tipo_cella::fermata, 1, 0, 0, 0, 0, 0, 0, 18, 105, 100};
    strani.tabella[1].nome = "</script><b>\xE8";
    strani.tabella[1].posizione = 50;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    std::vector<MetroPiano> metri(41, MetroPiano{0.0, 0.0});
    metri[10] = {nan, 1.0};
    metri[20] = {1e300, 2.0};
    metri[30] = {std::monostate{}, 3.0};
    metri[40] = {int16_t{5}, 4.0};
    strani.tracciato = test::piano_di(metri);
    StatoPagina stato;
    stato.disegno = disegno_della_pagina(strani);
    const std::string html = pagina(stato);
    EXPECT_EQ(html.find("</script><b>"), std::string::npos);
    const json dati = dati_della_pagina(html);
    EXPECT_EQ(dati["disegno"]["stazioni"][0]["nome"], "</script><b>\xC3\xA8");
    EXPECT_EQ(dati["disegno"]["profilo"][1][9].get<std::string>().rfind(
                  "fermata della stazione 1: </script><b>\xC3\xA8", 0),
              0u);
    // Metres 0 and 40 only: each a run of its own.
    const json& tratti = dati["disegno"]["piano"]["tratti"];
    ASSERT_EQ(tratti.size(), 2u);
    EXPECT_EQ(tratti[1], json({{"da", 40}, {"x", {50}}, {"y", {40}}}));
}

// Whatever a string holds, nothing of it reads as markup where the data
// stands, and a JSON reader gives it back the same.
TEST(VistaPagina, TheDataIsEscapedForTheScriptElement) {
    const struct {
        json dati;
        std::string atteso;
    } casi[] = {
        {"<!--<script>", R"("\u003c!--\u003cscript\u003e")"},
        {"</script><b>", R"("\u003c/script\u003e\u003cb\u003e")"},
        {"A&AMP;B", R"("A\u0026AMP;B")"},
        {"riga\xE2\x80\xA8paragrafo\xE2\x80\xA9", R"("riga\u2028paragrafo\u2029")"},
        {"VALCHIARA' \xC3\xA8 \xE2\x80\xA7", "\"VALCHIARA' \xC3\xA8 \xE2\x80\xA7\""},
        {{{"nome", {"<!--", 1}}}, R"({"nome":["\u003c!--",1]})"},
    };
    for (const auto& caso : casi) {
        const std::string sicuro = dati_per_la_pagina(caso.dati);
        EXPECT_EQ(sicuro, caso.atteso);
        EXPECT_EQ(json::parse(sicuro), caso.dati) << caso.atteso;
    }
}

// The descriptions followed: each change compiled again; a mistake shows its
// diagnostic beside the last drawing without errors, its mending clears it.
TEST_F(Vista, FollowedDescriptionsAreCompiledAgainOnEachChange) {
    Sorveglianza sorveglianza;
    sorveglianza.file_linea = linea();
    sorveglianza.file_treno = treno();
    DescrizioniSeguite seguite(sorveglianza);
    const StatoPagina& stato = seguite.stato();
    EXPECT_EQ(stato.versione, 1u);
    EXPECT_TRUE(stato.sorveglia);
    EXPECT_TRUE(stato.diagnostiche.empty());
    ASSERT_TRUE(stato.disegno);
    EXPECT_EQ((*stato.disegno)["stazioni"][1]["nome"], "VALCHIARA'");
    EXPECT_FALSE(seguite.aggiorna());

    const std::string buono = test::leggi(treno());
    const std::string valchiara = "stazione,    1300, 26,";
    ASSERT_NE(buono.find(valchiara), std::string::npos);
    const auto cambia = [&](const std::string& testo) {
        // A different size, so that the change is seen whatever the clock's
        // resolution.
        test::scrivi(treno(), testo);
        EXPECT_TRUE(seguite.aggiorna());
    };

    std::string rinominato = buono;
    rinominato.replace(rinominato.find("VALCHIARA'"), 10, "VALCHIARA NUOVA");
    cambia(rinominato);
    EXPECT_EQ(stato.versione, 2u);
    EXPECT_TRUE(seguite.disegno_nuovo());
    EXPECT_EQ((*stato.disegno)["stazioni"][1]["nome"], "VALCHIARA NUOVA");

    // A warning is listed too, and the drawing, without errors, follows it.
    std::string con_avviso = rinominato;
    con_avviso.replace(con_avviso.find("segnale,    1850"), 7, "segnal");
    cambia(con_avviso);
    EXPECT_TRUE(seguite.disegno_nuovo());
    EXPECT_EQ(stato.diagnostiche,
              (std::vector<RigaDiagnostica>{
                  {"avviso", treno().string() +
                                 ":38:1: avviso: 'segnal' non contiene nessuna parola chiave: la riga non e' "
                                 "letta; forse 'segnale'? [-Wparola-chiave-sconosciuta]"}}));
    EXPECT_EQ(stato.nota, "");

    std::string sbagliato = rinominato;
    sbagliato.replace(sbagliato.find(valchiara), valchiara.size(), "stazione,    1325, 26,   ");
    cambia(sbagliato);
    EXPECT_FALSE(seguite.disegno_nuovo());
    // The error at its field, then the note on what was not read.
    EXPECT_EQ(stato.diagnostiche,
              (std::vector<RigaDiagnostica>{
                  {"errore", treno().string() +
                                 ":15:14: errore 8: posizione della stazione non multipla di 50 "
                                 "(posizione 1325 m)"},
                  {"nota", treno().string() +
                               ":15:14: nota: la lettura del treno si ferma qui: le righe da qui in poi non "
                               "sono lette, e velocita' e aderenza non sono riportate nelle celle dopo le "
                               "righe gia' lette"}}));
    EXPECT_EQ((*stato.disegno)["stazioni"][1]["nome"], "VALCHIARA NUOVA");
    EXPECT_EQ(stato.nota, "Il disegno e' quello dell'ultima compilazione senza errori.");

    fs::remove(treno());
    EXPECT_TRUE(seguite.aggiorna());
    ASSERT_EQ(stato.diagnostiche.size(), 1u);
    EXPECT_EQ(stato.diagnostiche[0].gravita, "errore");
    EXPECT_NE(stato.diagnostiche[0].testo.find("impossibile leggere " + treno().string()), std::string::npos);
    EXPECT_TRUE(stato.disegno);

    cambia(buono);
    EXPECT_TRUE(stato.diagnostiche.empty());
    EXPECT_EQ(stato.nota, "");
    EXPECT_EQ((*stato.disegno)["stazioni"][1]["nome"], "VALCHIARA'");
    EXPECT_EQ(stato.versione, 6u);
}

// Until a compilation without errors, the drawing is that of the last one
// that gave cells, said to have errors.
TEST_F(Vista, WithoutAGoodCompilationTheLastOneWithCellsIsDrawn) {
    std::string sbagliato = test::leggi(treno());
    sbagliato.replace(sbagliato.find("stazione,    1300,"), 18, "stazione,    1325,");
    test::scrivi(treno(), sbagliato);
    Sorveglianza sorveglianza;
    sorveglianza.file_linea = linea();
    sorveglianza.file_treno = treno();
    const DescrizioniSeguite seguite(sorveglianza);
    EXPECT_EQ(seguite.stato().diagnostiche.size(), 2u);  // the error and its note
    EXPECT_TRUE(seguite.stato().disegno);
    EXPECT_EQ(seguite.stato().nota, "Il disegno e' quello di questa compilazione, che ha errori.");

    test::scrivi(linea(), "nessuna sezione\r\n");
    const DescrizioniSeguite senza_celle(sorveglianza);
    EXPECT_FALSE(senza_celle.stato().disegno);
    EXPECT_FALSE(senza_celle.stato().diagnostiche.empty());
}

TEST(VistaServer, EachRequestHasItsAnswer) {
    StatoPagina stato;
    stato.sorveglia = true;
    stato.versione = 7;
    stato.diagnostiche = {{"errore", "<treno>.txt:4: errore 8: posizione della stazione non multipla di 50"}};
    const auto chiedi = [&](const std::string& richiesta) {
        return risposta_http(richiesta, 8123, stato);
    };
    const struct {
        std::string richiesta;
        std::string inizio;
    } casi[] = {
        {"GET / HTTP/1.1\r\nHost: 127.0.0.1:8123\r\n\r\n", "HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=utf-8\r\n"},
        {"GET / HTTP/1.1\r\nhost:localhost:8123  \r\nAccept: */*\r\n\r\n", "HTTP/1.1 200 OK\r\n"},
        {"GET / HTTP/1.1\r\nHost: LocalHost:8123\r\n\r\n", "HTTP/1.1 200 OK\r\n"},
        {"GET /dati HTTP/1.1\r\nHost: 127.0.0.1:8123\r\n\r\n", "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n"},
        {"GET /dati?versione=6 HTTP/1.1\r\nHost: 127.0.0.1:8123\r\n\r\n", "HTTP/1.1 200 OK\r\n"},
        {"GET /dati?versione=7 HTTP/1.1\r\nHost: 127.0.0.1:8123\r\n\r\n", "HTTP/1.1 204 No Content\r\n"},
        {"GET /altro HTTP/1.1\r\nHost: 127.0.0.1:8123\r\n\r\n", "HTTP/1.1 404 Not Found\r\n"},
        {"POST / HTTP/1.1\r\nHost: 127.0.0.1:8123\r\n\r\n", "HTTP/1.1 405 Method Not Allowed\r\n"},
        // Another site's page that a browser was made to send here.
        {"GET /dati HTTP/1.1\r\nHost: attacker.example:8123\r\n\r\n", "HTTP/1.1 403 Forbidden\r\n"},
        {"GET /dati HTTP/1.1\r\nHost: 127.0.0.1:9999\r\n\r\n", "HTTP/1.1 403 Forbidden\r\n"},
        {"GET /dati HTTP/1.1\r\nHost: LOCALHOST:8124\r\n\r\n", "HTTP/1.1 403 Forbidden\r\n"},
        {"GET /dati HTTP/1.1\r\nHost: LOCALHOST.example:8123\r\n\r\n", "HTTP/1.1 403 Forbidden\r\n"},
        {"GET /dati HTTP/1.1\r\nX-Host: 127.0.0.1:8123\r\n\r\n", "HTTP/1.1 403 Forbidden\r\n"},
        {"GET / HTTP/1.1\r\nHost: 127.0.0.1:8123\r\n", "HTTP/1.1 400 Bad Request\r\n"},
        {"nonsense\r\n\r\n", "HTTP/1.1 400 Bad Request\r\n"},
        {"GET / HTTP/1.1\r\nX: " + std::string(20000, 'a'), "HTTP/1.1 431 "},
    };
    for (const auto& caso : casi) {
        EXPECT_EQ(chiedi(caso.richiesta).rfind(caso.inizio, 0), 0u) << caso.richiesta.substr(0, 60);
    }
    const std::string dati = chiedi("GET /dati HTTP/1.1\r\nHost: 127.0.0.1:8123\r\n\r\n");
    const json stato_json = json::parse(dati.substr(dati.find("\r\n\r\n") + 4));
    EXPECT_EQ(dati.find('<'), std::string::npos);
    EXPECT_EQ(stato_json["versione"], 7);
    EXPECT_EQ(stato_json["diagnostiche"][0]["gravita"], "errore");
    EXPECT_EQ(stato_json["diagnostiche"][0]["testo"], stato.diagnostiche[0].testo);
    const std::string html = chiedi("GET / HTTP/1.1\r\nHost: 127.0.0.1:8123\r\n\r\n");
    EXPECT_TRUE(dati_della_pagina(html)["sorveglia"].get<bool>());
}

// The system gives a free port for 0; a port taken is refused with words.
TEST(VistaServer, APortIsFreeOrRefused) {
    platform::ServerLocale server(0);
    EXPECT_NE(server.porta(), 0);
    EXPECT_THROW(platform::ServerLocale{server.porta()}, platform::ErroreRete);
    EXPECT_FALSE(server.accetta(std::chrono::milliseconds(10)).has_value());
}

// The page's server taking connections on a thread of its own, as the
// watching loop does, with the state of a page at version 7.
struct ServerAcceso {
    explicit ServerAcceso(LimitiServer limiti, std::vector<RigaDiagnostica> diagnostiche = {})
        : server(0, limiti) {
        StatoPagina stato;
        stato.sorveglia = true;
        stato.versione = 7;
        stato.diagnostiche = std::move(diagnostiche);
        server.pubblica(stato);
        accoglienza = std::thread([this] {
            while (!fine) {
                server.accogli(10ms);
            }
        });
    }
    ~ServerAcceso() {
        fine = true;
        accoglienza.join();
    }

    platform::Connessione connetti() const { return platform::connetti_locale(server.porta()); }
    std::string richiesta(std::string_view percorso) const {
        return "GET " + std::string(percorso) + " HTTP/1.1\r\nHost: 127.0.0.1:" +
               std::to_string(server.porta()) + "\r\n\r\n";
    }

    ServerPagina server;
    std::atomic<bool> fine{false};
    std::thread accoglienza;
};

void invia_tutto(platform::Connessione& connessione, std::string_view byte) {
    while (!byte.empty()) {
        const auto inviati = connessione.invia(byte, 1s);
        ASSERT_TRUE(inviati.has_value() && *inviati > 0);
        byte.remove_prefix(*inviati);
    }
}

// What the server sent before it closed the connection (none when it was
// still open after `attesa`).
std::optional<std::string> fino_alla_chiusura(platform::Connessione& connessione, std::chrono::milliseconds attesa) {
    std::string ricevuti;
    const auto limite = std::chrono::steady_clock::now() + attesa;
    while (std::chrono::steady_clock::now() < limite) {
        const std::optional<std::string> arrivati = connessione.ricevi(10ms);
        if (!arrivati) {
            return ricevuti;
        }
        ricevuti += *arrivati;
    }
    return std::nullopt;
}

// A browser's poll is answered at once while fifty clients hold a
// connection without a word and one sends its request a byte at a time; and
// the server ends at once when asked, whoever it still serves.
TEST(VistaServer, APollIsAnsweredAtOnceWhileOthersHoldConnections) {
    auto acceso = std::make_unique<ServerAcceso>(LimitiServer{});
    std::vector<platform::Connessione> inattivi;
    for (int i = 0; i < 50; ++i) {
        inattivi.push_back(acceso->connetti());
    }
    platform::Connessione lento = acceso->connetti();
    std::thread goccia([&] {
        const std::string richiesta = acceso->richiesta("/");
        // Until the server, ending, closes the connection.
        for (std::size_t i = 0; i < richiesta.size() && lento.invia(richiesta.substr(i, 1), 1s); ++i) {
            std::this_thread::sleep_for(50ms);
        }
    });
    std::this_thread::sleep_for(300ms);  // every one of them taken
    for (int prova = 0; prova < 3; ++prova) {
        const auto inizio = std::chrono::steady_clock::now();
        platform::Connessione browser = acceso->connetti();
        invia_tutto(browser, acceso->richiesta("/dati?versione=7"));
        const std::optional<std::string> risposta = fino_alla_chiusura(browser, 1s);
        const auto durata = std::chrono::steady_clock::now() - inizio;
        ASSERT_TRUE(risposta.has_value());
        EXPECT_EQ(risposta->rfind("HTTP/1.1 204 No Content\r\n", 0), 0u) << *risposta;
        EXPECT_LT(durata, 100ms) << std::chrono::duration_cast<std::chrono::milliseconds>(durata).count();
    }
    const auto fine = std::chrono::steady_clock::now();
    acceso.reset();
    EXPECT_LT(std::chrono::steady_clock::now() - fine, 1s);
    goccia.join();
}

// Each limit lets its client go: one connection past the bound is refused,
// an idle client is closed, a slow sender is told its time ran out, a slow
// reader is cut off; then their places serve again.
TEST(VistaServer, ClientsBeyondTheLimitsAreLetGo) {
    // An answer of megabytes, more than the system holds for a reader that
    // reads nothing.
    const std::size_t grande = 16 * 1024 * 1024;
    const ServerAcceso acceso(LimitiServer{300ms, 500ms, 3}, {{"nota", std::string(grande, 'x')}});
    platform::Connessione inattivo = acceso.connetti();
    platform::Connessione lettore_lento = acceso.connetti();
    invia_tutto(lettore_lento, acceso.richiesta("/dati"));
    const auto chiesta = std::chrono::steady_clock::now();
    platform::Connessione mittente_lento = acceso.connetti();
    invia_tutto(mittente_lento, "GET / HTTP/1.1\r\n");
    std::this_thread::sleep_for(100ms);

    platform::Connessione di_troppo = acceso.connetti();
    const std::optional<std::string> rifiuto = fino_alla_chiusura(di_troppo, 1s);
    ASSERT_TRUE(rifiuto.has_value());
    EXPECT_EQ(rifiuto->rfind("HTTP/1.1 503 Service Unavailable\r\n", 0), 0u) << *rifiuto;

    EXPECT_EQ(fino_alla_chiusura(inattivo, 5s), "");
    const std::optional<std::string> scaduta = fino_alla_chiusura(mittente_lento, 5s);
    ASSERT_TRUE(scaduta.has_value());
    EXPECT_EQ(scaduta->rfind("HTTP/1.1 408 Request Timeout\r\n", 0), 0u) << *scaduta;
    // Read only once its time is well past: it has what the system held for
    // it, however long the answer took to make, and never the whole.
    std::this_thread::sleep_until(chiesta + 1500ms);
    const std::optional<std::string> tagliata = fino_alla_chiusura(lettore_lento, 30s);
    ASSERT_TRUE(tagliata.has_value());
    EXPECT_LT(tagliata->size(), grande);

    platform::Connessione browser = acceso.connetti();
    invia_tutto(browser, acceso.richiesta("/dati?versione=7"));
    const std::optional<std::string> risposta = fino_alla_chiusura(browser, 1s);
    ASSERT_TRUE(risposta.has_value());
    EXPECT_EQ(risposta->rfind("HTTP/1.1 204 No Content\r\n", 0), 0u) << *risposta;
}

}  // namespace
}  // namespace scenario::autore
