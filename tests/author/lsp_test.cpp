/*
 * Drives the language server end to end and checks what it answers. Sessione queues LSP messages
 * framed with Content-Length in one string, always starting with initialize and initialized. Its
 * esegui runs lsp::servi over that string as input and parses every framed message from the
 * output. Lookups then find the answer to a request id, the last diagnostics for a URI, or how
 * often they were published. Most tests open line and train texts from the scenario descriptions,
 * change a field with sostituisci and compare the diagnostics as short strings built by in_breve.
 * Other tests call lsp::Server, lsp::leggi_messaggio and the URI and byte helpers directly.
 */
#include "author/lsp_server.h"
#include "author/lsp_text.h"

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
    // Every session opens with the handshake, so initialize always takes id 1 and the caller's
    // first request takes id 2.
    Sessione() { richiedi("initialize", {{"capabilities", json::object()}}); notifica("initialized", json::object()); }

    // Appended with no framing, so a test can send broken headers or bodies that messaggio could
    // not produce.
    void grezzo(std::string_view byte) { ingresso_ += byte; }
    void messaggio(const json& corpo) {
        const std::string testo = corpo.dump();
        // The length counts the bytes of the dumped UTF-8 text, not its characters, and the blank
        // CR LF line ends the header. For example, "{}" becomes "Content-Length: 2\r\n\r\n{}".
        ingresso_ += "Content-Length: " + std::to_string(testo.size()) + "\r\n\r\n" + testo;
    }
    int richiedi(const std::string& metodo, const json& parametri) {
        // Ids increase by one from the last one used, and the id is returned so that risposta can
        // later find the matching answer.
        messaggio({{"jsonrpc", "2.0"}, {"id", ++ultimo_id_}, {"method", metodo}, {"params", parametri}});
        return ultimo_id_;
    }
    void notifica(const std::string& metodo, const json& parametri) {
        // With no id this is a notification, so the server is expected to send no answer to it.
        messaggio({{"jsonrpc", "2.0"}, {"method", metodo}, {"params", parametri}});
    }
    void apri(const std::string& uri, std::string_view testo, int versione = 1) {
        // The version defaults to 1, and the text is sent exactly as given, including its CR LF
        // line ends.
        notifica("textDocument/didOpen",
                 {{"textDocument", {{"uri", uri}, {"languageId", "scenario"}, {"version", versione}, {"text", testo}}}});
    }
    void cambia(const std::string& uri, std::string_view testo, int versione) {
        // A whole-document change: the single content change has text but no range, so it replaces
        // everything.
        notifica("textDocument/didChange",
                 {{"textDocument", {{"uri", uri}, {"version", versione}}}, {"contentChanges", {{{"text", testo}}}}});
    }
    void chiudi(const std::string& uri) { notifica("textDocument/didClose", {{"textDocument", {{"uri", uri}}}}); }

    // Runs the server over everything written, with shutdown and exit at the
    // end when asked; returns its status.
    int esegui(bool con_uscita = true) {
        // Passing false lets a test send its own exit without a shutdown before it.
        if (con_uscita) {
            richiedi("shutdown", nullptr);
            notifica("exit", nullptr);
        }
        // All input exists before the server starts, so every queued change is already waiting
        // when the server reads the first one.
        std::istringstream in(ingresso_);
        std::ostringstream out;
        const int stato = lsp::servi(in, out);
        std::istringstream risposte(out.str());
        // Reads until the output stream is exhausted. Anything that is not a well-formed message
        // fails the test and shows the reason the reader gave.
        for (auto arrivo = lsp::leggi_messaggio(risposte); arrivo.tipo != lsp::Arrivo::Tipo::fine;
             arrivo = lsp::leggi_messaggio(risposte)) {
            EXPECT_EQ(arrivo.tipo, lsp::Arrivo::Tipo::messaggio) << arrivo.perche;
            ricevuti_.push_back(arrivo.corpo);
        }
        return stato;
    }

    const std::vector<json>& ricevuti() const { return ricevuti_; }
    // Returns the first message whose id equals the given one. Notifications have no id, and error
    // answers with a null id never match an integer.
    json risposta(int id) const {
        for (const json& m : ricevuti_) {
            if (m.contains("id") && m["id"] == id) {
                return m;
            }
        }
        // The failure is recorded and null is returned, so the test can go on and report its other
        // checks.
        ADD_FAILURE() << "no answer to request " << id;
        return nullptr;
    }
    // The diagnostics last published for a document.
    json diagnostiche(const std::string& uri) const {
        // Each publication overwrites the previous one, so the last publication for the URI wins.
        // An empty array still counts as published.
        json ultime;
        for (const json& m : ricevuti_) {
            if (m.value("method", "") == "textDocument/publishDiagnostics" && m["params"]["uri"] == uri) {
                ultime = m["params"]["diagnostics"];
            }
        }
        EXPECT_FALSE(ultime.is_null()) << "no diagnostics for " << uri;
        return ultime;
    }
    // Counts publications for the URI, empty ones included, so a test can check that repeated
    // changes were merged.
    int pubblicate(const std::string& uri) const {
        int n = 0;
        for (const json& m : ricevuti_) {
            // The bool comparison adds 0 or 1 to the count.
            n += m.value("method", "") == "textDocument/publishDiagnostics" && m["params"]["uri"] == uri;
        }
        return n;
    }

private:
    // Every framed message queued so far, in sending order.
    std::string ingresso_;
    // Filled only by esegui, in the order the server wrote the messages.
    std::vector<json> ricevuti_;
    // Starts at 0, so the constructor's initialize gets id 1.
    int ultimo_id_ = 0;
};

// "file:///tmp/x", or "file:///C:/x" for a Windows path.
std::string uri_di(const std::filesystem::path& percorso) {
    // generic_string uses forward slashes on every platform.
    const std::string generico = percorso.generic_string();
    return (generico.starts_with("/") ? "file://" : "file:///") + generico;
}

// The errors and warnings as "LINE:COLUMN:CODE:SEVERITY" (from 1; the
// column where the range starts, "-" for no code), to compare whole; the
// notes that follow errors are left out.
std::vector<std::string> in_breve(const json& diagnostiche) {
    std::vector<std::string> righe;
    for (const json& d : diagnostiche) {
        // LSP severity 1 is an error and 2 a warning. Anything above 2, such as the notes, is
        // skipped.
        if (d["severity"].get<int>() > 2) {
            continue;
        }
        righe.push_back(std::to_string(d["range"]["start"]["line"].get<int>() + 1) + ":" +
                        std::to_string(d["range"]["start"]["character"].get<int>() + 1) + ":" +
                        (d.contains("code") ? d["code"].dump() : "-") + ":" + d["severity"].dump());
    }
    return righe;
}

// The message of the first diagnostic, cut to `attesa`'s length.
std::string inizio_del_primo(const json& diagnostiche, std::string_view attesa) {
    // Only a prefix of the message is compared, so text after it may change freely. With no
    // diagnostics it returns "", and the comparison fails instead of indexing an empty array.
    return diagnostiche.empty() ? "" : diagnostiche[0]["message"].get<std::string>().substr(0, attesa.size());
}

std::string sostituisci(std::string testo, std::string_view vecchio, std::string_view nuovo) {
    // Only the first occurrence is replaced. A pattern that is absent fails the test and the
    // failure names the pattern.
    const std::size_t dove = testo.find(vecchio);
    EXPECT_NE(dove, std::string::npos) << vecchio;
    return testo.replace(dove, vecchio.size(), nuovo);
}

struct Coppia {
    std::string linea;
    std::string treno;
};

// Each test gets a fresh temporary folder. linea and treno are URIs of one line's pair of files in
// that folder. The files exist on disk only when a test writes them with test::scrivi; otherwise
// the texts reach the server only through didOpen.
class ServerLsp : public ::testing::Test {
protected:
    test::CartellaTemporanea cartella;
    test::Descrizioni scenario = test::descrizioni_scenario();
    std::string linea = uri_di(cartella / "Orvalla_linea.txt");
    std::string treno = uri_di(cartella / "Orvalla_54-.txt");
};

// A session with nothing but the handshake and the shutdown. Its answers have ids 1 and 2.
TEST_F(ServerLsp, StartsAndEndsAsTheProtocolSays) {
    Sessione s;
    const int stato = s.esegui();
    EXPECT_EQ(stato, 0);
    const json inizio = s.risposta(1)["result"];
    // A textDocumentSync change of 1 means full-document sync, which matches how cambia sends
    // changes.
    EXPECT_EQ(inizio["capabilities"]["textDocumentSync"]["change"], 1);
    EXPECT_TRUE(inizio["capabilities"]["hoverProvider"].get<bool>());
    EXPECT_EQ(inizio["serverInfo"]["name"], "scenario-tool");
    // The shutdown answer carries a null result, not an error.
    EXPECT_TRUE(s.risposta(2)["result"].is_null());

    Sessione senza_shutdown;
    senza_shutdown.notifica("exit", nullptr);
    // An exit with no shutdown before it makes the server return status 1.
    EXPECT_EQ(senza_shutdown.esegui(false), 1);
}

TEST_F(ServerLsp, PublishesTheCompilersErrorsOnTheirLinesForBothFilesOfThePair) {
    Sessione s;
    s.apri(linea, scenario.linea);
    // Moves a station off the 50 m grid. The line text stays valid, so any error must come from
    // the train.
    s.apri(treno, sostituisci(scenario.treno, "stazione,    1300,", "stazione,    1325,"));
    s.esegui();
    // The error stands at the position field, "1325", column 14 of line 15.
    EXPECT_EQ(in_breve(s.diagnostiche(treno)), std::vector<std::string>{"15:14:8:1"});
    const std::string attesa = "errore 8: posizione della stazione non multipla di 50 (posizione 1325 m)";
    EXPECT_EQ(inizio_del_primo(s.diagnostiche(treno), attesa), attesa);
    const json d = s.diagnostiche(treno)[0];
    EXPECT_EQ(d["range"]["end"]["character"], 82);  // to the end of the line, without its CR LF
    // The note on where the reading stopped follows it, on the same line.
    ASSERT_EQ(s.diagnostiche(treno).size(), 2u);
    EXPECT_EQ(s.diagnostiche(treno)[1]["severity"], 3);
    EXPECT_EQ(s.diagnostiche(treno)[1]["range"]["start"]["line"], 14);
    // The partner file still gets a publication, as an empty array, so its earlier marks would be
    // cleared.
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
    // Version 2 replaces the whole line text. Only that version's diagnostics are checked, so the
    // server must compile again after the change.
    s.cambia(linea, sostituisci(scenario.linea, "cartello_indicatore,  900,", "cartello_indicatore,  500,"), 2);
    s.esegui();
    // The signboard lands where the indicator boards stand: line 29 of the line file.
    EXPECT_EQ(in_breve(s.diagnostiche(linea)), std::vector<std::string>{"29:23:6:1"});
    const std::string attesa = "errore 6: cartello indicatore su una cella gia' occupata (posizione 500 m)";
    EXPECT_EQ(inizio_del_primo(s.diagnostiche(linea), attesa), attesa);
    // The train is checked against the changed line and stays free of errors itself.
    EXPECT_EQ(s.diagnostiche(treno), json::array());
}

TEST_F(ServerLsp, ChecksATrainAgainstItsLineOnDiskAndReadsNothingElse) {
    // Only the train is opened, so the line file must be found on disk next to it by its name.
    test::scrivi(cartella / "Orvalla_linea.txt", scenario.linea);
    // This file would produce errors if the server read it. The expected diagnostics hold only the
    // train's own signal error.
    test::scrivi(cartella / "Orvalla_55-.txt", "non una descrizione\r\n");  // another train of the line, not open
    // The entry count is taken before the server runs, so any file it created would change the
    // count.
    const auto prima = std::distance(std::filesystem::directory_iterator(cartella.percorso()), {});
    Sessione s;
    s.apri(treno, sostituisci(scenario.treno, "segnale,    3400,", "segnale,    1850,"));
    s.esegui();
    EXPECT_EQ(in_breve(s.diagnostiche(treno)), std::vector<std::string>{"39:13:16:1"});
    const std::string attesa = "errore 16: segnale su una cella gia' occupata (posizione 1850 m)";
    EXPECT_EQ(inizio_del_primo(s.diagnostiche(treno), attesa), attesa);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(cartella.percorso()), {}), prima);
}

TEST_F(ServerLsp, AFileWithoutItsPartnerIsCheckedAloneAndSaysWhichIsMissing) {
    Sessione s;
    // Sets the first value of the repeat-signals field to 75, which is not a multiple of 50. The
    // line has no open train, so it is checked on its own.
    s.apri(linea, sostituisci(scenario.linea, "ripetizione segnali 4 codici,    0    ,0",
                              "ripetizione segnali 4 codici,    75    ,0"));
    // A train whose name prefix matches no line, so it is checked alone with the warning shown
    // below.
    s.apri(uri_di(cartella / "Altra_3-.txt"), scenario.treno);
    // A name matching neither pattern still gets exactly one publication with one entry.
    s.apri(uri_di(cartella / "appunti.txt"), "segnale, 1, 2\r\n");
    s.esegui();
    // The error comes first, then the coded-less warning at the first character.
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

TEST_F(ServerLsp, ATrainWithoutItsLineIsStillReadAndJudgedOnItsOwnFields) {
    // One row per case: a name for the trace, the replacements to make in order, and the short
    // diagnostics expected.
    struct Caso {
        const char* nome;
        std::vector<std::pair<std::string, std::string>> cambi;
        std::vector<std::string> attesi;
    };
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
    // Each case uses a fresh session, so no state from an earlier case can affect it. SCOPED_TRACE
    // tags every failure with the case name.
    for (const Caso& caso : casi) {
        SCOPED_TRACE(caso.nome);
        std::string testo = scenario.treno;
        for (const auto& [vecchio, nuovo] : caso.cambi) {
            testo = sostituisci(testo, vecchio, nuovo);
        }
        Sessione s;
        // With no line for this name, every expected list ends with the "1:1:-:2" warning that the
        // line is missing.
        s.apri(solo, testo);
        s.esegui();
        EXPECT_EQ(in_breve(s.diagnostiche(solo)), caso.attesi);
    }
}

TEST_F(ServerLsp, ATrainWhoseLineOnDiskStopsTheReadingIsToldItWasNotRead) {
    // The curve's length does not fit in 32 bits: the reading of the line
    // fails at its field, line 11 column 18, and the train is never read.
    test::scrivi(cartella / "Orvalla_linea.txt",
                 sostituisci(scenario.linea, "curvad1,  2000,  3000", "curvad1,  2000,  99999999999"));
    Sessione s;
    s.apri(treno, scenario.treno);
    s.esegui();
    const json diagnostiche = s.diagnostiche(treno);
    // ASSERT, because the next step indexes the first diagnostic.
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
    // The same broken line, this time opened in the editor instead of read from disk.
    aperta.apri(linea, sostituisci(scenario.linea, "curvad1,  2000,  3000", "curvad1,  2000,  99999999999"));
    aperta.apri(treno, scenario.treno);
    aperta.esegui();
    EXPECT_EQ(in_breve(aperta.diagnostiche(linea)), std::vector<std::string>{"11:18:25:1"});
    // The train gets an empty array rather than the "not read" error.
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
    // With the line read from disk, the train's own warning comes first and the error about the
    // stopped line reading comes second.
    Sessione chiusa;
    chiusa.apri(treno, treno_sbagliato);
    chiusa.esegui();
    EXPECT_EQ(in_breve(chiusa.diagnostiche(treno)),
              (std::vector<std::string>{"38:1:\"parola-chiave-sconosciuta\":2", "1:1:-:1"}));
}

TEST_F(ServerLsp, TwoPairsThroughOneServerInEitherOrderEachGetTheirOwnDiagnostics) {
    const std::string altra_linea = uri_di(cartella / "Breve_linea.txt");
    const std::string altro_treno = uri_di(cartella / "Breve_7-.txt");
    const std::string breve = test::testo({"[generale]", "lunghezza percorso,  1000", "[curve]", "[fine]"});
    const std::string treno_breve =
        test::testo({"[generale]", "stazione,  1025, 26, 200, 0,0,0, 0,0,0, 0,0,0, 0, 0,0,0, A", "[fine]"});
    // Both opening orders run, so pairing must depend on file names and not on which file arrived
    // first.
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
        // The short pair's error stays on its own train and does not leak into the scenario's
        // files.
        EXPECT_EQ(in_breve(s.diagnostiche(altro_treno)), std::vector<std::string>{"2:12:8:1"});
        EXPECT_EQ(s.diagnostiche(altra_linea), json::array());
    }
}

TEST_F(ServerLsp, AnswersWhatCannotBeServedWithTheProtocolsErrorsAndGoesOn) {
    Sessione s;
    // A header whose length is not a number. This input and the next each get a parse error -32700
    // with a null id.
    s.grezzo("Content-Length: tanti\r\n\r\n");
    s.grezzo("Content-Length: 9\r\n\r\n{non json");
    // Valid JSON that is not an object gets -32600, an invalid request, also with a null id.
    s.messaggio(json::array({1, 2}));
    const int sconosciuto = s.richiedi("textDocument/formatting", json::object());
    // An unknown notification gets no answer at all, because it has no id to answer.
    s.notifica("workspace/unaNotiziaQualsiasi", json::object());
    // Hover with no position is answered with -32602, invalid params.
    const int senza_posizione = s.richiedi("textDocument/hover", {{"textDocument", {{"uri", treno}}}});
    s.apri(treno, scenario.treno);
    // A position whose line is a string, and which has no character, also gets -32602.
    const int a_meta = s.richiedi("textDocument/hover", {{"textDocument", {{"uri", treno}}}, {"position", {{"line", "due"}}}});
    s.chiudi(treno);
    // Closing again a document that is not open is not an error answer. It produces the one
    // window/logMessage counted at the end.
    s.chiudi(treno);
    // After the close the document is unknown, so the symbol request gets -32602.
    const int dopo = s.richiedi("textDocument/documentSymbol", {{"textDocument", {{"uri", treno}}}});
    // In spite of all the bad input the server reaches the shutdown and exit, and returns 0.
    EXPECT_EQ(s.esegui(), 0);

    std::vector<int> errori_senza_id;
    for (const json& m : s.ricevuti()) {
        if (m.contains("error") && m["id"].is_null()) {
            errori_senza_id.push_back(m["error"]["code"]);
        }
    }
    // The order follows the input: two parse errors, then the invalid request.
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
    // The server is driven without streams. Its callback frames each outgoing message into out, so
    // leggi_messaggio can read them back.
    lsp::Server server([&out](const json& m) { lsp::scrivi_messaggio(out, m); });
    const auto richiesta = [&](int id, const std::string& metodo) {
        // The Arrivo is built by hand: a message type, a body with no params, and an empty reason.
        server.ricevi({lsp::Arrivo::Tipo::messaggio, {{"jsonrpc", "2.0"}, {"id", id}, {"method", metodo}}, {}});
    };
    // Before initialize the request gets -32002, the LSP code for a server that is not
    // initialized. After shutdown a request gets -32600.
    richiesta(1, "textDocument/hover");
    richiesta(2, "initialize");
    richiesta(3, "shutdown");
    richiesta(4, "textDocument/hover");
    std::istringstream risposte(out.str());
    std::vector<json> codici;
    // Exactly four messages are read, one answer per request in sending order.
    for (int i = 0; i < 4; ++i) {
        const json m = lsp::leggi_messaggio(risposte).corpo;
        codici.push_back(m.contains("error") ? m["error"]["code"] : json("ok"));
    }
    EXPECT_EQ(codici, (std::vector<json>{-32002, "ok", "ok", -32600}));
}

TEST(MessaggiLsp, ABodyAboveTheLimitIsPassedOverAndTheNextIsRead) {
    const std::string grande = R"({"a": "0123456789"})";
    // The first body is 19 bytes, so with a limit of 10 it is too large. The second message uses a
    // lowercase header name and an extra Content-Type header, and its 2-byte body fits under the
    // limit.
    std::istringstream in("Content-Length: " + std::to_string(grande.size()) + "\r\n\r\n" + grande +
                          "content-length: 2\r\nContent-Type: application/vscode-jsonrpc; charset=utf-8\r\n\r\n{}");
    // The oversized body is skipped whole, so the next read starts at the following header and not
    // in the middle of the skipped body.
    EXPECT_EQ(lsp::leggi_messaggio(in, 10).tipo, lsp::Arrivo::Tipo::troppo_grande);
    const lsp::Arrivo dopo = lsp::leggi_messaggio(in, 10);
    EXPECT_EQ(dopo.tipo, lsp::Arrivo::Tipo::messaggio);
    EXPECT_EQ(dopo.corpo, json::object());
    EXPECT_EQ(lsp::leggi_messaggio(in, 10).tipo, lsp::Arrivo::Tipo::fine);
}

TEST_F(ServerLsp, ATenMegabyteDocumentAndABurstOfAThousandChangesAreAnswered) {
    Sessione s;
    s.apri(linea, scenario.linea);
    std::string grande = scenario.treno;
    // Each added line is 1002 bytes, 1000 'x' and CR LF, appended until the text reaches 10 MiB.
    // Each such line draws a warning.
    while (grande.size() < 10 * 1024 * 1024) {
        grande += std::string(1000, 'x') + "\r\n";
    }
    s.apri(treno, grande);
    // Queued right after the large document, so its answer shows that requests are still served
    // after the large text is compiled.
    const int dopo_il_grande = s.richiedi("textDocument/documentSymbol", {{"textDocument", {{"uri", treno}}}});
    for (int v = 2; v <= 1001; ++v) {
        // Even versions keep the station at 1300 m and odd ones move it to 1325 m. For example, v
        // = 1001 gives 1300 + 25 = 1325, so the last text holds the off-grid error.
        const std::string posizione = std::to_string(1300 + (v % 2 == 0 ? 0 : 25));
        s.cambia(treno, sostituisci(scenario.treno, "stazione,    1300,", "stazione,    " + posizione + ","), v);
    }
    const int dopo_le_modifiche = s.richiedi("textDocument/documentSymbol", {{"textDocument", {{"uri", treno}}}});
    // Only esegui is timed. The duration is printed and not checked.
    const auto inizio = std::chrono::steady_clock::now();
    EXPECT_EQ(s.esegui(), 0);
    const auto durata = std::chrono::steady_clock::now() - inizio;

    EXPECT_TRUE(s.risposta(dopo_il_grande)["result"].is_array());
    // Each of the 10 MB's ten thousand lines is a warning: a thousand are shown, and one
    // note says how many more there are.
    json del_grande;
    // The first publication for the train is the one for the large text, because every later one
    // follows a change.
    for (const json& m : s.ricevuti()) {
        if (del_grande.is_null() && m.value("method", "") == "textDocument/publishDiagnostics" &&
            m["params"]["uri"] == treno) {
            del_grande = m["params"]["diagnostics"];
        }
    }
    // 1001 is the 1000 diagnostics shown plus the one note.
    ASSERT_EQ(del_grande.size(), 1001u);
    EXPECT_EQ(del_grande.back()["message"].get<std::string>().substr(0, 6), "altri ");
    EXPECT_TRUE(s.risposta(dopo_le_modifiche)["result"].is_array());
    // The last change (1001, an odd one) moved VALCHIARA' to 1325 m; the
    // changes already waiting were compiled once, after the last of them.
    EXPECT_EQ(in_breve(s.diagnostiche(treno)), std::vector<std::string>{"15:14:8:1"});
    // A thousand changes give at most three publications, so the waiting changes must have been
    // merged.
    EXPECT_LE(s.pubblicate(treno), 3);
    std::cout << "10 MB document and 1000 changes served in "
              << std::chrono::duration_cast<std::chrono::milliseconds>(durata).count() << " ms\n";
}

// ---- hover, completion, outline ---------------------------------------------------

TEST_F(ServerLsp, HoverTellsTheLineInWordsAndTheCellsItLandedOnInTheCompiledModel) {
    Sessione s;
    s.apri(linea, scenario.linea);
    s.apri(treno, scenario.treno);
    // riga is 1-based, as in the file, and the request sends it minus one. Character 3 falls
    // inside the keyword.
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
    // The hover text is read as the string in contents.value, and each check searches it for one
    // expected piece.
    const auto testo = [&](int id) { return s.risposta(id)["result"]["contents"]["value"].get<std::string>(); };

    const std::string del_segnale = testo(segnale);
    for (const std::string atteso :
         {"**segnale**", "| posizione | 1850 m |", "| s1 | 4 |", "| tempo | 0 |",
          "- cella 38: segnale s1/d1 4/2 sx/dx 2/2\n",
          "- cella 36, prima del segnale: cambio di codice 180, chiesto dalla riga 36\n",
          "- preavviso sulle celle 36, 34, 32, 30\n"}) {
        EXPECT_NE(del_segnale.find(atteso), std::string::npos) << atteso << "\nin\n" << del_segnale;
    }
    // The hover range points back at the signal's line, zero-based 37.
    EXPECT_EQ(s.risposta(segnale)["result"]["range"]["start"]["line"], 37);
    const std::string della_stazione = testo(stazione);
    for (const std::string atteso : {"| nome | VALCHIARA' |", "| opzione2 | 160 |", "| lunghezza della zona | 300 m |",
                                     "- voce 2 della tabella: zona da 1150 a 1450 m\n"}) {
        EXPECT_NE(della_stazione.find(atteso), std::string::npos) << atteso << "\nin\n" << della_stazione;
    }
    EXPECT_NE(testo(cartello).find("- cella 19: cartello della voce 80: (PONTE SUL TORBIO)\n"), std::string::npos)
        << testo(cartello);
    EXPECT_NE(testo(sezione).find("**[rallentamenti]**: intestazione di sezione"), std::string::npos);
    EXPECT_NE(testo(lunghezza).find("- celle da 0 a 590\n"), std::string::npos) << testo(lunghezza);
}

TEST_F(ServerLsp, HoverTellsTheCellsAProfileLineFilledAndThePlanACurveTurns) {
    // Line 587 is the last cell a profile reaches on the 22500 m line (N = 590):
    // the values in force at the end are carried to the cells before the last three.
    struct Caso {
        // Whether the position is in the train file or in the line file.
        bool nel_treno;
        int riga;
        std::string atteso;
    };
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
    for (const Caso& caso : casi) {
        // Both URIs refer to fixture members, so the reference stays valid for the whole loop.
        const std::string& uri = caso.nel_treno ? treno : linea;
        // Character 2 lies within the keyword of each line tested.
        richieste.push_back(s.richiedi("textDocument/hover", {{"textDocument", {{"uri", uri}}},
                                                              {"position", {{"line", caso.riga - 1}, {"character", 2}}}}));
    }
    s.esegui();
    for (std::size_t i = 0; i < std::size(casi); ++i) {
        const std::string testo = s.risposta(richieste[i])["result"]["contents"]["value"];
        // Each expected piece must follow directly after the heading for the last compilation.
        EXPECT_NE(testo.find("\nNell'ultima compilazione:\n" + casi[i].atteso), std::string::npos)
            << casi[i].atteso << "in\n" << testo;
    }

    // The station at 1325 m stops the reading at line 15 of the train: the
    // limit of line 12 would only be laid when the next speed line or the
    // end is read. A curve length too long for 32 bits stops the reading at
    // line 11 of the line: the next curve lays no metre.
    const auto spiega_fermata = [&](const std::string& testo_linea, const std::string& testo_treno,
                                    const std::string& uri, int riga) {
        // A fresh session per call, so each broken pair is compiled on its own.
        Sessione fermata;
        fermata.apri(linea, testo_linea);
        fermata.apri(treno, testo_treno);
        const int id = fermata.richiedi("textDocument/hover", {{"textDocument", {{"uri", uri}}},
                                                               {"position", {{"line", riga - 1}, {"character", 2}}}});
        fermata.esegui();
        return fermata.risposta(id)["result"]["contents"]["value"].get<std::string>();
    };
    // The hover is on the speed line before the station whose off-grid position stops the reading.
    const std::string velocita = spiega_fermata(
        scenario.linea, sostituisci(scenario.treno, "stazione,    1300,", "stazione,    1325,"), treno, 12);
    EXPECT_NE(velocita.find("- nessuna cella ha preso questo valore: la cella 1, da cui partirebbe, tiene 0, "
                            "cioe' limite 0 km/h\n"),
              std::string::npos)
        << velocita;
    const std::string curva = spiega_fermata(
        sostituisci(scenario.linea, "curvad1,  2000,  3000", "curvad1,  2000,  99999999999"), scenario.treno,
        linea, 12);
    EXPECT_NE(curva.find("- il piano dell'ultima compilazione non ha metri curvati da questa riga\n"),
              std::string::npos)
        << curva;
}

TEST_F(ServerLsp, CompletionOffersTheKeywordsOfThePartOfTheFileUnderTheCursor) {
    Sessione s;
    // A line text whose second line is an unfinished "lun", with an empty line inside [curve].
    const std::string linea_nuova = "[generale]\r\nlun\r\n[curve]\r\n\r\n[fine]\r\n";
    s.apri(linea, linea_nuova);
    // The train text starts with a line before any section, then "seg" under [generale], then a
    // signal with one value.
    s.apri(treno, "prima\r\n[generale]\r\nseg\r\nsegnale, 18\r\n[fine]\r\n");
    const auto completa = [&](const std::string& uri, int riga, int carattere) {
        return s.richiedi("textDocument/completion", {{"textDocument", {{"uri", uri}}},
                                                      {"position", {{"line", riga}, {"character", carattere}}}});
    };
    // Positions are zero-based. (1, 3) is just after "lun", and (3, 0) is the empty line under
    // [curve].
    const int generale = completa(linea, 1, 3);
    const int caratteristiche = completa(linea, 3, 0);
    // Before any section header, the only item offered is the first header.
    const int prima = completa(treno, 0, 2);
    const int treno_ = completa(treno, 2, 3);
    // Character 10 is after the comma of "segnale, 18", where no keyword can go, so the list is
    // empty.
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
            // The snippet numbers each field placeholder in order. insertTextFormat 2 is the LSP
            // code for a snippet.
            EXPECT_EQ(voce["textEdit"]["newText"],
                      "segnale, ${1:posizione}, ${2:sx}, ${3:s1}, ${4:s2}, ${5:s3}, ${6:rapp}, ${7:dx}, ${8:d1}, "
                      "${9:d2}, ${10:d3}, ${11:tempo}");
            EXPECT_EQ(voce["insertTextFormat"], 2);
            // The edit ends at character 3, so it replaces the "seg" already typed.
            EXPECT_EQ(voce["textEdit"]["range"]["end"]["character"], 3);
            // Returning ends the test once the item is found, so reaching the failure below means
            // it was missing.
            return;
        }
    }
    ADD_FAILURE() << "no segnale among " << nel_treno.dump();
}

TEST_F(ServerLsp, TheOutlineHoldsTheSectionsWithTheirStationsSignalsAndSlowdowns) {
    Sessione s;
    s.apri(treno, scenario.treno);
    // Only the train is opened, so the outline comes from its own text alone.
    const int schema = s.richiedi("textDocument/documentSymbol", {{"textDocument", {{"uri", treno}}}});
    s.esegui();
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
    const json valchiara = sezioni[3]["children"][1];
    EXPECT_EQ(valchiara["name"], "VALCHIARA'");
    EXPECT_EQ(valchiara["detail"], "stazione a 1300 m");
    EXPECT_EQ(valchiara["range"]["start"]["line"], 14);
    EXPECT_EQ(sezioni[4]["children"][0]["name"], "rallentamento 2000 m");
    EXPECT_EQ(sezioni[4]["children"][0]["detail"], "60 km/h per 350 m");
    EXPECT_EQ(sezioni[3]["range"]["end"]["line"], 33);  // up to the line before [rallentamenti]
}

TEST(TestoLsp, UrisBecomePathsAndTheEditorsTextBecomesTheDescriptionsBytes) {
    const std::pair<std::string, std::string> percorsi[] = {
        {"file:///tmp/a%20b/X_linea.txt", "/tmp/a b/X_linea.txt"},
        {"file:///c%3A/Users/X_7-.txt", "c:/Users/X_7-.txt"},
        {"file:///C:/Users/X_7-.txt", "C:/Users/X_7-.txt"},
        {"file://server/share/X_linea.txt", "/share/X_linea.txt"},
        {"untitled:Untitled-1", "untitled:Untitled-1"},
    };
    for (const auto& [uri, percorso] : percorsi) {
        EXPECT_EQ(lsp::percorso_da_uri(uri), percorso) << uri;
    }
    // U+00E0 is one byte; U+20AC has none in Latin-1; U+1F600 counts as two
    // units in the editor, so it stands for two bytes.
    EXPECT_EQ(lsp::in_byte("VALCHIARA'"), "VALCHIARA'");
    // Each editor unit with no Latin-1 byte becomes one '?', so the euro sign gives one and the
    // emoji gives two.
    EXPECT_EQ(lsp::in_byte("Citt\xC3\xA0 \xE2\x82\xAC \xF0\x9F\x98\x80 ok"), "Citt\xE0 ? ?? ok");
}

TEST_F(ServerLsp, AChangedRangeIsAppliedWhereTheEditorCountsIt) {
    Sessione s;
    s.apri(linea, scenario.linea);
    // A character the editor counts as two units before the range: the
    // keyword field still holds "stazione", and "1300" stands at units 15 to 19.
    s.apri(treno, sostituisci(scenario.treno, "stazione,    1300,", "\xF0\x9F\x98\x80stazione,    1300,"));
    s.notifica("textDocument/didChange",
               {{"textDocument", {{"uri", treno}, {"version", 2}}},
                {"contentChanges",
                 {{{"range", {{"start", {{"line", 14}, {"character", 17}}}, {"end", {{"line", 14}, {"character", 19}}}}},
                   {"text", "25"}}}}});
    s.esegui();
    // "1325" starts at unit 15 of the editor: the character before the keyword counts two.
    EXPECT_EQ(in_breve(s.diagnostiche(treno)), std::vector<std::string>{"15:16:8:1"});
}

}  // namespace
}  // namespace scenario
