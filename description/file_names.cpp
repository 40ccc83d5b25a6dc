/*
 * Builds each run file's name by joining the line name, and for the train's files an underscore
 * and the train number, with a fixed ending; identita_dai_nomi peels the two description endings
 * off again to recover both parts.
 */
#include "description/file_names.h"

namespace scenario {

Identita identita_scenario() {
    return {"Metropolitana di Orvalla Linea A Corvesca-Sarvedano", "54"};
}

namespace {
std::string del_treno(const Identita& id, std::string_view coda) {
    return id.linea + "_" + id.treno + std::string(coda);
}
}  // namespace

std::string nome_descrizione_linea(const Identita& id) { return id.linea + "_linea.txt"; }
std::string nome_descrizione_treno(const Identita& id) { return del_treno(id, "-.txt"); }
std::string nome_piano_compilato(const Identita& id) { return id.linea + "_linea.dat"; }
std::string nome_tabella_compilata(const Identita& id) { return del_treno(id, ".sim"); }
std::string nome_celle_compilate(const Identita& id) { return del_treno(id, ".dat"); }
std::string nome_scheda_treno(const Identita& id) { return del_treno(id, "_scheda_treno.txt"); }
std::string nome_rallentamenti(const Identita& id) { return del_treno(id, "_rallentamenti.txt"); }
std::string nome_note(const Identita& id) { return del_treno(id, "_note.txt"); }

std::optional<Identita> identita_dai_nomi(std::string_view linea, std::string_view treno) {
    constexpr std::string_view coda_linea = "_linea.txt";
    constexpr std::string_view coda_treno = "-.txt";
    // A bare "_linea.txt" is refused, so the line name is never empty.
    if (!linea.ends_with(coda_linea) || linea.size() == coda_linea.size()) {
        return std::nullopt;
    }
    // Only the final ending is cut, so a line name holding underscores stays whole.
    const std::string nome(linea.substr(0, linea.size() - coda_linea.size()));
    const std::string inizio = nome + "_";
    // For line "X_linea.txt" the train name must be "X_" plus a number plus "-.txt": "X_54-.txt"
    // gives "54", while "X_-.txt" (size 7, not above 2 + 5) gives nothing.
    if (!treno.starts_with(inizio) || !treno.ends_with(coda_treno) ||
        treno.size() <= inizio.size() + coda_treno.size()) {
        return std::nullopt;
    }
    const std::string_view numero =
        treno.substr(inizio.size(), treno.size() - inizio.size() - coda_treno.size());
    return Identita{nome, std::string(numero)};
}

}  // namespace scenario
