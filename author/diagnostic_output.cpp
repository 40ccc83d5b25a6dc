/*
 * Renders the collected diagnostics as a count summary, a JSON document or a SARIF 2.1.0 log.
 * formato_di_nome maps a format name to one of the three formats and gives none for any other
 * name. in_json and in_sarif each take the list and return the whole text, indented by two spaces,
 * with a trailing newline. The SARIF log declares every code and every warning kind of the tables
 * as a rule, and links each result to its rule by that rule's position.
 */
#include "author/diagnostic_output.h"

#include <nlohmann/json.hpp>

#include "author/commands.h"
#include "author/tool.h"

namespace scenario::autore {

namespace {

using nlohmann::json;

// Messages quote the descriptions' bytes, which are single-byte text: a byte
// that is not UTF-8 is written as the replacement character.
constexpr auto testo_non_utf8 = json::error_handler_t::replace;

// plurale(1, "errore", "errori") gives "1 errore"; 0 and every count above 1 take the plural, as
// in "0 errori".
std::string plurale(std::size_t n, std::string_view uno, std::string_view molti) {
    return std::to_string(n) + " " + std::string(n == 1 ? uno : molti);
}

std::string_view livello_sarif(Gravita gravita) {
    switch (gravita) {
        case Gravita::errore: return "error";
        case Gravita::avviso: return "warning";
        case Gravita::nota: return "note";
    }
    // Reached only for a value outside the three enumerators.
    return "none";
}

// Every code and warning kind of the table, as SARIF rules.
json regole() {
    // Codes come first, their id being their number as text, then the warning kinds under their
    // names. ruleIndex in in_sarif is a position in this order.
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
        uscita.push_back({{"file", d.file},
                          {"riga", d.riga},
                          {"colonna", d.colonna},
                          {"gravita", nome_gravita(d.gravita)},
                          {"codice", d.codice},
                          {"messaggio", d.messaggio}});
    }
    return json{{"diagnostiche", std::move(uscita)}}.dump(2, ' ', false, testo_non_utf8) + "\n";
}

std::string in_sarif(const std::vector<Diagnostica>& elenco) {
    // Built once per call; every result looks up its rule in it.
    const json tutte = regole();
    json risultati = json::array();
    for (const Diagnostica& d : elenco) {
        json posto = {{"artifactLocation", {{"uri", d.file}}}};
        // A diagnostic with riga 0 points at the file only and gets no region.
        if (d.riga > 0) {
            posto["region"] = {{"startLine", d.riga}, {"startColumn", d.colonna}};
        }
        json risultato = {{"ruleId", d.codice},
                          {"level", livello_sarif(d.gravita)},
                          {"message", {{"text", d.messaggio}}},
                          {"locations", json::array({{{"physicalLocation", std::move(posto)}}})}};
        // A linear search with no break: the last rule whose id equals the code sets the index,
        // and a code that matches no rule gets no ruleIndex.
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
                                   {"rules", tutte}}}}},
                               {"results", std::move(risultati)}}})}};
    return log.dump(2, ' ', false, testo_non_utf8) + "\n";
}

}  // namespace scenario::autore
