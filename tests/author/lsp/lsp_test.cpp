/*
 * Tests the language server for scenario descriptions, mostly end to end. `Sessione` writes framed
 * JSON-RPC messages into one string, beginning with `initialize` and `initialized`. It then runs
 * `lsp::servi` over the whole string as if it were standard input, and parses every message
 * written back. Because the server starts with all input already waiting, tests can check that
 * queued changes are compiled once. Files pair by name: `NOME_linea.txt` with `NOME_N-.txt` in the
 * same folder, and a partner not open is read from disk. The tests also cover protocol errors,
 * framing limits, URI checks, change application, and the editing features from hover to
 * definition.
 */
#include "author/lsp/lsp_protocol.h"
#include "author/lsp/lsp_server.h"
#include "author/lsp/lsp_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <iostream>
#include <map>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "tests/author/author_fixture.h"
#include "tests/compiler/description_fixture.h"
#include "tests/support/test_support.h"

namespace scenario {
namespace {

using autore::lsp::json;
namespace lsp = autore::lsp;

// Messages written for the server, then the server run over them to the
// end, as on its standard streams, and every message it sent read back.
class Sessione {
public:
    // Requests made before `initialize` are refused (see the -32002 test below), so every session
    // opens with it. It takes id 1, and the first id a test gets is 2.
    Sessione() { richiedi("initialize", {{"capabilities", json::object()}}); notifica("initialized", json::object()); }

    // Appends bytes with no framing, to feed the reader broken headers or oversized lengths.
    void grezzo(std::string_view byte) { ingresso_ += byte; }
    void messaggio(const json& corpo) {
        const std::string testo = corpo.dump();
        // The length is the byte size of the serialized body, with the header block ended by a
        // blank CR LF line as the base protocol requires; no Content-Type is sent.
        ingresso_ += "Content-Length: " + std::to_string(testo.size()) + "\r\n\r\n" + testo;
    }
    // Ids count up from 1 within a session. The returned id is what `risposta` later matches
    // against.
    int richiedi(const std::string& metodo, const json& parametri) {
        messaggio({{"jsonrpc", "2.0"}, {"id", ++ultimo_id_}, {"method", metodo}, {"params", parametri}});
        return ultimo_id_;
    }
    // A notification carries no id, so the server sends no answer to it.
    void notifica(const std::string& metodo, const json& parametri) {
        messaggio({{"jsonrpc", "2.0"}, {"method", metodo}, {"params", parametri}});
    }
    // Opening takes the whole text, with version 1 unless a test needs another.
    void apri(const std::string& uri, std::string_view testo, int versione = 1) {
        notifica("textDocument/didOpen",
                 {{"textDocument", {{"uri", uri}, {"languageId", "scenario"}, {"version", versione}, {"text", testo}}}});
    }
    // A change with no range replaces the whole text, matching the full sync (`change` 1) that the
    // server announces.
    void cambia(const std::string& uri, std::string_view testo, int versione) {
        notifica("textDocument/didChange",
                 {{"textDocument", {{"uri", uri}, {"version", versione}}}, {"contentChanges", {{{"text", testo}}}}});
    }
    void chiudi(const std::string& uri) { notifica("textDocument/didClose", {{"textDocument", {{"uri", uri}}}}); }

    // Runs the server over everything written, with shutdown and exit at the
    // end when asked; returns its status.
    int esegui(bool con_uscita = true) {
        // The server exits with 0 only when `exit` follows `shutdown`. Passing false leaves both
        // out, to test the other paths.
        if (con_uscita) {
            richiedi("shutdown", nullptr);
            notifica("exit", nullptr);
        }
        // The server gets the whole input at once, so every message is already waiting when it
        // starts; this is what lets it compile a run of changes only once.
        std::istringstream in(ingresso_);
        std::ostringstream out;
        const int stato = lsp::servi(in, out);
        leggi_risposte(out.str());
        return stato;
    }

#ifndef _WIN32
    // The same through the tool started as a process, its standard input a
    // file that holds every message already: all of them are waiting from
    // the start. (Through the POSIX shell.)
    int esegui_processo(const std::filesystem::path& cartella) {
        // Same ending as `esegui`; the messages are written to a file that becomes the process's
        // standard input.
        richiedi("shutdown", nullptr);
        notifica("exit", nullptr);
        test::scrivi(cartella / "ingresso", ingresso_);
        std::string comando("'");
        // The tool path and both file names are wrapped in single quotes, so spaces in the
        // temporary path reach the shell as one word.
        comando.append(SCENARIO_TOOL).append("' lsp <'").append((cartella / "ingresso").string());
        comando.append("' >'").append((cartella / "uscita").string()).append("'");
        const int stato = std::system(comando.c_str());
        leggi_risposte(test::leggi(cartella / "uscita"));
        // `std::system` returns a POSIX wait status, and `WEXITSTATUS` gives the exit code only
        // when `WIFEXITED` says the process ended normally. A process ended by a signal gives -1.
        return WIFEXITED(stato) ? WEXITSTATUS(stato) : -1;
    }
#endif

    const std::vector<json>& ricevuti() const { return ricevuti_; }
    // Returns the first message whose id matches. When none does, it records a failure and returns
    // null, so the test goes on to report its other checks.
    json risposta(int id) const {
        for (const json& m : ricevuti_) {
            if (m.contains("id") && m["id"] == id) {
                return m;
            }
        }
        ADD_FAILURE() << "no answer to request " << id;
        return nullptr;
    }
    // The diagnostics last published for a document.
    json diagnostiche(const std::string& uri) const {
        json ultime;
        for (const json& m : ricevuti_) {
            if (m.value("method", "") == "textDocument/publishDiagnostics" && m["params"]["uri"] == uri) {
                ultime = m["params"]["diagnostics"];
            }
        }
        EXPECT_FALSE(ultime.is_null()) << "no diagnostics for " << uri;
        return ultime;
    }
    int pubblicate(const std::string& uri) const {
        int n = 0;
        for (const json& m : ricevuti_) {
            // The comparison yields a bool, added as 0 or 1.
            n += m.value("method", "") == "textDocument/publishDiagnostics" && m["params"]["uri"] == uri;
        }
        return n;
    }

private:
    // Reads the server's output with the same reader the server uses for its input, until the end
    // of the stream. An arrival that is not a well-formed message is a failure and shows its
    // reason.
    void leggi_risposte(const std::string& uscita) {
        std::istringstream risposte(uscita);
        for (auto arrivo = lsp::leggi_messaggio(risposte); arrivo.tipo != lsp::Arrivo::Tipo::fine;
             arrivo = lsp::leggi_messaggio(risposte)) {
            EXPECT_EQ(arrivo.tipo, lsp::Arrivo::Tipo::messaggio) << arrivo.perche;
            ricevuti_.push_back(arrivo.corpo);
        }
    }

    // Every framed message waiting to be served, in the order written.
    std::string ingresso_;
    // Every message the server wrote, in order: answers, publications and log notes.
    std::vector<json> ricevuti_;
    int ultimo_id_ = 0;
};

// "file:///tmp/x", or "file:///C:/x" for a Windows path.
std::string uri_di(const std::filesystem::path& percorso) {
    const std::string generico = percorso.generic_string();
    return (generico.starts_with("/") ? "file://" : "file:///") + generico;
}

// The errors and warnings as "LINE:COLUMN:CODE:SEVERITY" (from 1; the
// column where the range starts, "-" for no code), to compare whole; the
// notes that follow errors are left out.
std::vector<std::string> in_breve(const json& diagnostiche) {
    std::vector<std::string> righe;
    for (const json& d : diagnostiche) {
        // Severity 1 is an error and 2 a warning; the notes (3 and above) are skipped.
        if (d["severity"].get<int>() > 2) {
            continue;
        }
        // LSP positions count from 0 and are shown from 1. The code is dumped as JSON, so a
        // numeric code stays bare and a string code keeps its quotes: "15:14:8:1" beside
        // "38:1:\"parola-chiave-sconosciuta\":2".
        righe.push_back(std::to_string(d["range"]["start"]["line"].get<int>() + 1) + ":" +
                        std::to_string(d["range"]["start"]["character"].get<int>() + 1) + ":" +
                        (d.contains("code") ? d["code"].dump() : "-") + ":" + d["severity"].dump());
    }
    return righe;
}

// The message of the first diagnostic, cut to `attesa`'s length.
std::string inizio_del_primo(const json& diagnostiche, std::string_view attesa) {
    // Messages may go on past the part a test states, so only a prefix of the same length is
    // compared; with no diagnostics the result is "".
    return diagnostiche.empty() ? "" : diagnostiche[0]["message"].get<std::string>().substr(0, attesa.size());
}

// Replaces only the first occurrence of `vecchio`.
std::string sostituisci(std::string testo, std::string_view vecchio, std::string_view nuovo) {
    const std::size_t dove = testo.find(vecchio);
    EXPECT_NE(dove, std::string::npos) << vecchio;
    return testo.replace(dove, vecchio.size(), nuovo);
}

struct Coppia {
    std::string linea;
    std::string treno;
};

// Fixture for tests that need a real folder and the scenario's pair of descriptions. `cartella` is
// declared before the URIs, so it exists when they are built from its path. The two names pair
// with each other: `Orvalla_linea.txt` and `Orvalla_54-.txt`.
class ServerLsp : public ::testing::Test {
protected:
    test::CartellaTemporanea cartella;
    test::Descrizioni scenario = test::descrizioni_scenario();
    std::string linea = uri_di(cartella / "Orvalla_linea.txt");
    std::string treno = uri_di(cartella / "Orvalla_54-.txt");
};

TEST_F(ServerLsp, StartsAndEndsAsTheProtocolSays) {
    Sessione s;
    const int stato = s.esegui();
    EXPECT_EQ(stato, 0);
    // Id 1 is the constructor's `initialize`. `change` 1 means full-text sync, matching how
    // `cambia` sends changes.
    const json inizio = s.risposta(1)["result"];
    EXPECT_EQ(inizio["capabilities"]["textDocumentSync"]["change"], 1);
    EXPECT_TRUE(inizio["capabilities"]["hoverProvider"].get<bool>());
    EXPECT_EQ(inizio["serverInfo"]["name"], "scenario-tool");
    // Id 2 is the `shutdown` added by `esegui`; its result must be null.
    EXPECT_TRUE(s.risposta(2)["result"].is_null());

    // A bare `exit` with no `shutdown` before it must give status 1.
    Sessione senza_shutdown;
    senza_shutdown.notifica("exit", nullptr);
    EXPECT_EQ(senza_shutdown.esegui(false), 1);
}

TEST_F(ServerLsp, PublishesTheCompilersErrorsOnTheirLinesForBothFilesOfThePair) {
    Sessione s;
    s.apri(linea, scenario.linea);
    // The station moves from 1300 to 1325, off the 50 m grid.
    s.apri(treno, sostituisci(scenario.treno, "stazione,    1300,", "stazione,    1325,"));
    s.esegui();
    // The error stands at the position field, "1325", column 14 of line 15.
    EXPECT_EQ(in_breve(s.diagnostiche(treno)), std::vector<std::string>{"15:14:8:1"});
    const std::string attesa = "errore 8: posizione della stazione non multipla di 50 (posizione 1325 m)";
    EXPECT_EQ(inizio_del_primo(s.diagnostiche(treno), attesa), attesa);
    const json d = s.diagnostiche(treno)[0];
    // The range starts at the position field and runs to the end of the line.
    EXPECT_EQ(d["range"]["end"]["character"], 82);  // to the end of the line, without its CR LF
    // The note on where the reading stopped follows it, on the same line.
    ASSERT_EQ(s.diagnostiche(treno).size(), 2u);
    EXPECT_EQ(s.diagnostiche(treno)[1]["severity"], 3);
    EXPECT_EQ(s.diagnostiche(treno)[1]["range"]["start"]["line"], 14);
    // The line file, though clean, receives an empty array: its earlier marks are cleared rather
    // than left unpublished.
    EXPECT_EQ(s.diagnostiche(linea), json::array());
}

TEST_F(ServerLsp, WarningsComeWithTheirNames) {
    Sessione s;
    s.apri(linea, scenario.linea);
    // Without "[fine]" the last line, a signal, is never read. The editor's
    // "è" is the description's one byte, and the message quoting it gives it
    // back as the editor wrote it.
    s.apri(treno, sostituisci(sostituisci(scenario.treno, "[codici]\r\n[fine]\r\n", ""),
                              "segnale,    1850", "segnal\xC3\xA8,    1850"));
    // The unknown keyword comes first, and the unread last line second, as a warning at row 56 (55
    // from 0) with the warning's name as its code.
    s.esegui();
    const json diagnostiche = s.diagnostiche(treno);
    ASSERT_EQ(diagnostiche.size(), 2u);
    const std::string sconosciuta = diagnostiche[0]["message"];
    EXPECT_TRUE(sconosciuta.starts_with("'segnal\xC3\xA8' non contiene nessuna parola chiave")) << sconosciuta;
    EXPECT_EQ(diagnostiche[1]["severity"], 2);
    EXPECT_EQ(diagnostiche[1]["code"], "ultima-riga");
    EXPECT_EQ(diagnostiche[1]["range"]["start"]["line"], 55);
    const std::string messaggio = diagnostiche[1]["message"];
    EXPECT_TRUE(messaggio.ends_with(" [-Wultima-riga]")) << messaggio;
}

TEST_F(ServerLsp, ALineErrorIsShownOnTheLineFileAndEachChangeIsCheckedAgain) {
    Sessione s;
    s.apri(linea, scenario.linea);
    s.apri(treno, scenario.treno);
    // Only the line file changes, at version 2; the train stays as opened.
    s.cambia(linea, sostituisci(scenario.linea, "cartello_indicatore,  900,", "cartello_indicatore,  500,"), 2);
    s.esegui();
    // The signboard lands where the indicator boards stand: line 29 of the line file.
    EXPECT_EQ(in_breve(s.diagnostiche(linea)), std::vector<std::string>{"29:23:6:1"});
    const std::string attesa = "errore 6: cartello indicatore su una cella gia' occupata (posizione 500 m)";
    EXPECT_EQ(inizio_del_primo(s.diagnostiche(linea), attesa), attesa);
    // The error belongs to the line, so the train of the pair stays clean.
    EXPECT_EQ(s.diagnostiche(treno), json::array());
}

TEST_F(ServerLsp, ChecksATrainAgainstItsLineOnDiskAndReadsNothingElse) {
    test::scrivi(cartella / "Orvalla_linea.txt", scenario.linea);
    test::scrivi(cartella / "Orvalla_55-.txt", "non una descrizione\r\n");  // another train of the line, not open
    // Counts the folder's entries before the server runs, to show afterwards that it created no
    // file beside the descriptions.
    const auto prima = std::distance(std::filesystem::directory_iterator(cartella.percorso()), {});
    Sessione s;
    // Only the train is open. The signal moved to 1850 m collides with something the line on disk
    // already put on that cell, so the error shows that the line was found and read.
    s.apri(treno, sostituisci(scenario.treno, "segnale,    3400,", "segnale,    1850,"));
    s.esegui();
    EXPECT_EQ(in_breve(s.diagnostiche(treno)), std::vector<std::string>{"39:13:16:1"});
    const std::string attesa = "errore 16: segnale su una cella gia' occupata (posizione 1850 m)";
    EXPECT_EQ(inizio_del_primo(s.diagnostiche(treno), attesa), attesa);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(cartella.percorso()), {}), prima);
}

// The line has no train beside it. `Altra_3-.txt` has no `Altra_linea.txt`. `appunti.txt` matches
// neither naming pattern, yet still gets a diagnostic of its own.
TEST_F(ServerLsp, AFileWithoutItsPartnerIsCheckedAloneAndSaysWhichIsMissing) {
    Sessione s;
    s.apri(linea, sostituisci(scenario.linea, "ripetizione segnali 4 codici,    0    ,0",
                              "ripetizione segnali 4 codici,    75    ,0"));
    s.apri(uri_di(cartella / "Altra_3-.txt"), scenario.treno);
    s.apri(uri_di(cartella / "appunti.txt"), "segnale, 1, 2\r\n");
    s.esegui();
    // The line's own error comes first, then a warning at 1:1 that no train was found to check it
    // with.
    EXPECT_EQ(in_breve(s.diagnostiche(linea)), (std::vector<std::string>{"9:34:3:1", "1:1:-:2"}));
    const std::string attesa = "errore 3: primo valore di \"ripetizione segnali\" non multiplo di 50";
    EXPECT_EQ(inizio_del_primo(s.diagnostiche(linea), attesa), attesa);
    EXPECT_EQ(s.diagnostiche(linea).back()["message"],
              "manca la descrizione di un treno (Orvalla_NUMERO-.txt accanto): la linea e' controllata da sola");
    const json da_solo = s.diagnostiche(uri_di(cartella / "Altra_3-.txt"));
    EXPECT_EQ(in_breve(da_solo), std::vector<std::string>{"1:1:-:2"});
    EXPECT_EQ(da_solo[0]["message"], "manca la descrizione della linea (NOME_linea.txt accanto a Altra_3-.txt): "
                                     "il treno e' controllato da solo, su una linea vuota di 1000000 m");
    EXPECT_EQ(s.diagnostiche(uri_di(cartella / "appunti.txt")).size(), 1u);
}

// Each case opens the train under `Altra_3-.txt`, which has no line, so every expected list ends
// with the "1:1:-:2" warning about the missing line.
TEST_F(ServerLsp, ATrainWithoutItsLineIsStillReadAndJudgedOnItsOwnFields) {
    struct Caso {
        const char* nome;
        std::vector<std::pair<std::string, std::string>> cambi;
        std::vector<std::string> attesi;
    };
    // The second change drops a ", 0" to leave a line one value short. A signal at 2000000 m lies
    // past even the empty 1000000 m line.
    const Caso casi[] = {
        {"a misspelt keyword and a value too few",
         {{"segnale,    1850", "segnal,    1850"},
          {"2,  2,0,0, 0\r\nsegnale,    4550", "2,  2,0,0\r\nsegnale,    4550"}},
         {"38:1:\"parola-chiave-sconosciuta\":2", "39:1:\"valori-mancanti\":2", "1:1:-:2"}},
        {"a station off the 50 m grid, which needs no line to be seen",
         {{"stazione,    1300,", "stazione,    1325,"}},
         {"15:14:8:1", "1:1:-:2"}},
        {"a signal past the longest line there can be",
         {{"segnale,    1850,", "segnale,    2000000,"}},
         {"38:13:15:1", "1:1:-:2"}},
    };
    const std::string solo = uri_di(cartella / "Altra_3-.txt");
    // A fresh session per case, so no diagnostics from one case can reach another.
    for (const Caso& caso : casi) {
        SCOPED_TRACE(caso.nome);
        std::string testo = scenario.treno;
        for (const auto& [vecchio, nuovo] : caso.cambi) {
            testo = sostituisci(testo, vecchio, nuovo);
        }
        Sessione s;
        s.apri(solo, testo);
        s.esegui();
        EXPECT_EQ(in_breve(s.diagnostiche(solo)), caso.attesi);
    }
}

// The line on disk stops the reading, so the train, which is read after it, is never compiled
// against anything.
TEST_F(ServerLsp, ATrainWhoseLineOnDiskStopsTheReadingIsToldItWasNotRead) {
    // The curve's length does not fit in 32 bits: the reading of the line
    // fails at its field, line 11 column 18, and the train is never read.
    test::scrivi(cartella / "Orvalla_linea.txt",
                 sostituisci(scenario.linea, "curvad1,  2000,  3000", "curvad1,  2000,  99999999999"));
    Sessione s;
    s.apri(treno, scenario.treno);
    s.esegui();
    const json diagnostiche = s.diagnostiche(treno);
    // The only error is placed at 1:1 of the train, because the cause lies in another file. Its
    // message names that file with row and column.
    ASSERT_EQ(in_breve(diagnostiche), std::vector<std::string>{"1:1:-:1"});
    const std::string messaggio = diagnostiche[0]["message"];
    const std::string inizio =
        "la lettura si e' fermata nella descrizione della linea, a Orvalla_linea.txt:11:18: errore 25: ";
    EXPECT_EQ(messaggio.substr(0, inizio.size()), inizio);
    EXPECT_TRUE(messaggio.ends_with("; il treno non e' stato letto")) << messaggio;
    // Nothing is published for the line file, which the editor has not opened.
    EXPECT_EQ(s.pubblicate(linea), 0);

    // With the line open its own marks tell it, and the train has none.
    Sessione aperta;
    aperta.apri(linea, sostituisci(scenario.linea, "curvad1,  2000,  3000", "curvad1,  2000,  99999999999"));
    aperta.apri(treno, scenario.treno);
    aperta.esegui();
    EXPECT_EQ(in_breve(aperta.diagnostiche(linea)), std::vector<std::string>{"11:18:25:1"});
    EXPECT_EQ(aperta.diagnostiche(treno), json::array());

    // The train is still judged on its own fields: the misspelt keyword of
    // its line 38 is marked, with the line open or not.
    const std::string treno_sbagliato = sostituisci(scenario.treno, "segnale,    1850", "segnal,    1850");
    Sessione entrambe;
    entrambe.apri(linea, sostituisci(scenario.linea, "curvad1,  2000,  3000", "curvad1,  2000,  99999999999"));
    entrambe.apri(treno, treno_sbagliato);
    entrambe.esegui();
    EXPECT_EQ(in_breve(entrambe.diagnostiche(treno)),
              std::vector<std::string>{"38:1:\"parola-chiave-sconosciuta\":2"});
    Sessione chiusa;
    chiusa.apri(treno, treno_sbagliato);
    chiusa.esegui();
    // With the line closed, the 1:1 error about the unread line on disk follows the keyword
    // warning.
    EXPECT_EQ(in_breve(chiusa.diagnostiche(treno)),
              (std::vector<std::string>{"38:1:\"parola-chiave-sconosciuta\":2", "1:1:-:1"}));
}

// Two pairs open in one server, in both orders. Each train must be compiled with its own line
// whatever was opened last. The short pair's station at 1025 m lands off the grid, at row 2 column
// 12.
TEST_F(ServerLsp, TwoPairsThroughOneServerInEitherOrderEachGetTheirOwnDiagnostics) {
    const std::string altra_linea = uri_di(cartella / "Breve_linea.txt");
    const std::string altro_treno = uri_di(cartella / "Breve_7-.txt");
    const std::string breve = test::testo({"[generale]", "lunghezza percorso,  1000", "[curve]", "[fine]"});
    const std::string treno_breve =
        test::testo({"[generale]", "stazione,  1025, 26, 200, 0,0,0, 0,0,0, 0,0,0, 0, 0,0,0, A", "[fine]"});
    for (const bool scenario_prima : {true, false}) {
        SCOPED_TRACE(scenario_prima ? "the scenario first" : "the short line first");
        Sessione s;
        const auto apri_scenario = [&] {
            s.apri(linea, scenario.linea);
            s.apri(treno, scenario.treno);
        };
        const auto apri_breve = [&] {
            s.apri(altra_linea, breve);
            s.apri(altro_treno, treno_breve);
        };
        if (scenario_prima) {
            apri_scenario();
            apri_breve();
        } else {
            apri_breve();
            apri_scenario();
        }
        s.esegui();
        EXPECT_EQ(s.diagnostiche(treno), json::array());
        EXPECT_EQ(s.diagnostiche(linea), json::array());
        EXPECT_EQ(in_breve(s.diagnostiche(altro_treno)), std::vector<std::string>{"2:12:8:1"});
        EXPECT_EQ(s.diagnostiche(altra_linea), json::array());
    }
}

TEST_F(ServerLsp, AnswersWhatCannotBeServedWithTheProtocolsErrorsAndGoesOn) {
    Sessione s;
    // "tanti" is not a length: -32700 with a null id, since no id could be read.
    s.grezzo("Content-Length: tanti\r\n\r\n");
    // A body of exactly 9 bytes that is not JSON gives another -32700.
    s.grezzo("Content-Length: 9\r\n\r\n{non json");
    // Valid JSON that is not an object is not a request: -32600, again with a null id.
    s.messaggio(json::array({1, 2}));
    // An unknown request gets -32601. The unknown notification beneath it gets no answer at all.
    const int sconosciuto = s.richiedi("textDocument/documentColor", json::object());
    s.notifica("workspace/unaNotiziaQualsiasi", json::object());
    // Hover without a position, or with a line given as a string, gets -32602.
    const int senza_posizione = s.richiedi("textDocument/hover", {{"textDocument", {{"uri", treno}}}});
    s.apri(treno, scenario.treno);
    const int a_meta = s.richiedi("textDocument/hover", {{"textDocument", {{"uri", treno}}}, {"position", {{"line", "due"}}}});
    s.chiudi(treno);
    // The second close of a document no longer open is only logged, once, through
    // `window/logMessage`.
    s.chiudi(treno);
    // After the close the document is no longer open, so the request gets -32602.
    const int dopo = s.richiedi("textDocument/documentSymbol", {{"textDocument", {{"uri", treno}}}});
    // Status 0: the session's shutdown and exit are still read after all the bad input.
    EXPECT_EQ(s.esegui(), 0);

    std::vector<int> errori_senza_id;
    for (const json& m : s.ricevuti()) {
        if (m.contains("error") && m["id"].is_null()) {
            errori_senza_id.push_back(m["error"]["code"]);
        }
    }
    // The errors with null ids come in the order the bad messages were sent.
    EXPECT_EQ(errori_senza_id, (std::vector<int>{-32700, -32700, -32600}));
    EXPECT_EQ(s.risposta(sconosciuto)["error"]["code"], -32601);
    EXPECT_EQ(s.risposta(senza_posizione)["error"]["code"], -32602);
    EXPECT_EQ(s.risposta(a_meta)["error"]["code"], -32602);
    EXPECT_EQ(s.risposta(dopo)["error"]["code"], -32602);
    // The first close clears the document's marks; the second is only noted.
    EXPECT_EQ(s.diagnostiche(treno), json::array());
    int note = 0;
    for (const json& m : s.ricevuti()) {
        note += m.value("method", "") == "window/logMessage";
    }
    EXPECT_EQ(note, 1);
}

TEST_F(ServerLsp, RequestsBeforeInitializeOrAfterShutdownAreRefused) {
    std::istringstream in;
    std::ostringstream out;
    // Drives `lsp::Server` directly, without the stream loop: `ricevi` takes one arrival, and the
    // callback frames each outgoing message into `out`.
    lsp::Server server([&out](const json& m) { lsp::scrivi_messaggio(out, m); });
    const auto richiesta = [&](int id, const std::string& metodo) {
        server.ricevi({lsp::Arrivo::Tipo::messaggio, {{"jsonrpc", "2.0"}, {"id", id}, {"method", metodo}}, {}});
    };
    // Before `initialize` a request gets -32002. After `shutdown` any further request gets -32600.
    richiesta(1, "textDocument/hover");
    richiesta(2, "initialize");
    richiesta(3, "shutdown");
    richiesta(4, "textDocument/hover");
    std::istringstream risposte(out.str());
    std::vector<json> codici;
    // Each of the four requests gets exactly one answer, read back in order.
    for (int i = 0; i < 4; ++i) {
        const json m = lsp::leggi_messaggio(risposte).corpo;
        codici.push_back(m.contains("error") ? m["error"]["code"] : json("ok"));
    }
    EXPECT_EQ(codici, (std::vector<json>{-32002, "ok", "ok", -32600}));
}

// With a limit of 10 bytes, the 19-byte body is reported as too large and skipped exactly. The
// next header, in lower case and with a Content-Type line, is still read; then the stream ends.
TEST(MessaggiLsp, ABodyAboveTheLimitIsPassedOverAndTheNextIsRead) {
    const std::string grande = R"({"a": "0123456789"})";
    std::istringstream in("Content-Length: " + std::to_string(grande.size()) + "\r\n\r\n" + grande +
                          "content-length: 2\r\nContent-Type: application/vscode-jsonrpc; charset=utf-8\r\n\r\n{}");
    EXPECT_EQ(lsp::leggi_messaggio(in, 10).tipo, lsp::Arrivo::Tipo::troppo_grande);
    const lsp::Arrivo dopo = lsp::leggi_messaggio(in, 10);
    EXPECT_EQ(dopo.tipo, lsp::Arrivo::Tipo::messaggio);
    EXPECT_EQ(dopo.corpo, json::object());
    EXPECT_EQ(lsp::leggi_messaggio(in, 10).tipo, lsp::Arrivo::Tipo::fine);
}

TEST(MessaggiLsp, AnyLengthAboveTheLimitIsPassedOverExactlyAndItsBodyIsNeverReadAsAHeader) {
    // A request framed inside each body: were the length misread, it would come out as the next message.
    const std::string dentro = "Content-Length: 2\r\n\r\n{}";
    // Lengths at and past the 64-bit edges. None may wrap into a small number that would let the
    // framed request inside the body surface as a message.
    const std::string lunghezze[] = {
        "18446744073709551615",       // 2^64 - 1
        "9223372036854775807",        // 2^63 - 1
        "9223372036854775808",        // 2^63
        "18446744073709551616",       // 2^64: past 64 bits
        "340282366920938463463374607431768211456",  // 2^128
    };
    for (const std::string& lunghezza : lunghezze) {
        // Each declared length exceeds what follows, so the whole rest of the input is passed over
        // and the next read finds the end.
        std::istringstream in("Content-Length: " + lunghezza + "\r\n\r\n" + dentro + dentro);
        const lsp::Arrivo arrivo = lsp::leggi_messaggio(in);
        EXPECT_EQ(arrivo.tipo, lsp::Arrivo::Tipo::troppo_grande) << lunghezza;
        EXPECT_EQ(lsp::leggi_messaggio(in).tipo, lsp::Arrivo::Tipo::fine) << lunghezza;
    }
    // Skipped to the byte: a body one above the limit, then the next message.
    std::istringstream esatto("Content-Length: 11\r\n\r\n{\"a\":\"xyz\"}" + dentro);
    EXPECT_EQ(lsp::leggi_messaggio(esatto, 10).tipo, lsp::Arrivo::Tipo::troppo_grande);
    EXPECT_EQ(lsp::leggi_messaggio(esatto, 10).corpo, json::object());
    // A header line too long to be one, beside a usable length: the body is
    // passed over all the same. Without a usable length, reading goes on
    // at the next line.
    std::istringstream con_riga_lunga("Content-Length: " + std::to_string(dentro.size()) + "\r\nX-Nota: " + std::string(2000, 'x') + "\r\n\r\n" +
                                      dentro + dentro);
    // The overlong header line makes the message malformed. The usable length still lets the
    // reader skip the body, so the second framed `{}` is read next, then the end.
    EXPECT_EQ(lsp::leggi_messaggio(con_riga_lunga).tipo, lsp::Arrivo::Tipo::malformato);
    EXPECT_EQ(lsp::leggi_messaggio(con_riga_lunga).corpo, json::object());
    EXPECT_EQ(lsp::leggi_messaggio(con_riga_lunga).tipo, lsp::Arrivo::Tipo::fine);
    // Signed, hexadecimal, two-number and empty lengths are all malformed. The reader then resumes
    // at the next line, so the framed `{}` following is read.
    for (const std::string lunghezza : {"-1", "+2", "0x10", "2 2", ""}) {
        std::istringstream in("Content-Length: " + lunghezza + "\r\n\r\n" + dentro);
        EXPECT_EQ(lsp::leggi_messaggio(in).tipo, lsp::Arrivo::Tipo::malformato) << lunghezza;
        EXPECT_EQ(lsp::leggi_messaggio(in).corpo, json::object()) << lunghezza;
    }
}

TEST(MessaggiLsp, NestingIsBoundedBeforeTheBodyIsParsed) {
    // Builds `livelli` nested arrays, e.g. 2 gives "[[]]".
    const auto annidati = [](std::size_t livelli) {
        return std::string(livelli, '[') + std::string(livelli, ']');
    };
    const auto leggi = [](const std::string& corpo) {
        std::istringstream in("Content-Length: " + std::to_string(corpo.size()) + "\r\n\r\n" + corpo);
        return lsp::leggi_messaggio(in);
    };
    EXPECT_EQ(leggi(annidati(64)).tipo, lsp::Arrivo::Tipo::messaggio);
    const lsp::Arrivo oltre = leggi(annidati(65));
    EXPECT_EQ(oltre.tipo, lsp::Arrivo::Tipo::malformato);
    EXPECT_EQ(oltre.perche, "un messaggio annidato oltre 64 livelli");
    // The wrapper `{"a":[{"b":` opens 3 levels, so 61 inner arrays reach 64 and are read, while 62
    // reach 65 and are refused.
    EXPECT_EQ(leggi("{\"a\":[{\"b\":" + annidati(61) + "}]}").tipo, lsp::Arrivo::Tipo::messaggio);
    EXPECT_EQ(leggi("{\"a\":[{\"b\":" + annidati(62) + "}]}").tipo, lsp::Arrivo::Tipo::malformato);
    // Brackets inside strings, escaped quotes among them, are text.
    EXPECT_EQ(leggi("[\"" + std::string(100, '[') + "\\\"" + std::string(100, '{') + "\"]").tipo,
              lsp::Arrivo::Tipo::messaggio);
}

TEST_F(ServerLsp, AHostileMessageGetsAnErrorAndTheServerGoesOn) {
    Sessione s;
    // A request whose id is 300000 arrays deep must be refused by the depth bound before any
    // parse.
    const std::string profondo = "{\"jsonrpc\":\"2.0\",\"id\":" + std::string(300000, '[') + std::string(300000, ']') +
                                 ",\"method\":\"initialize\"}";
    s.grezzo("Content-Length: " + std::to_string(profondo.size()) + "\r\n\r\n" + profondo);
    const int dopo = s.richiedi("textDocument/documentSymbol", {{"textDocument", {{"uri", treno}}}});
    // A length of 2^64 - 1: the shutdown and exit framed after it are its body.
    s.grezzo("Content-Length: 18446744073709551615\r\n\r\n");
    // The oversized length swallows the shutdown and exit, so the input ends without them and the
    // status is 1.
    EXPECT_EQ(s.esegui(), 1);

    // Exactly four messages: the answer to `initialize`, -32700 for the deep body, -32602 for the
    // outline of an unopened document, and -32600 for the oversized message.
    EXPECT_EQ(s.ricevuti().at(1)["error"]["code"], -32700);
    EXPECT_EQ(s.risposta(dopo)["error"]["code"], -32602);
    EXPECT_EQ(s.ricevuti().back()["error"]["code"], -32600);
    EXPECT_EQ(s.ricevuti().size(), 4u);
}

// A line given as a number no integer holds (1.8e19, as a client may write
// it) is refused by every request that takes a position, and the server
// goes on.
TEST_F(ServerLsp, APositionThatIsNoWholeNumberIsRefusedByEveryRequest) {
    Sessione s;
    s.apri(linea, scenario.linea);
    s.apri(treno, scenario.treno);
    // 1.8e19 goes into the JSON as a floating-point number beyond the integer range; `dentro` is a
    // valid position, for the end of the inlay range.
    const json fuori = {{"line", 1.8e19}, {"character", 0}};
    const json dentro = {{"line", 0}, {"character", 0}};
    std::vector<int> richieste;
    for (const char* metodo : {"textDocument/hover", "textDocument/completion", "textDocument/signatureHelp",
                               "textDocument/definition"}) {
        richieste.push_back(s.richiedi(metodo, {{"textDocument", {{"uri", treno}}}, {"position", fuori}}));
    }
    richieste.push_back(s.richiedi("textDocument/inlayHint",
                                   {{"textDocument", {{"uri", treno}}}, {"range", {{"start", fuori}, {"end", dentro}}}}));
    const int dopo = s.richiedi("textDocument/documentSymbol", {{"textDocument", {{"uri", treno}}}});
    s.esegui();
    for (const int id : richieste) {
        EXPECT_EQ(s.risposta(id)["error"]["code"], -32602) << s.risposta(id).dump();
        EXPECT_EQ(s.risposta(id)["error"]["message"], "\"line\" non e' un numero intero") << s.risposta(id).dump();
    }
    // The outline request afterwards is still served.
    EXPECT_TRUE(s.risposta(dopo)["result"].is_array());
}

TEST_F(ServerLsp, AUriRefusedIsToldAndNothingItNamesIsRead) {
    // The line a train named "...Orvalla_linea.txt%00_54-.txt" would have read, cut at its NUL.
    test::scrivi(cartella / "Orvalla_linea.txt", "SEGRETO\r\n");
    // The folder's own URI, without a trailing slash, so each refused URI adds "/name".
    const std::string radice = uri_di(cartella.percorso());
    const std::pair<std::string, std::string> rifiutati[] = {
        {radice + "/Orvalla_linea.txt%00_54-.txt", "ha un carattere NUL"},
        {radice + "/x/..%2FOrvalla_54-.txt", "ha un \"..\" tra i suoi nomi"},
        {"untitled:Orvalla_54-.txt", "non e' l'URI di un file (file:///...)"},
        {radice + "/Orvalla%_54-.txt", "ha un '%' senza due cifre esadecimali"},
    };
    Sessione s;
    for (const auto& [uri, perche] : rifiutati) {
        s.apri(uri, scenario.treno);
    }
    // An outline of a refused document answers with an empty list rather than an error.
    const int schema = s.richiedi("textDocument/documentSymbol", {{"textDocument", {{"uri", rifiutati[0].first}}}});
    s.esegui();
    for (const auto& [uri, perche] : rifiutati) {
        const json diagnostiche = s.diagnostiche(uri);
        ASSERT_EQ(diagnostiche.size(), 1u) << uri;
        EXPECT_EQ(diagnostiche[0]["severity"], 2);
        // Each refused URI gets one warning with its reason, and no compilation.
        EXPECT_EQ(diagnostiche[0]["message"], "URI rifiutato: " + perche + "; il file non e' letto ne' controllato");
    }
    EXPECT_EQ(s.risposta(schema)["result"], json::array());
    // The marker text of the line file, which would be read if a refused name were cut short, must
    // not appear in the last message sent.
    EXPECT_EQ(s.ricevuti().back().dump().find("SEGRETO"), std::string::npos);
}

TEST_F(ServerLsp, NonAsciiFileNamesAreFoundAndShownAsTheyAre) {
    // "Citta" with a grave accent: a line on disk and a train without its line, both open under UTF-8 escapes.
    const std::string radice = uri_di(cartella.percorso());
    // The line file is written under its UTF-8 name, which the train's escaped URI must decode to
    // in order to find its partner.
    test::scrivi(cartella.percorso() / std::filesystem::path(u8"Citt\u00E0_linea.txt"), scenario.linea);
    const std::string treno_della_citta = radice + "/Citt%C3%A0_54-.txt";
    const std::string treno_solo = radice + "/%C3%89tna_3-.txt";
    Sessione s;
    s.apri(treno_della_citta, scenario.treno);
    s.apri(treno_solo, scenario.treno);
    s.esegui();
    // An empty array shows that the train found its line on disk and compiled clean against it.
    EXPECT_EQ(s.diagnostiche(treno_della_citta), json::array());
    // The second train has no line, and its file name appears in the message as UTF-8, not
    // escaped.
    EXPECT_EQ(s.diagnostiche(treno_solo)[0]["message"],
              "manca la descrizione della linea (NOME_linea.txt accanto a \xC3\x89tna_3-.txt): "
              "il treno e' controllato da solo, su una linea vuota di 1000000 m");
}

TEST_F(ServerLsp, AChangeIsAppliedWholeOrNotAtAll) {
    Sessione s;
    s.apri(treno, scenario.treno);
    const auto schema = [&] { return s.richiedi("textDocument/documentSymbol", {{"textDocument", {{"uri", treno}}}}); };
    const int prima = schema();
    // Two blank lines first would move every section down; the second change is malformed.
    const json spostato = {{"text", "\r\n\r\n" + scenario.treno}};
    const json seconde[] = {
        json::parse(R"({"text": 7})"),
        json::parse(R"({"range": {"start": {"line": 0, "character": 0}}, "text": ""})"),
        json::parse(R"({"range": {"start": {"line": "0", "character": 0}, "end": {"line": 0, "character": 0}}, "text": ""})"),
        "testo",
    };
    // Each notification pairs the valid change with a malformed one: a text that is not a string,
    // a range without an end, a line given as a string, or a change that is not an object. The
    // whole notification must be rejected.
    for (const json& seconda : seconde) {
        s.notifica("textDocument/didChange", {{"textDocument", {{"uri", treno}, {"version", 2}}},
                                              {"contentChanges", json::array({spostato, seconda})}});
    }
    // `contentChanges` as a single object rather than an array, then a version given as a string:
    // both are rejected.
    s.notifica("textDocument/didChange", {{"textDocument", {{"uri", treno}, {"version", 2}}}, {"contentChanges", spostato}});
    s.notifica("textDocument/didChange",
               {{"textDocument", {{"uri", treno}, {"version", "2"}}}, {"contentChanges", json::array({spostato})}});
    // Taken after all the rejected changes, this outline must equal the first one.
    const int dopo_le_malformate = schema();
    s.notifica("textDocument/didChange",
               {{"textDocument", {{"uri", treno}, {"version", 3}}}, {"contentChanges", json::array({spostato})}});
    const int dopo_una_buona = schema();
    // An open with a malformed field opens nothing.
    const std::string altro = uri_di(cartella / "Orvalla_55-.txt");
    // A `didOpen` with a string version opens nothing, so the outline request that follows gets
    // -32602.
    s.notifica("textDocument/didOpen",
               {{"textDocument", {{"uri", altro}, {"languageId", "scenario"}, {"version", "1"}, {"text", "x"}}}});
    const int altro_schema = s.richiedi("textDocument/documentSymbol", {{"textDocument", {{"uri", altro}}}});
    s.esegui();

    EXPECT_EQ(s.risposta(dopo_le_malformate)["result"], s.risposta(prima)["result"]);
    EXPECT_NE(s.risposta(dopo_una_buona)["result"], s.risposta(prima)["result"]);
    EXPECT_EQ(s.risposta(altro_schema)["error"]["code"], -32602);
    std::vector<std::string> note;
    int versione = 0;
    for (const json& m : s.ricevuti()) {
        if (m.value("method", "") == "window/logMessage") {
            note.push_back(m["params"]["message"]);
        }
        if (m.value("method", "") == "textDocument/publishDiagnostics") {
            versione = m["params"]["version"];
        }
    }
    // Seven log notes: four for the paired changes, two for the lone object and the string
    // version, and one for the open. Index 2 is the line given as a string, and index 5 the string
    // version.
    ASSERT_EQ(note.size(), 7u);
    EXPECT_EQ(note[2], "textDocument/didChange: \"line\" non e' un numero intero");
    EXPECT_EQ(note[5], "textDocument/didChange: \"version\" non e' un numero intero");
    // The last publication carries version 3, the only change accepted.
    EXPECT_EQ(versione, 3);
}

TEST_F(ServerLsp, ATenMegabyteDocumentAndABurstOfAThousandChangesAreAnswered) {
    Sessione s;
    s.apri(linea, scenario.linea);
    std::string grande = scenario.treno;
    // About ten thousand lines of 1000 'x' each, appended after the train, until the text reaches
    // 10 MiB.
    while (grande.size() < 10 * 1024 * 1024) {
        grande += std::string(1000, 'x') + "\r\n";
    }
    s.apri(treno, grande);
    const int dopo_il_grande = s.richiedi("textDocument/documentSymbol", {{"textDocument", {{"uri", treno}}}});
    for (int v = 2; v <= 1001; ++v) {
        // An even `v` keeps 1300, and an odd one gives 1325, off the grid.
        const std::string posizione = std::to_string(1300 + (v % 2 == 0 ? 0 : 25));
        s.cambia(treno, sostituisci(scenario.treno, "stazione,    1300,", "stazione,    " + posizione + ","), v);
    }
    const int dopo_le_modifiche = s.richiedi("textDocument/documentSymbol", {{"textDocument", {{"uri", treno}}}});
    const auto inizio = std::chrono::steady_clock::now();
    // The time is only printed, not asserted, so a slow machine does not fail the test.
    EXPECT_EQ(s.esegui(), 0);
    const auto durata = std::chrono::steady_clock::now() - inizio;

    EXPECT_TRUE(s.risposta(dopo_il_grande)["result"].is_array());
    // Each of the 10 MB's ten thousand lines is a warning: a thousand are shown, and one
    // note says how many more there are.
    json del_grande;
    // The first publication for the train is the one for the large text, before any change.
    for (const json& m : s.ricevuti()) {
        if (del_grande.is_null() && m.value("method", "") == "textDocument/publishDiagnostics" &&
            m["params"]["uri"] == treno) {
            del_grande = m["params"]["diagnostics"];
        }
    }
    // 1000 warnings shown, plus one more whose message begins "altri " and tells how many were
    // left out.
    ASSERT_EQ(del_grande.size(), 1001u);
    EXPECT_EQ(del_grande.back()["message"].get<std::string>().substr(0, 6), "altri ");
    EXPECT_TRUE(s.risposta(dopo_le_modifiche)["result"].is_array());
    // The last change (1001, an odd one) moved VALCHIARA' to 1325 m; the
    // changes already waiting were compiled once, after the last of them.
    EXPECT_EQ(in_breve(s.diagnostiche(treno)), std::vector<std::string>{"15:14:8:1"});
    // All 1000 changes are already waiting, so they are compiled together rather than once each;
    // at most three publications for the train allow for the open and one pass over the changes.
    EXPECT_LE(s.pubblicate(treno), 3);
    std::cout << "10 MB document and 1000 changes served in "
              << std::chrono::duration_cast<std::chrono::milliseconds>(durata).count() << " ms\n";
}

#ifndef _WIN32
TEST_F(ServerLsp, ChangesAlreadyWaitingOnTheProcesssInputAreCompiledOnce) {
    Sessione s;
    s.apri(treno, scenario.treno);
    // 50 changes, versions 2 to 51, all waiting on the process's standard input when it starts.
    for (int v = 2; v <= 51; ++v) {
        const std::string posizione = std::to_string(1300 + (v % 2 == 0 ? 0 : 25));
        s.cambia(treno, sostituisci(scenario.treno, "stazione,    1300,", "stazione,    " + posizione + ","), v);
    }
    s.richiedi("textDocument/documentSymbol", {{"textDocument", {{"uri", treno}}}});
    EXPECT_EQ(s.esegui_processo(cartella.percorso()), 0);
    // The open and all 50 changes give a single publication for the train.
    EXPECT_EQ(s.pubblicate(treno), 1);
    // The last change (51, an odd one) moved VALCHIARA' to 1325 m.
    EXPECT_EQ(in_breve(s.diagnostiche(treno)), (std::vector<std::string>{"15:14:8:1", "1:1:-:2"}));
}
#endif

// ---- hover, completion, outline ---------------------------------------------------

TEST_F(ServerLsp, HoverTellsTheLineInWordsAndTheCellsItLandedOnInTheCompiledModel) {
    // Hover is asked at character 3, inside the keyword. The rows of the description are counted
    // from 1 here, so each request passes `riga - 1`.
    Sessione s;
    s.apri(linea, scenario.linea);
    s.apri(treno, scenario.treno);
    const auto spiega = [&](const std::string& uri, int riga) {
        return s.richiedi("textDocument/hover",
                          {{"textDocument", {{"uri", uri}}}, {"position", {{"line", riga - 1}, {"character", 3}}}});
    };
    const int segnale = spiega(treno, 38);
    const int stazione = spiega(treno, 15);
    const int cartello = spiega(linea, 29);
    const int sezione = spiega(treno, 35);
    const int lunghezza = spiega(linea, 2);
    s.esegui();
    // The hover's markdown text, read from the answer with the given id.
    const auto testo = [&](int id) { return s.risposta(id)["result"]["contents"]["value"].get<std::string>(); };

    const std::string del_segnale = testo(segnale);
    for (const std::string atteso :
         {"**segnale**", "| posizione | 1850 m |", "| s1 | 4 |", "| tempo | 0 |",
          "- cella 38: segnale s1/d1 4/2 sx/dx 2/2\n",
          "- cella 36, prima del segnale: cambio di codice 180, chiesto dalla riga 36\n",
          "- preavviso sulle celle 36, 34, 32, 30\n"}) {
        EXPECT_NE(del_segnale.find(atteso), std::string::npos) << atteso << "\nin\n" << del_segnale;
    }
    // The hover range is the signal's row, 38 counted from 1.
    EXPECT_EQ(s.risposta(segnale)["result"]["range"]["start"]["line"], 37);
    const std::string della_stazione = testo(stazione);
    for (const std::string atteso : {"| nome | VALCHIARA' |", "| opzione2 | 160 |", "| lunghezza della zona | 300 m |",
                                     "- voce 2 della tabella: zona da 1150 a 1450 m\n"}) {
        EXPECT_NE(della_stazione.find(atteso), std::string::npos) << atteso << "\nin\n" << della_stazione;
    }
    EXPECT_NE(testo(cartello).find("- cella 19: cartello della voce 80: (PONTE SUL TORBIO)\n"), std::string::npos)
        << testo(cartello);
    EXPECT_NE(testo(sezione).find("**[rallentamenti]**: intestazione di sezione"), std::string::npos);
    // Hover on the length line tells the span of cells that the line covers.
    EXPECT_NE(testo(lunghezza).find("- celle da 0 a 590\n"), std::string::npos) << testo(lunghezza);
}

TEST_F(ServerLsp, HoverTellsTheCellsAProfileLineFilledAndThePlanACurveTurns) {
    // Line 587 is the last cell a profile reaches on the 22500 m line (N = 590):
    // the values in force at the end are carried to the cells before the last three.
    struct Caso {
        bool nel_treno;
        int riga;
        std::string atteso;
    };
    // The radians from the existing comment become degrees: 0.3 × 180/π ≈ 17.19 and 0.51 × 180/π ≈
    // 29.22. These are shown with a decimal comma as 17,2 and 29,2.
    const Caso casi[] = {
        {false, 19, "- celle da 60 a 139: vi e' scritto 103, cioe' pendenza 3 per mille\n"},
        {false, 20, "- celle da 140 a 587: vi e' scritto 96, cioe' pendenza -4 per mille\n"},
        {true, 8, "- celle da 40 a 59: vi e' scritto 96, cioe' aderenza 96\n"},
        {true, 11, "- celle da 0 a 0: vi e' scritto 6, cioe' limite 30 km/h\n"},
        {true, 12, "- celle da 1 a 587: vi e' scritto 18, cioe' limite 90 km/h\n"},
        // 3000 metres turned by 0.0001 rad each: 0.3 rad; 2550 by 0.0002: 0.51 rad.
        {false, 11, "- metri del piano da 2001 a 5000: la via gira di 17,2 gradi a destra\n"},
        {false, 12, "- metri del piano da 7001 a 9550: la via gira di 29,2 gradi a sinistra\n"},
    };
    Sessione s;
    s.apri(linea, scenario.linea);
    s.apri(treno, scenario.treno);
    std::vector<int> richieste;
    // Each case asks at character 2 on its row, in the train or in the line file.
    for (const Caso& caso : casi) {
        const std::string& uri = caso.nel_treno ? treno : linea;
        richieste.push_back(s.richiedi("textDocument/hover", {{"textDocument", {{"uri", uri}}},
                                                              {"position", {{"line", caso.riga - 1}, {"character", 2}}}}));
    }
    s.esegui();
    for (std::size_t i = 0; i < std::size(casi); ++i) {
        const std::string testo = s.risposta(richieste[i])["result"]["contents"]["value"];
        // Each cell account must follow the heading "Nell'ultima compilazione:", since the cells
        // come from the last compiled model.
        EXPECT_NE(testo.find("\nNell'ultima compilazione:\n" + casi[i].atteso), std::string::npos)
            << casi[i].atteso << "in\n" << testo;
    }

    // The station at 1325 m stops the reading at line 15 of the train: the
    // limit of line 12 would only be laid when the next speed line or the
    // end is read. A curve length too long for 32 bits stops the reading at
    // line 11 of the line: the next curve lays no metre.
    const auto spiega_fermata = [&](const std::string& testo_linea, const std::string& testo_treno,
                                    const std::string& uri, int riga) {
        Sessione fermata;
        fermata.apri(linea, testo_linea);
        fermata.apri(treno, testo_treno);
        const int id = fermata.richiedi("textDocument/hover", {{"textDocument", {{"uri", uri}}},
                                                               {"position", {{"line", riga - 1}, {"character", 2}}}});
        fermata.esegui();
        return fermata.risposta(id)["result"]["contents"]["value"].get<std::string>();
    };
    const std::string velocita = spiega_fermata(
        scenario.linea, sostituisci(scenario.treno, "stazione,    1300,", "stazione,    1325,"), treno, 12);
    // The reading stopped before this limit was laid, so its first cell still holds the initial 0.
    EXPECT_NE(velocita.find("- nessuna cella ha preso questo valore: la cella 1, da cui partirebbe, tiene 0, "
                            "cioe' limite 0 km/h\n"),
              std::string::npos)
        << velocita;
    const std::string curva = spiega_fermata(
        sostituisci(scenario.linea, "curvad1,  2000,  3000", "curvad1,  2000,  99999999999"), scenario.treno,
        linea, 12);
    // The reading of the line stopped at row 11, so the plan holds no metres from the curve of row
    // 12.
    EXPECT_NE(curva.find("- il piano dell'ultima compilazione non ha metri curvati da questa riga\n"),
              std::string::npos)
        << curva;
}

TEST_F(ServerLsp, CompletionOffersTheKeywordsOfThePartOfTheFileUnderTheCursor) {
    Sessione s;
    const std::string linea_nuova = "[generale]\r\nlun\r\n[curve]\r\n\r\n[fine]\r\n";
    s.apri(linea, linea_nuova);
    s.apri(treno, "prima\r\n[generale]\r\nseg\r\nsegnale, 18\r\n[fine]\r\n");
    const auto completa = [&](const std::string& uri, int riga, int carattere) {
        return s.richiedi("textDocument/completion", {{"textDocument", {{"uri", uri}}},
                                                      {"position", {{"line", riga}, {"character", carattere}}}});
    };
    const int generale = completa(linea, 1, 3);
    const int caratteristiche = completa(linea, 3, 0);
    // Before any section only the header "[generale]" is offered.
    const int prima = completa(treno, 0, 2);
    const int treno_ = completa(treno, 2, 3);
    // Past the keyword's comma nothing is offered, since the field there is a value.
    const int dopo_la_virgola = completa(treno, 3, 10);
    s.esegui();
    const auto etichette = [&](int id) {
        std::vector<std::string> tutte;
        const json risposta = s.risposta(id);
        for (const json& voce : risposta["result"]["items"]) {
            tutte.push_back(voce["label"]);
        }
        return tutte;
    };
    const auto ha = [](const std::vector<std::string>& tutte, const std::string& una) {
        return std::find(tutte.begin(), tutte.end(), una) != tutte.end();
    };
    EXPECT_TRUE(ha(etichette(generale), "lunghezza percorso"));
    EXPECT_FALSE(ha(etichette(generale), "pendenza"));
    EXPECT_TRUE(ha(etichette(caratteristiche), "pendenza"));
    EXPECT_TRUE(ha(etichette(caratteristiche), "curva"));
    EXPECT_FALSE(ha(etichette(caratteristiche), "sfondo uno"));
    EXPECT_EQ(etichette(prima), std::vector<std::string>{"[generale]"});
    EXPECT_TRUE(s.risposta(dopo_la_virgola)["result"]["items"].empty());
    const json nel_treno = s.risposta(treno_);
    for (const json& voce : nel_treno["result"]["items"]) {
        if (voce["label"] == "segnale") {
            // The snippet numbers one placeholder for each field of the keyword, in the order they
            // are read.
            EXPECT_EQ(voce["textEdit"]["newText"],
                      "segnale, ${1:posizione}, ${2:sx}, ${3:s1}, ${4:s2}, ${5:s3}, ${6:rapp}, ${7:dx}, ${8:d1}, "
                      "${9:d2}, ${10:d3}, ${11:tempo}");
            // `insertTextFormat` 2 marks the text as a snippet, and the edit ends at character 3,
            // so the typed "seg" is replaced.
            EXPECT_EQ(voce["insertTextFormat"], 2);
            EXPECT_EQ(voce["textEdit"]["range"]["end"]["character"], 3);
            // Found and checked; the failure below is reached only when no item is "segnale".
            return;
        }
    }
    ADD_FAILURE() << "no segnale among " << nel_treno.dump();
}

TEST_F(ServerLsp, TheOutlineHoldsTheSectionsWithTheirStationsSignalsAndSlowdowns) {
    Sessione s;
    s.apri(treno, scenario.treno);
    const int schema = s.richiedi("textDocument/documentSymbol", {{"textDocument", {{"uri", treno}}}});
    s.esegui();
    // Each top-level symbol is a section header, and its children are the lines inside it.
    const json sezioni = s.risposta(schema)["result"];
    std::vector<std::string> nomi;
    std::map<std::string, std::size_t> figli;
    for (const json& sezione : sezioni) {
        nomi.push_back(sezione["name"]);
        figli[sezione["name"]] = sezione["children"].size();
    }
    EXPECT_EQ(nomi, (std::vector<std::string>{"[generale]", "[aderenze]", "[vel_limite]", "[stazioni]",
                                              "[rallentamenti]", "[segnali]", "[codici]", "[fine]"}));
    EXPECT_EQ(figli["[stazioni]"], 21u);
    EXPECT_EQ(figli["[segnali]"], 19u);
    EXPECT_EQ(figli["[rallentamenti]"], 1u);
    // The second child of `[stazioni]`, at row 15 counted from 1.
    const json valchiara = sezioni[3]["children"][1];
    EXPECT_EQ(valchiara["name"], "VALCHIARA'");
    EXPECT_EQ(valchiara["detail"], "stazione a 1300 m");
    EXPECT_EQ(valchiara["range"]["start"]["line"], 14);
    EXPECT_EQ(sezioni[4]["children"][0]["name"], "rallentamento 2000 m");
    // The slowdown's detail gives its limit and length: 60 km/h over 350 m.
    EXPECT_EQ(sezioni[4]["children"][0]["detail"], "60 km/h per 350 m");
    EXPECT_EQ(sezioni[3]["range"]["end"]["line"], 33);  // up to the line before [rallentamenti]
}

TEST(TestoLsp, UrisBecomePathsAndTheEditorsTextBecomesTheDescriptionsBytes) {
    // The path, or nothing and why.
    struct Caso {
        // The URI as the editor sends it.
        std::string uri;
        // The decoded path, or none when the URI is refused.
        std::optional<std::string> percorso;
        // The reason for a refusal, empty when a path is given.
        std::string perche;
    };
    // Accepted: escapes decoded, a drive colon escaped or not, scheme and "localhost" in any case,
    // a single slash after "file:", and dots inside names. Refused: other schemes, other hosts,
    // relative paths, queries and fragments, NUL raw or escaped, broken escapes, ".." even when it
    // appears only after decoding, and escaped bytes that are not UTF-8.
    const Caso casi[] = {
        {"file:///tmp/a%20b/X_linea.txt", "/tmp/a b/X_linea.txt", ""},
        {"file:///c%3A/Users/X_7-.txt", "c:/Users/X_7-.txt", ""},
        {"file:///C:/Users/X_7-.txt", "C:/Users/X_7-.txt", ""},
        {"FILE://LocalHost/tmp/X_linea.txt", "/tmp/X_linea.txt", ""},
        {"file:/tmp/X_linea.txt", "/tmp/X_linea.txt", ""},
        // "Citta" with a grave accent, and a Greek capital delta: UTF-8 escaped.
        {"file:///tmp/Citt%C3%A0_7-.txt", "/tmp/Citt\xC3\xA0_7-.txt", ""},
        {"file:///tmp/%CE%94_linea.txt", "/tmp/\xCE\x94_linea.txt", ""},
        {"file:///tmp/a..b/..._7-.txt", "/tmp/a..b/..._7-.txt", ""},
        {"untitled:Untitled-1", std::nullopt, "non e' l'URI di un file (file:///...)"},
        {"https://example.org/X_linea.txt", std::nullopt, "non e' l'URI di un file (file:///...)"},
        {"file://server/share/X_linea.txt", std::nullopt, "nomina un'altra macchina"},
        {"file:X_linea.txt", std::nullopt, "non ha un percorso assoluto"},
        {"file:///tmp/X_linea.txt?v=2", std::nullopt, "ha una query o un frammento"},
        {"file:///tmp/X_linea.txt#3", std::nullopt, "ha una query o un frammento"},
        {"file:///etc/passwd%00_7-.txt", std::nullopt, "ha un carattere NUL"},
        {std::string("file:///etc/passwd\0_7-.txt", 26), std::nullopt, "ha un carattere NUL"},
        {"file:///tmp/X%2_linea.txt", std::nullopt, "ha un '%' senza due cifre esadecimali"},
        {"file:///tmp/X_linea.txt%4", std::nullopt, "ha un '%' senza due cifre esadecimali"},
        {"file:///tmp/%ZZ_linea.txt", std::nullopt, "ha un '%' senza due cifre esadecimali"},
        {"file:///tmp/x/../../etc/Y_7-.txt", std::nullopt, "ha un \"..\" tra i suoi nomi"},
        {"file:///tmp/x/%2E%2E%2Fetc/Y_7-.txt", std::nullopt, "ha un \"..\" tra i suoi nomi"},
        {"file:///tmp/x/..%5CY_7-.txt", std::nullopt, "ha un \"..\" tra i suoi nomi"},
        {"file:///tmp/..", std::nullopt, "ha un \"..\" tra i suoi nomi"},
        // Latin-1 escaped as it is, an overlong '/', a surrogate: not UTF-8.
        {"file:///tmp/Citt%E0_7-.txt", std::nullopt, "ha byte che non sono UTF-8"},
        {"file:///tmp/%C0%AF_7-.txt", std::nullopt, "ha byte che non sono UTF-8"},
        {"file:///tmp/%ED%A0%80_7-.txt", std::nullopt, "ha byte che non sono UTF-8"},
    };
    for (const Caso& caso : casi) {
        const lsp::PercorsoDaUri letto = lsp::percorso_da_uri(caso.uri);
        EXPECT_EQ(letto.percorso, caso.percorso) << caso.uri;
        EXPECT_EQ(letto.perche, caso.perche) << caso.uri;
    }
    // U+00E0 is one byte; U+20AC has none in Latin-1; U+1F600 counts as two
    // units in the editor, so it stands for two bytes.
    EXPECT_EQ(lsp::in_byte("VALCHIARA'"), "VALCHIARA'");
    EXPECT_EQ(lsp::in_byte("Citt\xC3\xA0 \xE2\x82\xAC \xF0\x9F\x98\x80 ok"), "Citt\xE0 ? ?? ok");
}

TEST_F(ServerLsp, AChangedRangeIsAppliedWhereTheEditorCountsIt) {
    Sessione s;
    s.apri(linea, scenario.linea);
    // A character the editor counts as two units before the range: the
    // keyword field still holds "stazione", and "1300" stands at units 15 to 19.
    s.apri(treno, sostituisci(scenario.treno, "stazione,    1300,", "\xF0\x9F\x98\x80stazione,    1300,"));
    // Range positions are counted in the editor's units: with two units before the keyword, units
    // 17 to 19 cover the last two digits of "1300", so "25" makes 1325.
    s.notifica("textDocument/didChange",
               {{"textDocument", {{"uri", treno}, {"version", 2}}},
                {"contentChanges",
                 {{{"range", {{"start", {{"line", 14}, {"character", 17}}}, {"end", {{"line", 14}, {"character", 19}}}}},
                   {"text", "25"}}}}});
    s.esegui();
    // "1325" starts at unit 15 of the editor: the character before the keyword counts two.
    EXPECT_EQ(in_breve(s.diagnostiche(treno)), std::vector<std::string>{"15:16:8:1"});
}

TEST_F(ServerLsp, FormattingEditsOnlyTheLinesWhoseLayoutChangesAndARangeOnlyItsOwn) {
    const std::string testo =
        "[generale]\r\n"
        "numero vetture,6\r\n"
        "[stazioni]\r\n"
        "stazione,1300,26,300,0,0,0,0,0,0,0,0,0,160,0,0,0,VALCHIARA'\r\n"
        "stazione, 12000,  3, 1200, 0, 0, 0, 0, 0, 0, 0, 0, 0, 160, 0, 0, 0, CORTE\r\n"
        "stazione,14000,  3, 1200, 0, 0, 0, 0, 0, 0, 0, 0, 0, 160, 0, 0, 0, PIAZZA \u20ac\r\n"
        "[fine]\r\n";
    // An edit that replaces one whole line, from column 0 of `riga` to column 0 of the next.
    const auto modifica = [](int riga, std::string nuova) {
        return json{{"range", {{"start", {{"line", riga}, {"character", 0}}}, {"end", {{"line", riga + 1}, {"character", 0}}}}},
                    {"newText", std::move(nuova)}};
    };
    // The only line in `[generale]`, so its value gains only ", ".
    const json vetture = modifica(1, "numero vetture, 6\r\n");
    // The widest values among the three stations, 12000 and 14000, give position width 5. The
    // second station's line already matches the layout and gets no edit.
    const json valchiara =
        modifica(3, "stazione,  1300, 26,  300, 0, 0, 0, 0, 0, 0, 0, 0, 0, 160, 0, 0, 0, VALCHIARA'\r\n");

    Sessione s;
    s.apri(treno, testo);
    const json opzioni = {{"tabSize", 4}, {"insertSpaces", true}};
    const int tutto = s.richiedi("textDocument/formatting", {{"textDocument", {{"uri", treno}}}, {"options", opzioni}});
    const int stazioni = s.richiedi(
        "textDocument/rangeFormatting",
        {{"textDocument", {{"uri", treno}}},
         {"range", {{"start", {{"line", 3}, {"character", 5}}}, {"end", {{"line", 5}, {"character", 0}}}}},
         {"options", opzioni}});
    // A text whose reading would change, so formatting it must return no edits.
    s.cambia(treno, "[generale]\r\nnumero vetture, 6, 7\r\n[fine]\r\n", 2);
    const int rotto = s.richiedi("textDocument/formatting", {{"textDocument", {{"uri", treno}}}, {"options", opzioni}});
    s.esegui();

    // The euro sign, which the descriptions' set has not, is never replaced
    // by its '?': its line is left out of the edits.
    EXPECT_EQ(s.risposta(tutto)["result"], json::array({vetture, valchiara}));
    EXPECT_EQ(s.risposta(stazioni)["result"], json::array({valchiara}));
    EXPECT_EQ(s.risposta(rotto)["result"], json::array());
    bool detto = false;
    for (const json& m : s.ricevuti()) {
        // The reason is shown to the user through `window/showMessage`, with the same wording as
        // the command's error line.
        detto = detto || (m.value("method", "") == "window/showMessage" &&
                          m["params"]["message"] == "descrizione lasciata com'era: riga 2: il campo \"7\" e' letto come "
                                                    "parola chiave: la riga ha un valore in piu'");
    }
    EXPECT_TRUE(detto);
}

TEST_F(ServerLsp, AQuickFixMendsEachDiagnosticThatCarriesAFixAndOnlyOnTheLinesAsked) {
    Sessione s;
    s.apri(linea, scenario.linea);
    s.apri(treno, sostituisci(scenario.treno, "segnale,    1850", "segnal,    1850"));
    // Asks for code actions over whole lines `da` to `a`. The context lists no diagnostics, so the
    // server must use the ones it published itself.
    const auto azioni = [&](int da, int a) {
        return s.richiedi("textDocument/codeAction",
                          {{"textDocument", {{"uri", treno}}},
                           {"range", {{"start", {{"line", da}, {"character", 0}}}, {"end", {{"line", a}, {"character", 0}}}}},
                           {"context", {{"diagnostics", json::array()}}}});
    };
    const int sulla_riga = azioni(37, 37);
    const int altrove = azioni(0, 36);
    s.esegui();
    // Exactly one action on the row of the misspelt keyword, tied to its diagnostic.
    const json trovate = s.risposta(sulla_riga)["result"];
    ASSERT_EQ(trovate.size(), 1u) << trovate.dump();
    EXPECT_EQ(trovate[0]["kind"], "quickfix");
    EXPECT_EQ(trovate[0]["diagnostics"][0]["code"], "parola-chiave-sconosciuta");
    // "segnal" is the first six characters of line 38.
    const json attese = json::parse(R"([{"range": {"start": {"line": 37, "character": 0},
                                                  "end": {"line": 37, "character": 6}},
                                        "newText": "segnale"}])");
    EXPECT_EQ(trovate[0]["edit"]["changes"][treno], attese);
    // Rows before the misspelt one carry no diagnostic that offers an edit, so the list is empty.
    EXPECT_EQ(s.risposta(altrove)["result"], json::array());
}

TEST_F(ServerLsp, SignatureHelpOnAStationLineNamesEachFieldAndMarksTheOneUnderTheCursor) {
    Sessione s;
    s.apri(linea, scenario.linea);
    s.apri(treno, scenario.treno);
    // Line 15: "stazione,    1300, 26,  300, ..., VALCHIARA'".
    const auto chiedi = [&](int carattere) {
        return s.richiedi("textDocument/signatureHelp",
                          {{"textDocument", {{"uri", treno}}}, {"position", {{"line", 14}, {"character", carattere}}}});
    };
    // On the keyword itself there is no field to describe, so the answer is null.
    const int sulla_parola = chiedi(3);
    const int posizione = chiedi(10);
    const int tipo = chiedi(18);
    const int nome = chiedi(82);
    s.esegui();
    EXPECT_TRUE(s.risposta(sulla_parola)["result"].is_null());
    const json firma = s.risposta(posizione)["result"];
    ASSERT_TRUE(firma.is_object()) << firma.dump();
    const json& una = firma["signatures"][0];
    EXPECT_TRUE(una["label"].get<std::string>().starts_with("stazione, posizione, tipo, lunghezza della zona, "));
    ASSERT_EQ(una["parameters"].size(), 17u);
    // Parameter labels are offsets into the signature label: "stazione, " is 10 characters and
    // "posizione" 9, giving [10, 19].
    EXPECT_EQ(una["parameters"][0]["label"], json::array({10, 19}));
    EXPECT_EQ(una["parameters"][0]["documentation"], "m, 32 bit, da -2147483648 a 2147483647");
    EXPECT_EQ(una["parameters"][1]["documentation"], "8 bit, da 0 a 255");
    EXPECT_EQ(una["parameters"][16]["documentation"], "testo fino alla fine della riga");
    EXPECT_EQ(firma["activeParameter"], 0);
    // Character 18 lies in the second field, and character 82 in the name, the last of the 17
    // fields.
    EXPECT_EQ(s.risposta(tipo)["result"]["activeParameter"], 1);
    EXPECT_EQ(s.risposta(nome)["result"]["activeParameter"], 16);
}

TEST_F(ServerLsp, InlayHintsTellTheCellAPositionLandsOnTheValueKeptAndAStationsZone) {
    Sessione s;
    s.apri(linea, scenario.linea);
    // A limit of 83 km/h is kept in fifths: 17, that is 85 km/h.
    s.apri(treno, sostituisci(scenario.treno, "velocita,      50,    90", "velocita,      50,    83"));
    const int id = s.richiedi("textDocument/inlayHint",
                              {{"textDocument", {{"uri", treno}}},
                               {"range", {{"start", {{"line", 0}, {"character", 0}}}, {"end", {{"line", 40}, {"character", 0}}}}}});
    s.esegui();
    const json suggeriti = s.risposta(id)["result"];
    ASSERT_TRUE(suggeriti.is_array()) << s.risposta(id).dump();
    // Returns the character at which the hint with this label stands on row `riga` (counted from
    // 1), or -1 when there is none.
    const auto detto = [&](int riga, const std::string& testo) {
        for (const json& h : suggeriti) {
            if (h["position"]["line"] == riga - 1 && h["label"] == testo) {
                return h["position"]["character"].get<int>();
            }
        }
        return -1;
    };
    // "velocita,      50,    83": the cell after the 50 (byte 17), what is
    // kept after the 83 (byte 24).
    EXPECT_EQ(detto(12, "cella 1"), 17) << suggeriti.dump();
    EXPECT_EQ(detto(12, "tenuto 85"), 24) << suggeriti.dump();
    // "velocita,   0,    30": 30 km/h is kept as it is written, no hint of a value.
    EXPECT_EQ(detto(11, "cella 0"), 13) << suggeriti.dump();
    // No "tenuto" hint anywhere on that row, since the value is kept as written.
    for (const json& h : suggeriti) {
        EXPECT_FALSE(h["position"]["line"] == 10 && h["label"].get<std::string>().starts_with("tenuto"));
    }
    // Only the presence of the zone hint is checked, not where it stands.
    EXPECT_GT(detto(15, "zona 1150-1450 m"), 0) << suggeriti.dump();
    // The signal at 1850 m stands on cell 1850 / 50 + 1.
    EXPECT_GT(detto(38, "cella 38"), 0) << suggeriti.dump();
}

TEST_F(ServerLsp, DefinitionOnAPositionGoesToTheLinesThatCausedTheCodeChangesAndApproachMarkAroundItsCell) {
    Sessione s;
    s.apri(linea, scenario.linea);
    s.apri(treno, scenario.treno);
    // Asks at character 12, inside the position field.
    const auto chiedi = [&](const std::string& uri, int riga) {
        return s.richiedi("textDocument/definition",
                          {{"textDocument", {{"uri", uri}}}, {"position", {{"line", riga - 1}, {"character", 12}}}});
    };
    // The slowdown of line 36 (2000 m) asks for code 180; the pass lays it on
    // cell 36, two before the signal of line 38 (1850 m, cell 38), whose own
    // approach marks go from cell 36 back.
    const int segnale = chiedi(treno, 38);
    // The slowdown's own position lands on cell 2000 / 50 + 1 = 41, where
    // no other line put anything.
    const int rallentamento = chiedi(treno, 36);
    const int stazione = chiedi(treno, 15);
    const int della_linea = chiedi(linea, 29);
    s.esegui();
    const json luoghi = s.risposta(segnale)["result"];
    ASSERT_EQ(luoghi.size(), 1u) << luoghi.dump();
    EXPECT_EQ(luoghi[0]["uri"], treno);
    EXPECT_EQ(luoghi[0]["range"]["start"]["line"], 35);
    // "rallentamento,    2000,    60,  350, 1,  1,  60" is 47 characters.
    EXPECT_EQ(luoghi[0]["range"]["end"]["character"], 47);
    // Lines whose cells no other line acted on answer with an empty list, not with themselves.
    for (const int vuota : {rallentamento, stazione, della_linea}) {
        EXPECT_EQ(s.risposta(vuota)["result"], json::array()) << s.risposta(vuota).dump();
    }
}

}  // namespace
}  // namespace scenario
