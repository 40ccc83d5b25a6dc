#include "author/reports/diagnostic_output.h"

#include <nlohmann/json.hpp>

#include <filesystem>

#include "author/compiled/compiled_input.h"
#include "author/engine/readable_text.h"
#include "author/version/tool_name.h"

namespace scenario::autore {

namespace {

using nlohmann::json;

// Messages and fixes quote the descriptions' bytes, which are single-byte
// text, and are decoded from it; a file's name that is not UTF-8 has each
// byte that is not written as the replacement character.
constexpr auto testo_non_utf8 = json::error_handler_t::replace;

// A file's name as a URI reference (RFC 3986): every byte but the unreserved
// characters and the folder separators percent-encoded, and an absolute path
// as a "file:" URI.
std::string uri_di(const std::string& file);

// The author's guide where the installation puts it, always as an absolute
// URI: a Windows build made elsewhere knows its folder only as a path from
// the root, with no drive.
std::string uri_guida() {
    const std::string uri = uri_di(SCENARIO_GUIDA);
    return uri.starts_with("file:") ? uri : "file://" + std::string(uri.starts_with('/') ? "" : "/") + uri;
}

std::string uri_di(const std::string& file) {
    const std::string percorso = std::filesystem::path(file).generic_string();
    std::string uri;
    if (std::filesystem::path(file).is_absolute()) {
        uri = percorso.starts_with('/') ? "file://" : "file:///";
    }
    constexpr std::string_view cifre = "0123456789ABCDEF";
    for (const char c : percorso) {
        const auto codice = static_cast<unsigned char>(c);
        const bool libero = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                            (c >= '0' && c <= '9') || c == '-' || c == '.' || c == '_' ||
                            c == '~' || c == '/';
        if (libero) {
            uri += c;
        } else {
            uri += '%';
            uri += cifre[codice >> 4];
            uri += cifre[codice & 0x0F];
        }
    }
    return uri;
}

json regione(PuntoTesto inizio, PuntoTesto fine) {
    return {{"startLine", inizio.riga},
            {"startColumn", inizio.colonna},
            {"endLine", fine.riga},
            {"endColumn", fine.colonna}};
}

// All the fixes of a diagnostic as one SARIF fix: they mend it together.
json correzione_sarif(const Diagnostica& d) {
    json sostituzioni = json::array();
    for (const Correzione& c : d.correzioni) {
        sostituzioni.push_back({{"deletedRegion", regione(c.inizio, c.fine)},
                                {"insertedContent", {{"text", testo_leggibile(c.testo)}}}});
    }
    std::string descrizione;
    for (const Correzione& c : d.correzioni) {
        descrizione += (descrizione.empty() ? "" : ", ") + in_parole(c);
    }
    return {{"description", {{"text", testo_leggibile(descrizione)}}},
            {"artifactChanges",
             json::array({{{"artifactLocation", {{"uri", uri_di(d.file)}}},
                           {"replacements", std::move(sostituzioni)}}})}};
}

std::string plurale(std::size_t n, std::string_view uno, std::string_view molti) {
    return std::to_string(n) + " " + std::string(n == 1 ? uno : molti);
}

std::string_view livello_sarif(Gravita gravita) {
    switch (gravita) {
        case Gravita::errore: return "error";
        case Gravita::avviso: return "warning";
        case Gravita::nota: return "note";
    }
    return "none";
}

// Every code and warning kind of the table, as SARIF rules.
json regole() {
    json elenco = json::array();
    for (const VoceCodice& voce : codici) {
        elenco.push_back({{"id", std::to_string(voce.numero)},
                          {"shortDescription", {{"text", std::string(voce.significato)}}},
                          {"defaultConfiguration", {{"level", "error"}}}});
    }
    for (const VoceAvviso& voce : avvisi) {
        elenco.push_back({{"id", std::string(voce.nome)},
                          {"shortDescription", {{"text", std::string(voce.significato)}}},
                          {"defaultConfiguration", {{"level", "warning"}}}});
    }
    return elenco;
}

}  // namespace

std::optional<FormatoDiagnostiche> formato_di_nome(std::string_view nome) {
    if (nome == "testo") {
        return FormatoDiagnostiche::testo;
    }
    if (nome == "json") {
        return FormatoDiagnostiche::json;
    }
    if (nome == "sarif") {
        return FormatoDiagnostiche::sarif;
    }
    return std::nullopt;
}

std::string riepilogo(const Diagnostiche& diagnostiche) {
    return plurale(diagnostiche.quante(Gravita::errore), "errore", "errori") + ", " +
           plurale(diagnostiche.quante(Gravita::avviso), "avviso", "avvisi");
}

std::string in_json(const std::vector<Diagnostica>& elenco) {
    json uscita = json::array();
    for (const Diagnostica& d : elenco) {
        json correzioni = json::array();
        for (const Correzione& c : d.correzioni) {
            correzioni.push_back({{"riga", c.inizio.riga},
                                  {"colonna", c.inizio.colonna},
                                  {"riga_fine", c.fine.riga},
                                  {"colonna_fine", c.fine.colonna},
                                  {"prima", testo_leggibile(c.prima)},
                                  {"testo", testo_leggibile(c.testo)}});
        }
        uscita.push_back({{"file", d.file},
                          {"riga", d.riga},
                          {"colonna", d.colonna},
                          {"gravita", nome_gravita(d.gravita)},
                          {"codice", d.codice},
                          {"messaggio", testo_leggibile(d.messaggio)},
                          {"correzioni", std::move(correzioni)}});
    }
    return json{{"diagnostiche", std::move(uscita)}}.dump(2, ' ', false, testo_non_utf8) + "\n";
}

std::string in_sarif(const std::vector<Diagnostica>& elenco) {
    const json tutte = regole();
    json risultati = json::array();
    for (const Diagnostica& d : elenco) {
        json posto = {{"artifactLocation", {{"uri", uri_di(d.file)}}}};
        if (d.riga > 0) {
            posto["region"] = {{"startLine", d.riga}, {"startColumn", d.colonna}};
        }
        json risultato = {{"ruleId", d.codice},
                          {"level", livello_sarif(d.gravita)},
                          {"message", {{"text", testo_leggibile(d.messaggio)}}},
                          {"locations", json::array({{{"physicalLocation", std::move(posto)}}})}};
        if (!d.correzioni.empty()) {
            risultato["fixes"] = json::array({correzione_sarif(d)});
        }
        for (std::size_t i = 0; i < tutte.size(); ++i) {
            if (tutte[i]["id"] == d.codice) {
                risultato["ruleIndex"] = i;
            }
        }
        risultati.push_back(std::move(risultato));
    }
    const json log = {
        {"$schema", "https://json.schemastore.org/sarif-2.1.0.json"},
        {"version", "2.1.0"},
        {"runs", json::array({{{"tool",
                                {{"driver",
                                  {{"name", std::string(nome_strumento)},
                                    {"version", std::string(versione())},
                                   {"informationUri", uri_guida()},
                                   {"rules", tutte}}}}},
                               // A column counts bytes of the single-byte set,
                               // each one character of the decoded text.
                               {"columnKind", "unicodeCodePoints"},
                               {"results", std::move(risultati)}}})}};
    return log.dump(2, ' ', false, testo_non_utf8) + "\n";
}

}  // namespace scenario::autore
