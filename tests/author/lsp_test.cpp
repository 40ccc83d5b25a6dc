#include "author/lsp_server.h"

#include <gtest/gtest.h>

#include <chrono>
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
    Sessione() { richiedi("initialize", {{"capabilities", json::object()}}); notifica("initialized", json::object()); }

    void grezzo(std::string_view byte) { ingresso_ += byte; }
    void messaggio(const json& corpo) {
        const std::string testo = corpo.dump();
        ingresso_ += "Content-Length: " + std::to_string(testo.size()) + "\r\n\r\n" + testo;
    }
    int richiedi(const std::string& metodo, const json& parametri) {
        messaggio({{"jsonrpc", "2.0"}, {"id", ++ultimo_id_}, {"method", metodo}, {"params", parametri}});
        return ultimo_id_;
    }
    void notifica(const std::string& metodo, const json& parametri) {
        messaggio({{"jsonrpc", "2.0"}, {"method", metodo}, {"params", parametri}});
    }
    void apri(const std::string& uri, std::string_view testo, int versione = 1) {
        notifica("textDocument/didOpen",
                 {{"textDocument", {{"uri", uri}, {"languageId", "scenario"}, {"version", versione}, {"text", testo}}}});
    }
    void cambia(const std::string& uri, std::string_view testo, int versione) {
        notifica("textDocument/didChange",
                 {{"textDocument", {{"uri", uri}, {"version", versione}}}, {"contentChanges", {{{"text", testo}}}}});
    }
    void chiudi(const std::string& uri) { notifica("textDocument/didClose", {{"textDocument", {{"uri", uri}}}}); }

    // Runs the server over everything written, with shutdown and exit at the
    // end when asked; returns its status.
    int esegui(bool con_uscita = true) {
        if (con_uscita) {
            richiedi("shutdown", nullptr);
            notifica("exit", nullptr);
        }
        std::istringstream in(ingresso_);
        std::ostringstream out;
        const int stato = lsp::servi(in, out);
        std::istringstream risposte(out.str());
        for (auto arrivo = lsp::leggi_messaggio(risposte); arrivo.tipo != lsp::Arrivo::Tipo::fine;
             arrivo = lsp::leggi_messaggio(risposte)) {
            EXPECT_EQ(arrivo.tipo, lsp::Arrivo::Tipo::messaggio) << arrivo.perche;
            ricevuti_.push_back(arrivo.corpo);
        }
        return stato;
    }

    const std::vector<json>& ricevuti() const { return ricevuti_; }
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
            n += m.value("method", "") == "textDocument/publishDiagnostics" && m["params"]["uri"] == uri;
        }
        return n;
    }

private:
    std::string ingresso_;
    std::vector<json> ricevuti_;
    int ultimo_id_ = 0;
};

std::string uri_di(const std::filesystem::path& percorso) {
    return "file://" + percorso.generic_string();
}

// The diagnostics as "LINE:CODE:MESSAGE" (lines from 1), to compare whole.
std::vector<std::string> in_breve(const json& diagnostiche) {
    std::vector<std::string> righe;
    for (const json& d : diagnostiche) {
        righe.push_back(std::to_string(d["range"]["start"]["line"].get<int>() + 1) + ":" +
                        (d.contains("code") ? std::to_string(d["code"].get<int>()) : "-") + ":" +
                        d["message"].get<std::string>());
    }
    return righe;
}

std::string sostituisci(std::string testo, std::string_view vecchio, std::string_view nuovo) {
    const std::size_t dove = testo.find(vecchio);
    EXPECT_NE(dove, std::string::npos) << vecchio;
    return testo.replace(dove, vecchio.size(), nuovo);
}

struct Coppia {
    std::string linea;
    std::string treno;
};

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
    const json inizio = s.risposta(1)["result"];
    EXPECT_EQ(inizio["capabilities"]["textDocumentSync"]["change"], 1);
    EXPECT_TRUE(inizio["capabilities"]["hoverProvider"].get<bool>());
    EXPECT_EQ(inizio["serverInfo"]["name"], "scenario-tool");
    EXPECT_TRUE(s.risposta(2)["result"].is_null());

    Sessione senza_shutdown;
    senza_shutdown.notifica("exit", nullptr);
    EXPECT_EQ(senza_shutdown.esegui(false), 1);
}

TEST_F(ServerLsp, PublishesTheCompilersErrorsOnTheirLinesForBothFilesOfThePair) {
    Sessione s;
    s.apri(linea, scenario.linea);
    s.apri(treno, sostituisci(scenario.treno, "stazione,    1300,", "stazione,    1325,"));
    s.esegui();
    EXPECT_EQ(in_breve(s.diagnostiche(treno)),
              std::vector<std::string>{"15:8:errore 8: posizione della stazione non multipla di 50 (posizione 1325 m)"});
    const json d = s.diagnostiche(treno)[0];
    EXPECT_EQ(d["severity"], 1);
    EXPECT_EQ(d["range"]["start"]["character"], 0);
    EXPECT_EQ(d["range"]["end"]["character"], 82);  // the whole line, without its CR LF
    EXPECT_EQ(s.diagnostiche(linea), json::array());
}

TEST_F(ServerLsp, ALineErrorIsShownOnTheLineFileAndEachChangeIsCheckedAgain) {
    Sessione s;
    s.apri(linea, scenario.linea);
    s.apri(treno, scenario.treno);
    s.cambia(linea, sostituisci(scenario.linea, "cartello_indicatore,  900,", "cartello_indicatore,  500,"), 2);
    s.esegui();
    // The signboard lands where the indicator boards stand: line 29 of the line file.
    EXPECT_EQ(in_breve(s.diagnostiche(linea)),
              std::vector<std::string>{"29:6:errore 6: cartello indicatore su una cella gia' occupata (posizione 500 m)"});
    EXPECT_EQ(s.diagnostiche(treno), json::array());
}

TEST_F(ServerLsp, ChecksATrainAgainstItsLineOnDiskAndReadsNothingElse) {
    test::scrivi(cartella / "Orvalla_linea.txt", scenario.linea);
    test::scrivi(cartella / "Orvalla_55-.txt", "non una descrizione\r\n");  // another train of the line, not open
    const auto prima = std::distance(std::filesystem::directory_iterator(cartella.percorso()), {});
    Sessione s;
    s.apri(treno, sostituisci(scenario.treno, "segnale,    3400,", "segnale,    1850,"));
    s.esegui();
    EXPECT_EQ(in_breve(s.diagnostiche(treno)),
              std::vector<std::string>{"39:16:errore 16: segnale su una cella gia' occupata (posizione 1850 m)"});
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(cartella.percorso()), {}), prima);
}

TEST_F(ServerLsp, AFileWithoutItsPartnerIsCheckedAloneAndSaysWhichIsMissing) {
    Sessione s;
    s.apri(linea, sostituisci(scenario.linea, "ripetizione segnali 4 codici,    0    ,0",
                              "ripetizione segnali 4 codici,    75    ,0"));
    s.apri(uri_di(cartella / "Altra_3-.txt"), scenario.treno);
    s.apri(uri_di(cartella / "appunti.txt"), "segnale, 1, 2\r\n");
    s.esegui();
    EXPECT_EQ(in_breve(s.diagnostiche(linea)),
              (std::vector<std::string>{
                  "9:3:errore 3: primo valore di \"ripetizione segnali\" non multiplo di 50",
                  "1:-:manca la descrizione di un treno (Orvalla_NUMERO-.txt accanto): la linea e' controllata da sola"}));
    EXPECT_EQ(in_breve(s.diagnostiche(uri_di(cartella / "Altra_3-.txt"))),
              std::vector<std::string>{"1:-:manca la descrizione della linea (NOME_linea.txt accanto a Altra_3-.txt): "
                                       "senza la linea il treno non puo' essere controllato"});
    EXPECT_EQ(s.diagnostiche(uri_di(cartella / "appunti.txt")).size(), 1u);
}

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
        EXPECT_EQ(in_breve(s.diagnostiche(altro_treno)),
                  std::vector<std::string>{"2:8:errore 8: posizione della stazione non multipla di 50 (posizione 1025 m)"});
        EXPECT_EQ(s.diagnostiche(altra_linea), json::array());
    }
}

}  // namespace
}  // namespace scenario
