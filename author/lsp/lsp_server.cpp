#include "author/lsp/lsp_server.h"

#include <algorithm>
#include <istream>
#include <system_error>

#include <nlohmann/json.hpp>

#include "author/compiled/compiled_input.h"
#include "author/engine/readable_text.h"
#include "author/files/author_files.h"
#include "author/lsp/lsp_formatting.h"
#include "author/lsp/lsp_language.h"
#include "author/lsp/lsp_protocol.h"
#include "author/lsp/lsp_text.h"
#include "author/version/tool_name.h"
#include "platform/standard_streams.h"

namespace scenario::autore::lsp {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view coda_linea = "_linea.txt";
constexpr std::string_view coda_treno = "-.txt";

// window/logMessage types.
constexpr int avviso_registro = 2;

// A path from UTF-8, and a file's name in UTF-8, whatever the system's own
// encoding of names: URIs spell names in UTF-8, and so do messages.
fs::path percorso_utf8(std::string_view testo) {
    std::u8string u8(testo.size(), u8'\0');
    std::transform(testo.begin(), testo.end(), u8.begin(), [](char c) { return static_cast<char8_t>(c); });
    return fs::path(u8);
}

std::string nome_di(const fs::path& percorso) {
    const std::u8string u8 = percorso.filename().u8string();
    std::string nome(u8.size(), '\0');
    std::transform(u8.begin(), u8.end(), nome.begin(), [](char8_t c) { return static_cast<char>(c); });
    return nome;
}

// What a file's name says it is; nothing for a document whose URI was refused.
std::optional<Genere> genere_di(const std::optional<fs::path>& percorso) {
    if (!percorso) {
        return std::nullopt;
    }
    const std::string nome = nome_di(*percorso);
    if (nome.size() > coda_linea.size() && nome.ends_with(coda_linea)) {
        return Genere::linea;
    }
    if (nome.size() > coda_treno.size() && nome.ends_with(coda_treno)) {
        return Genere::treno;
    }
    return std::nullopt;
}

fs::path normale(const fs::path& percorso) {
    return percorso.lexically_normal();
}

// An error in the parameters of a request, told to the client as such.
struct ParametriNonValidi : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct MetodoSconosciuto : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The field `nome` of an object, which must be an integer.
int64_t intero(const json& oggetto, const char* nome) {
    const json& valore = oggetto.at(nome);
    if (!valore.is_number_integer()) {
        throw ParametriNonValidi(std::string("\"") + nome + "\" non e' un numero intero");
    }
    return valore.get<int64_t>();
}

// A position in the editor's text (line and UTF-16 unit, both from 0).
struct Posizione {
    int64_t riga = 0;
    int64_t carattere = 0;
};

Posizione posizione_di(const json& posizione) {
    return {intero(posizione, "line"), intero(posizione, "character")};
}

// One content change of a didChange: the whole text, or a range of it.
struct Modifica {
    std::optional<std::pair<Posizione, Posizione>> intervallo;
    std::string testo;  // in the descriptions' bytes
};

// Every change of a didChange read before any is applied, so that a
// malformed one leaves the text as it was.
std::vector<Modifica> modifiche_di(const json& parametri) {
    const json& elenco = parametri.at("contentChanges");
    if (!elenco.is_array()) {
        throw ParametriNonValidi("contentChanges non e' un elenco");
    }
    std::vector<Modifica> modifiche;
    for (const json& modifica : elenco) {
        Modifica letta{std::nullopt, in_byte(modifica.at("text").get_ref<const std::string&>())};
        if (modifica.contains("range")) {
            const json& intervallo = modifica["range"];
            letta.intervallo = {posizione_di(intervallo.at("start")), posizione_di(intervallo.at("end"))};
        }
        modifiche.push_back(std::move(letta));
    }
    return modifiche;
}

// The server's capabilities: full text on every change, and the three requests.
json capacita() {
    return {{"positionEncoding", "utf-16"},
            {"textDocumentSync", {{"openClose", true}, {"change", 1}, {"save", {{"includeText", false}}}}},
            {"hoverProvider", true},
            {"completionProvider", {{"resolveProvider", false}}},
            {"documentSymbolProvider", true},
            {"documentFormattingProvider", true},
            {"documentRangeFormattingProvider", true},
            {"codeActionProvider", {{"codeActionKinds", {"quickfix"}}}},
            {"signatureHelpProvider", {{"triggerCharacters", {","}}}},
            {"inlayHintProvider", true},
            {"definitionProvider", true}};
}

// Warnings and notes shown for one document at most: past this many an
// editor shows nothing useful, and a long file of mistakes would make every
// answer slow. Errors are always all shown.
constexpr std::size_t altre_massime = 1000;

// The lines of a text, found as they are asked for, mostly in order: a
// table of every line would take 16 bytes a line each time a change is
// published.
class RigheCercate {
public:
    explicit RigheCercate(std::string_view testo) : testo_(testo) {}

    // The line `voluta` (from 0), or the last one when the text has fewer;
    // with its number.
    std::pair<std::size_t, Riga> riga(std::size_t voluta) {
        if (voluta < numero_) {
            numero_ = 0;
            inizio_ = 0;
        }
        while (true) {
            const std::size_t fine = std::min(testo_.find_first_of("\r\n", inizio_), testo_.size());
            if (numero_ == voluta || fine == testo_.size()) {
                return {numero_, {inizio_, fine - inizio_}};
            }
            const bool crlf = testo_[fine] == '\r' && fine + 1 < testo_.size() && testo_[fine + 1] == '\n';
            inizio_ = fine + (crlf ? 2 : 1);
            ++numero_;
        }
    }

private:
    std::string_view testo_;
    std::size_t numero_ = 0;
    std::size_t inizio_ = 0;
};

json intervallo_di(RigheCercate& righe, int32_t riga, int32_t colonna) {
    const auto [r, linea] = righe.riga(riga > 0 ? static_cast<std::size_t>(riga - 1) : 0);
    const std::size_t inizio = colonna > 0 ? std::min<std::size_t>(static_cast<std::size_t>(colonna - 1), linea.lunghezza) : 0;
    return {{"start", {{"line", r}, {"character", inizio}}}, {"end", {{"line", r}, {"character", linea.lunghezza}}}};
}

// The editor's position of a point of the text (line and column from 1, in
// bytes: one unit each, the text being single-byte), kept within the text.
json punto_di(const std::vector<Riga>& righe, PuntoTesto punto) {
    const auto ultima = static_cast<int32_t>(righe.size()) - 1;
    if (punto.riga - 1 > ultima) {
        return {{"line", ultima}, {"character", righe.back().lunghezza}};
    }
    const auto r = static_cast<std::size_t>(std::max(punto.riga - 1, 0));
    const auto colonna = static_cast<std::size_t>(std::max(punto.colonna - 1, 0));
    return {{"line", r}, {"character", std::min(colonna, righe[r].lunghezza)}};
}

json intervallo_di(const std::vector<Riga>& righe, int32_t riga, int32_t colonna) {
    const auto r = static_cast<std::size_t>(std::clamp<int32_t>(riga - 1, 0, static_cast<int32_t>(righe.size()) - 1));
    const std::size_t inizio = colonna > 0 ? std::min<std::size_t>(static_cast<std::size_t>(colonna - 1), righe[r].lunghezza) : 0;
    return {{"start", {{"line", r}, {"character", inizio}}}, {"end", {{"line", r}, {"character", righe[r].lunghezza}}}};
}

// A diagnostic as it is published, and as a quick fix names it; the lines
// found as they are asked for, or all known.
template <typename Righe>
json voce_di(Righe& righe, const Diagnostica& diagnostica) {
    json voce = {{"range", intervallo_di(righe, diagnostica.riga, diagnostica.colonna)},
                 {"severity", static_cast<int>(diagnostica.gravita)},
                 {"source", "scenario-tool"},
                 {"message", diagnostica.messaggio}};
    // An error's number goes as a number, a warning's name as text.
    const std::string& codice = diagnostica.codice;
    if (!codice.empty()) {
        const bool numero = codice.find_first_not_of("0123456789") == std::string::npos;
        voce["code"] = numero ? json(std::stoi(codice)) : json(codice);
    }
    return voce;
}

// The quick fix of a diagnostic that carries its fixes: all of them, as one
// edit of the document, the text in the editor's Unicode.
json riparazione(const std::string& uri, const std::vector<Riga>& righe, const Diagnostica& diagnostica) {
    json modifiche = json::array();
    std::string titolo = "Correggi:";
    for (const Correzione& c : diagnostica.correzioni) {
        modifiche.push_back({{"range", {{"start", punto_di(righe, c.inizio)}, {"end", punto_di(righe, c.fine)}}},
                             {"newText", testo_leggibile(c.testo)}});
        titolo.append(" ").append(testo_leggibile(in_parole(c)));
    }
    return {{"title", std::move(titolo)},
            {"kind", "quickfix"},
            {"isPreferred", true},
            {"diagnostics", json::array({voce_di(righe, diagnostica)})},
            {"edit", {{"changes", {{uri, std::move(modifiche)}}}}}};
}

// What a train description not read because its line description stopped
// the reading is told: the line's error, where it stands.
Diagnostica arrestato(const std::string& nome_linea, const Diagnostica& errore) {
    std::string testo = "la lettura si e' fermata nella descrizione della linea, a " + nome_mostrato(nome_linea);
    if (errore.riga > 0) {
        testo.append(":").append(std::to_string(errore.riga)).append(":").append(std::to_string(errore.colonna));
    }
    testo.append(": ").append(errore.messaggio).append("; il treno non e' stato letto");
    return {Lato::treno, 0, 0, Gravita::errore, "", std::move(testo)};
}

}  // namespace

Server::Server(Invio invia) : invia_(std::move(invia)) {}

void Server::registra(int tipo, const std::string& messaggio) {
    invia_(notifica("window/logMessage", {{"type", tipo}, {"message", messaggio}}));
}

void Server::ricevi(const Arrivo& arrivo) {
    if (arrivo.tipo == Arrivo::Tipo::malformato) {
        invia_(risposta_errore(nullptr, errore_rpc::testo_non_json, arrivo.perche));
        return;
    }
    if (arrivo.tipo == Arrivo::Tipo::troppo_grande) {
        invia_(risposta_errore(nullptr, errore_rpc::richiesta_non_valida, arrivo.perche));
        return;
    }
    if (arrivo.tipo != Arrivo::Tipo::messaggio) {
        return;
    }
    const json& messaggio = arrivo.corpo;
    const bool oggetto = messaggio.is_object();
    const json id = oggetto && messaggio.contains("id") ? messaggio["id"] : json();
    const bool id_valido = id.is_null() || id.is_number_integer() || id.is_string();
    if (!oggetto || !id_valido) {
        invia_(risposta_errore(nullptr, errore_rpc::richiesta_non_valida, "non e' un messaggio JSON-RPC"));
        return;
    }
    if (!messaggio.contains("method")) {
        // A response to a request of ours: the server sends none, so there is nothing to match.
        if (!messaggio.contains("result") && !messaggio.contains("error")) {
            invia_(risposta_errore(id, errore_rpc::richiesta_non_valida, "manca \"method\""));
        }
        return;
    }
    if (!messaggio["method"].is_string()) {
        invia_(risposta_errore(id, errore_rpc::richiesta_non_valida, "\"method\" non e' un testo"));
        return;
    }
    const std::string metodo = messaggio["method"];
    const json parametri = messaggio.value("params", json::object());
    if (messaggio.contains("id")) {
        richiesta(id, metodo, parametri);
    } else {
        notifica_ricevuta(metodo, parametri);
    }
}

void Server::richiesta(const json& id, const std::string& metodo, const json& parametri) {
    if (stato_ == Stato::nuovo && metodo != "initialize") {
        invia_(risposta_errore(id, errore_rpc::non_inizializzato, "il server non e' ancora inizializzato"));
        return;
    }
    if (chiuso_) {
        invia_(risposta_errore(id, errore_rpc::richiesta_non_valida, "il server e' gia' stato chiuso con shutdown"));
        return;
    }
    try {
        invia_(risposta(id, risultato(metodo, parametri)));
    } catch (const ParametriNonValidi& errore) {
        invia_(risposta_errore(id, errore_rpc::parametri_non_validi, errore.what()));
    } catch (const json::exception& errore) {
        invia_(risposta_errore(id, errore_rpc::parametri_non_validi, errore.what()));
    } catch (const MetodoSconosciuto& errore) {
        invia_(risposta_errore(id, errore_rpc::metodo_sconosciuto, errore.what()));
    } catch (const std::exception& errore) {
        invia_(risposta_errore(id, errore_rpc::errore_interno, errore.what()));
    }
}

json Server::risultato(const std::string& metodo, const json& parametri) {
    if (metodo == "initialize") {
        if (stato_ != Stato::nuovo) {
            throw ParametriNonValidi("initialize e' gia' stato chiesto");
        }
        stato_ = Stato::attivo;
        return {{"capabilities", capacita()},
                {"serverInfo", {{"name", std::string(nome_strumento)}, {"version", std::string(versione())}}}};
    }
    if (metodo == "shutdown") {
        chiuso_ = true;
        return nullptr;
    }
    // Answers must see every change that came before them.
    aggiorna();
    if (metodo == "textDocument/hover") {
        return spiega(parametri);
    }
    if (metodo == "textDocument/completion") {
        return completa(parametri);
    }
    if (metodo == "textDocument/documentSymbol") {
        return schema(parametri);
    }
    if (metodo == "textDocument/formatting" || metodo == "textDocument/rangeFormatting") {
        return impagina(parametri);
    }
    if (metodo == "textDocument/signatureHelp") {
        return firma_sotto(parametri);
    }
    if (metodo == "textDocument/codeAction") {
        return ripara(parametri);
    }
    if (metodo == "textDocument/inlayHint") {
        return suggerisci(parametri);
    }
    if (metodo == "textDocument/definition") {
        return definizione(parametri);
    }
    throw MetodoSconosciuto("metodo sconosciuto: " + metodo);
}

void Server::notifica_ricevuta(const std::string& metodo, const json& parametri) {
    if (metodo == "exit") {
        stato_ = Stato::finito;
        return;
    }
    if (stato_ != Stato::attivo || chiuso_) {
        return;
    }
    try {
        if (metodo == "textDocument/didOpen") {
            apri(parametri);
        } else if (metodo == "textDocument/didChange") {
            cambia(parametri);
        } else if (metodo == "textDocument/didSave") {
            // The file on disk may be another document's partner.
            documento_dei_parametri(parametri);
            da_controllare_.insert(parametri["textDocument"]["uri"].get<std::string>());
        } else if (metodo == "textDocument/didClose") {
            chiudi(parametri);
        }
        // Any other notification ("initialized", "$/cancelRequest", ...) asks nothing.
    } catch (const std::exception& errore) {
        registra(avviso_registro, metodo + ": " + errore.what());
    }
}

Server::Documento* Server::documento(const std::string& uri) {
    const auto trovato = documenti_.find(uri);
    return trovato == documenti_.end() ? nullptr : &trovato->second;
}

Server::Documento& Server::documento_dei_parametri(const json& parametri) {
    const std::string uri = parametri.at("textDocument").at("uri").get<std::string>();
    Documento* d = documento(uri);
    if (d == nullptr) {
        throw ParametriNonValidi("documento non aperto: " + uri);
    }
    return *d;
}

void Server::apri(const json& parametri) {
    const json& aperto = parametri.at("textDocument");
    const std::string uri = aperto.at("uri").get<std::string>();
    // The text is read where the message holds it, and its bytes moved in:
    // a description of 64 MiB is not copied on the way.
    std::string testo = in_byte(aperto.at("text").get_ref<const std::string&>());
    const int64_t versione = aperto.contains("version") ? intero(aperto, "version") : 0;
    PercorsoDaUri da_uri = percorso_da_uri(uri);
    Documento& d = documenti_[uri];
    d.percorso = da_uri.percorso ? std::optional(normale(percorso_utf8(*da_uri.percorso))) : std::nullopt;
    d.uri_rifiutato = std::move(da_uri.perche);
    d.testo = std::move(testo);
    d.versione = versione;
    d.compilazione.reset();
    da_controllare_.insert(uri);
}

void Server::cambia(const json& parametri) {
    Documento& d = documento_dei_parametri(parametri);
    const json& cambiato = parametri["textDocument"];
    const int64_t versione = cambiato.contains("version") ? intero(cambiato, "version") : d.versione;
    std::vector<Modifica> modifiche = modifiche_di(parametri);
    for (Modifica& modifica : modifiche) {
        if (!modifica.intervallo) {
            d.testo = std::move(modifica.testo);
            continue;
        }
        // A client may send a changed range even to a server that asks for whole texts.
        const auto& [da, a] = *modifica.intervallo;
        const std::size_t inizio = scostamento(d.testo, da.riga, da.carattere);
        const std::size_t fine = std::max(inizio, scostamento(d.testo, a.riga, a.carattere));
        d.testo.replace(inizio, fine - inizio, modifica.testo);
    }
    d.versione = versione;
    da_controllare_.insert(cambiato["uri"].get<std::string>());
}

void Server::chiudi(const json& parametri) {
    const std::string uri = parametri.at("textDocument").at("uri").get<std::string>();
    const auto trovato = documenti_.find(uri);
    if (trovato == documenti_.end()) {
        registra(avviso_registro, "didClose di un documento non aperto: " + uri);
        return;
    }
    const std::optional<fs::path> percorso = trovato->second.percorso;
    documenti_.erase(trovato);
    da_controllare_.erase(uri);
    invia_(notifica("textDocument/publishDiagnostics", {{"uri", uri}, {"diagnostics", json::array()}}));
    // Its partners now read it from the disk, or miss it.
    for (auto& [altro, d] : documenti_) {
        if (percorso && d.percorso && d.percorso->parent_path() == percorso->parent_path()) {
            da_controllare_.insert(altro);
        }
    }
}

Server::Documento* Server::documento_in(const fs::path& percorso) {
    for (auto& [uri, d] : documenti_) {
        if (d.percorso == percorso) {
            return &d;
        }
    }
    return nullptr;
}

std::optional<std::string_view> Server::testo_di(const fs::path& percorso, std::string& letto) {
    if (const Documento* d = documento_in(percorso)) {
        return d->testo;
    }
    std::error_code errore;
    if (!fs::is_regular_file(percorso, errore)) {
        return std::nullopt;
    }
    try {
        letto = leggi_file(percorso);
        return letto;
    } catch (const ErroreFile&) {
        return std::nullopt;
    }
}

std::set<fs::path> Server::treni_della_linea(const fs::path& linea) {
    std::set<fs::path> treni;
    const std::string nome_linea = nome_di(linea);
    const auto aggiungi = [&](const fs::path& percorso) {
        if (percorso.parent_path() == linea.parent_path() && identita_dai_nomi(nome_linea, nome_di(percorso))) {
            treni.insert(percorso);
        }
    };
    for (const auto& [uri, d] : documenti_) {
        if (d.percorso) {
            aggiungi(*d.percorso);
        }
    }
    std::error_code errore;
    for (fs::directory_iterator i(linea.parent_path().empty() ? "." : linea.parent_path(), errore), fine;
         !errore && i != fine; i.increment(errore)) {
        if (i->is_regular_file(errore)) {
            aggiungi(normale(linea.parent_path() / i->path().filename()));
        }
    }
    return treni;
}

std::optional<fs::path> Server::linea_del_treno(const fs::path& treno) {
    // "A_B_7-.txt" may be train "B_7" of line "A" or train "7" of line "A_B":
    // the longest name whose line is there wins.
    const std::string nome = nome_di(treno);
    for (std::size_t fine = nome.rfind('_'); fine != std::string::npos && fine > 0; fine = nome.rfind('_', fine - 1)) {
        const std::string nome_linea = nome.substr(0, fine) + std::string(coda_linea);
        const fs::path linea = treno.parent_path() / percorso_utf8(nome_linea);
        std::string letto;
        if (identita_dai_nomi(nome_linea, nome) && testo_di(linea, letto)) {
            return linea;
        }
    }
    return std::nullopt;
}

void Server::aggiorna() {
    std::set<fs::path> fatte;
    const std::set<std::string> cambiati = std::move(da_controllare_);
    da_controllare_.clear();
    for (const std::string& uri : cambiati) {
        if (documento(uri) == nullptr) {
            continue;
        }
        // Whatever goes wrong with one document, the others and the server go on.
        try {
            controlla(uri, fatte);
        } catch (const std::exception& errore) {
            registra(avviso_registro, uri + ": " + errore.what());
        }
    }
}

void Server::controlla(const std::string& uri, std::set<fs::path>& fatte) {
    Documento& d = *documento(uri);
    if (!d.percorso) {
        pubblica_a(uri, d,
                   {{Lato::treno, 0, 0, Gravita::avviso, "",
                     "URI rifiutato: " + d.uri_rifiutato + "; il file non e' letto ne' controllato"}},
                   Lato::treno, nullptr);
        return;
    }
    const fs::path percorso = *d.percorso;
    const std::optional<Genere> genere = genere_di(percorso);
    std::optional<fs::path> linea;
    if (genere == Genere::linea) {
        linea = percorso;
    } else if (genere == Genere::treno) {
        linea = linea_del_treno(percorso);
        if (!linea) {
            controlla_treno_solo(percorso);
            return;
        }
    } else {
        pubblica(percorso,
                 {{Lato::treno, 0, 0, Gravita::informazione, "",
                   "il nome non dice se e' la descrizione di una linea (NOME_linea.txt) o di un treno "
                   "(NOME_NUMERO-.txt): il file non e' controllato"}},
                 Lato::treno, nullptr);
        return;
    }
    if (fatte.insert(*linea).second) {
        controlla_linea(*linea);
    }
}

void Server::controlla_treno_solo(const fs::path& treno) {
    const std::string nome = nome_di(treno);
    // The line's name the train's own name gives, its last "_" closing it.
    const std::size_t fine = nome.rfind('_');
    const auto id = fine == std::string::npos
                        ? std::nullopt
                        : identita_dai_nomi(nome.substr(0, fine) + std::string(coda_linea), nome);
    std::string letto;
    const std::optional<std::string_view> testo = testo_di(treno, letto);
    std::vector<Diagnostica> diagnostiche;
    if (id && testo) {
        diagnostiche = compila_treno_solo(*testo, *id);
    }
    diagnostiche.push_back({Lato::treno, 0, 0, Gravita::avviso, "",
                            "manca la descrizione della linea (NOME_linea.txt accanto a " + nome_mostrato(nome) +
                                "): il treno e' controllato da solo, su una linea vuota di " +
                                std::to_string(lunghezza_linea_sostituta) + " m"});
    pubblica(treno, diagnostiche, Lato::treno, nullptr);
}

void Server::controlla_linea(const fs::path& linea) {
    std::string letta;
    const std::optional<std::string_view> testo_linea = testo_di(linea, letta);
    if (!testo_linea) {
        return;
    }
    const std::string nome_linea = nome_di(linea);
    const std::string nome = nome_linea.substr(0, nome_linea.size() - coda_linea.size());
    std::vector<Diagnostica> della_linea;
    std::shared_ptr<const Compilazione> prima;
    const auto aggiungi = [&della_linea](const std::vector<Diagnostica>& diagnostiche) {
        for (const Diagnostica& d : diagnostiche) {
            if (d.file == Lato::linea && std::find(della_linea.begin(), della_linea.end(), d) == della_linea.end()) {
                della_linea.push_back(d);
            }
        }
    };
    const std::set<fs::path> treni = treni_della_linea(linea);
    // The group's last compilations go before the new ones are made: the
    // plan of a long line would be held twice.
    for (auto& [uri, d] : documenti_) {
        if (d.percorso && (*d.percorso == linea || treni.contains(*d.percorso))) {
            d.compilazione.reset();
        }
    }
    for (const fs::path& treno : treni) {
        std::string letto;
        const std::optional<std::string_view> testo_treno = testo_di(treno, letto);
        const auto id = identita_dai_nomi(nome_linea, nome_di(treno));
        if (!testo_treno || !id) {
            continue;
        }
        CoppiaCompilata coppia = compila_coppia(*testo_linea, *testo_treno, *id);
        aggiungi(coppia.diagnostiche);
        std::vector<Diagnostica> del_treno;
        std::copy_if(coppia.diagnostiche.begin(), coppia.diagnostiche.end(), std::back_inserter(del_treno),
                     [](const Diagnostica& d) { return d.file == Lato::treno; });
        if (coppia.arresto_linea) {
            // The train was not read against its line: it is judged on its
            // own fields, as a train without a line is.
            del_treno = compila_treno_solo(*testo_treno, *id);
            if (documento_in(linea) == nullptr) {
                // The line's own marks are not shown where its file is not open.
                del_treno.push_back(arrestato(nome_linea, *coppia.arresto_linea));
            }
        }
        auto compilazione = std::make_shared<const Compilazione>(std::move(coppia.compilazione));
        prima = prima ? prima : compilazione;
        pubblica(treno, del_treno, Lato::treno, compilazione);
    }
    if (!prima) {
        // Checked alone: an empty train description gives no train data and no error.
        CoppiaCompilata sola = compila_coppia(*testo_linea, "", {nome, "0"});
        aggiungi(sola.diagnostiche);
        della_linea.push_back({Lato::linea, 0, 0, Gravita::avviso, "",
                               "manca la descrizione di un treno (" + nome_mostrato(nome) +
                                   "_NUMERO-.txt accanto): la linea e' controllata da sola"});
        prima = std::make_shared<const Compilazione>(std::move(sola.compilazione));
    }
    pubblica(linea, della_linea, Lato::linea, prima);
}

void Server::pubblica(const fs::path& percorso, const std::vector<Diagnostica>& diagnostiche, Lato lato,
                      std::shared_ptr<const Compilazione> compilazione) {
    for (auto& [uri, d] : documenti_) {
        if (d.percorso == percorso) {
            pubblica_a(uri, d, diagnostiche, lato, compilazione);
        }
    }
}

void Server::pubblica_a(const std::string& uri, Documento& d, const std::vector<Diagnostica>& diagnostiche, Lato lato,
                        std::shared_ptr<const Compilazione> compilazione) {
    d.compilazione = std::move(compilazione);
    d.correggibili.clear();
    RigheCercate righe(d.testo);
    json elenco = json::array();
    std::size_t altre = 0;
    for (const Diagnostica& diagnostica : diagnostiche) {
        if (diagnostica.file != lato ||
            (diagnostica.gravita != Gravita::errore && ++altre > altre_massime)) {
            continue;
        }
        elenco.push_back(voce_di(righe, diagnostica));
        if (!diagnostica.correzioni.empty()) {
            d.correggibili.push_back(diagnostica);
        }
    }
    if (altre > altre_massime) {
        elenco.push_back({{"range", intervallo_di(righe, 0, 0)},
                          {"severity", static_cast<int>(Gravita::informazione)},
                          {"source", "scenario-tool"},
                          {"message", "altri " + std::to_string(altre - altre_massime) +
                                          " avvisi e note non mostrati: scenario-tool check li scrive tutti"}});
    }
    invia_(notifica("textDocument/publishDiagnostics",
                    {{"uri", uri}, {"version", d.versione}, {"diagnostics", std::move(elenco)}}));
}

json Server::spiega(const json& parametri) {
    const Documento& d = documento_dei_parametri(parametri);
    const std::optional<Genere> genere = genere_di(d.percorso);
    const int64_t riga = posizione_di(parametri.at("position")).riga;
    if (!genere) {
        return nullptr;
    }
    const Modello* modello = d.compilazione && !d.compilazione->modello.celle.empty() ? &d.compilazione->modello : nullptr;
    const std::optional<std::string> testo = spiegazione(*genere, d.testo, riga, modello);
    if (!testo) {
        return nullptr;
    }
    RigheCercate righe(d.testo);
    return {{"contents", {{"kind", "markdown"}, {"value", *testo}}},
            {"range", intervallo_di(righe, static_cast<int32_t>(riga + 1), 0)}};
}

json Server::completa(const json& parametri) {
    const Documento& d = documento_dei_parametri(parametri);
    const std::optional<Genere> genere = genere_di(d.percorso);
    if (!genere) {
        return json::array();
    }
    const Posizione posizione = posizione_di(parametri.at("position"));
    return {{"isIncomplete", false},
            {"items", completamenti(*genere, d.testo, posizione.riga, posizione.carattere)}};
}

json Server::schema(const json& parametri) {
    const Documento& d = documento_dei_parametri(parametri);
    const std::optional<Genere> genere = genere_di(d.percorso);
    return genere ? simboli(*genere, d.testo) : json::array();
}

json Server::impagina(const json& parametri) {
    const Documento& d = documento_dei_parametri(parametri);
    const std::optional<Genere> genere = genere_di(d.percorso);
    if (!genere) {
        return json::array();
    }
    std::optional<RigheScelte> scelte;
    if (const auto intervallo = parametri.find("range"); intervallo != parametri.end()) {
        const Posizione inizio = posizione_di(intervallo->at("start"));
        const Posizione fine = posizione_di(intervallo->at("end"));
        // A range that ends at the start of a line does not take that line.
        const bool a_inizio_riga = fine.carattere == 0 && fine.riga > inizio.riga;
        scelte = RigheScelte{inizio.riga, a_inizio_riga ? fine.riga - 1 : fine.riga};
    }
    Impaginazione fatta = impaginazione(*genere, d.testo, scelte);
    if (fatta.motivo) {
        invia_(notifica("window/showMessage",
                        {{"type", 2}, {"message", "descrizione lasciata com'era: " + *fatta.motivo}}));
    }
    json modifiche = json::array();  // TextEdit[]
    for (const ModificaRighe& m : fatta.modifiche) {
        modifiche.push_back({{"range",
                              {{"start", {{"line", m.riga}, {"character", 0}}},
                               {"end", {{"line", m.fine_riga}, {"character", m.fine_carattere}}}}},
                             {"newText", m.testo}});
    }
    return modifiche;
}

json Server::firma_sotto(const json& parametri) {
    const Documento& d = documento_dei_parametri(parametri);
    const std::optional<Genere> genere = genere_di(d.percorso);
    if (!genere) {
        return nullptr;
    }
    const Posizione posizione = posizione_di(parametri.at("position"));
    return firma(*genere, d.testo, posizione.riga, posizione.carattere);
}

json Server::suggerisci(const json& parametri) {
    const Documento& d = documento_dei_parametri(parametri);
    const std::optional<Genere> genere = genere_di(d.percorso);
    if (!genere || !d.compilazione || d.compilazione->modello.celle.empty()) {
        return json::array();
    }
    const json& intervallo = parametri.at("range");
    return suggerimenti(*genere, d.testo, posizione_di(intervallo.at("start")).riga,
                        posizione_di(intervallo.at("end")).riga, d.compilazione->modello);
}

json Server::definizione(const json& parametri) {
    const Documento& d = documento_dei_parametri(parametri);
    // Code changes and approach marks come from the train description alone.
    if (genere_di(d.percorso) != Genere::treno || !d.compilazione || d.compilazione->modello.celle.empty()) {
        return json::array();
    }
    const std::string uri = parametri.at("textDocument").at("uri");
    RigheCercate righe(d.testo);
    json luoghi = json::array();
    for (const int32_t riga : cause(d.testo, posizione_di(parametri.at("position")).riga, d.compilazione->modello)) {
        luoghi.push_back({{"uri", uri}, {"range", intervallo_di(righe, riga, 0)}});
    }
    return luoghi;
}

json Server::ripara(const json& parametri) {
    const Documento& d = documento_dei_parametri(parametri);
    const std::string uri = parametri.at("textDocument").at("uri");
    const Posizione inizio = posizione_di(parametri.at("range").at("start"));
    const Posizione fine = posizione_di(parametri.at("range").at("end"));
    const std::vector<Riga> righe = righe_di(d.testo);
    json azioni = json::array();
    for (const Diagnostica& diagnostica : d.correggibili) {
        // A diagnostic of the file as a whole stands on its first line.
        const int64_t riga = std::max(diagnostica.riga - 1, 0);
        if (riga >= inizio.riga && riga <= fine.riga) {
            azioni.push_back(riparazione(uri, righe, diagnostica));
        }
    }
    return azioni;
}

int servi(std::istream& ingresso, std::ostream& uscita) {
    Server server([&uscita](const json& messaggio) { scrivi_messaggio(uscita, messaggio); });
    // The message read goes before the compilation it asks for, which then
    // holds a description's text once more, not three times.
    const auto ricevi_uno = [&server, &ingresso] {
        const Arrivo arrivo = leggi_messaggio(ingresso);
        if (arrivo.tipo == Arrivo::Tipo::fine) {
            return false;
        }
        server.ricevi(arrivo);
        return true;
    };
    while (!server.finito() && ricevi_uno()) {
        // A burst of changes already waiting is compiled once, after its last.
        if (ingresso.rdbuf()->in_avail() <= 0) {
            server.aggiorna();
        }
    }
    return server.stato_uscita();
}

int servi_standard(std::ostream& uscita) {
    platform::flussi_standard_binari();
    platform::IngressoStandard standard;
    std::istream ingresso(&standard);
    return servi(ingresso, uscita);
}

}  // namespace scenario::autore::lsp
