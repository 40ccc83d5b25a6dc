#pragma once
// The language server for the description files: `scenario-tool lsp` speaks
// the Language Server Protocol on its standard input and output. Every change
// of a description is compiled in memory with its partner and the compiler's
// diagnostics are published for both; hover, completion, the outline,
// signature help and the quick fixes are answered from the text and from the last compilation.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "author/lsp/lsp.h"
#include "author/lsp/lsp_diagnostics.h"

namespace scenario::autore::lsp {

using json = nlohmann::json;
struct Arrivo;  // author/lsp/lsp_protocol.h

class Server {
public:
    using Invio = std::function<void(const json&)>;

    // `invia` takes every message the server sends, in order.
    explicit Server(Invio invia);

    // One message, or what the input gave in its place.
    void ricevi(const Arrivo& arrivo);

    // Compiles the descriptions changed since the last time and publishes
    // their diagnostics. Done after each message, or once after a run of
    // messages that were already waiting; and always before a request is
    // answered, so that answers see every change made before them.
    void aggiorna();

    // After "exit": the status to end with, 0 when "shutdown" came first.
    bool finito() const { return stato_ == Stato::finito; }
    int stato_uscita() const { return chiuso_ ? 0 : 1; }

private:
    enum class Stato { nuovo, attivo, finito };

    struct Documento {
        std::optional<std::filesystem::path> percorso;  // none when its URI was refused
        std::string uri_rifiutato;                      // why it was
        std::string testo;  // the descriptions' single-byte bytes
        int64_t versione = 0;
        std::shared_ptr<const Compilazione> compilazione;  // the last one of its pair
        std::vector<Diagnostica> correggibili;  // those published on it that carry fixes
    };

    void richiesta(const json& id, const std::string& metodo, const json& parametri);
    void notifica_ricevuta(const std::string& metodo, const json& parametri);
    json risultato(const std::string& metodo, const json& parametri);

    void apri(const json& parametri);
    void cambia(const json& parametri);
    void chiudi(const json& parametri);
    json spiega(const json& parametri);
    json completa(const json& parametri);
    json schema(const json& parametri);
    // The edits of textDocument/formatting and rangeFormatting.
    json impagina(const json& parametri);
    json ripara(const json& parametri);
    json firma_sotto(const json& parametri);
    json suggerisci(const json& parametri);
    json definizione(const json& parametri);

    Documento* documento(const std::string& uri);
    Documento& documento_dei_parametri(const json& parametri);
    Documento* documento_in(const std::filesystem::path& percorso);
    // The text of the document open at `percorso`, else of the file there,
    // read into `letto`; none when neither is there. An open document's text
    // is not copied: a description may take 64 MiB.
    std::optional<std::string_view> testo_di(const std::filesystem::path& percorso, std::string& letto);
    std::set<std::filesystem::path> treni_della_linea(const std::filesystem::path& linea);
    std::optional<std::filesystem::path> linea_del_treno(const std::filesystem::path& treno);

    // Compiles the group a changed document belongs to: its line and every
    // train beside it.
    void controlla(const std::string& uri, std::set<std::filesystem::path>& fatte);
    void controlla_linea(const std::filesystem::path& linea);
    // A train description without its line: read alone as far as that goes.
    void controlla_treno_solo(const std::filesystem::path& treno);
    void pubblica(const std::filesystem::path& percorso, const std::vector<Diagnostica>& diagnostiche,
                  Lato lato, std::shared_ptr<const Compilazione> compilazione);
    void pubblica_a(const std::string& uri, Documento& d, const std::vector<Diagnostica>& diagnostiche, Lato lato,
                    std::shared_ptr<const Compilazione> compilazione);
    void registra(int tipo, const std::string& messaggio);

    Invio invia_;
    Stato stato_ = Stato::nuovo;
    bool chiuso_ = false;  // "shutdown" came
    std::map<std::string, Documento> documenti_;  // by URI
    std::set<std::string> da_controllare_;         // URIs changed since the last compilation
};

// Serves the messages of `ingresso` until "exit" or the end of the input;
// returns the status to end with.
int servi(std::istream& ingresso, std::ostream& uscita);

}  // namespace scenario::autore::lsp
