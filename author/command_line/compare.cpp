/*
 * Compares two compiled scenarios and lists each difference as a Cambiamento, with an action
 * (added, removed or changed), a kind, a place, words for the object and, for a change, the field
 * and its values before and after. confronto runs four passes in a fixed order, each reading only
 * the two Compilati and appending to one list: the objects cell by cell, the profile values as
 * stretches of cells, the table's entries by index and last the plan's metres. The confronta
 * command builds the two Compilati either from two folders or from two pairs of description files
 * compiled in memory. It prints the list as lines of text or as JSON, and its exit status tells
 * whether any difference was found.
 */
#include "author/command_line/compare.h"

#include <algorithm>
#include <filesystem>
#include <ostream>
#include <set>
#include <tuple>

#include <nlohmann/json.hpp>

#include "author/command_line/command_line.h"
#include "author/command_line/exit_status.h"
#include "author/command_line/inspection.h"
#include "author/compiled/compiled_input.h"
#include "author/compiled/profile.h"
#include "author/engine/cell_kinds.h"
#include "author/engine/compilation.h"
#include "author/engine/readable_text.h"
#include "compiler/compiled_layout.h"

namespace scenario::autore {

namespace {

namespace fs = std::filesystem;
using Azione = Cambiamento::Azione;

std::string numero(int64_t n) {
    return std::to_string(n);
}


// Strings are shown quoted after passing through nome_leggibile; every other field type goes
// through numero, so it must convert to int64_t. A dato1 of 7 reads 7, a name reads "...".
template <typename T>
std::string in_testo(const T& valore) {
    if constexpr (std::is_same_v<T, std::string>) {
        std::string citato = "\"";
        citato.append(nome_leggibile(valore)).append("\"");
        return citato;
    } else {
        return numero(valore);
    }
}

// Each field of two records that differs, by its name in the layout.
template <typename Record, typename Campi, typename Fai>
void per_ogni_campo_diverso(const Record& a, const Record& b, const Campi& campi, Fai fai) {
    // Expands over the tuple of fields in its order and calls fai once for each field whose two
    // values differ, passing the layout's name and both values already turned into text; equal
    // fields produce no call.
    std::apply(
        [&](const auto&... campo) {
            ((a.*campo.membro != b.*campo.membro
                  ? fai(campo.nome, in_testo(a.*campo.membro), in_testo(b.*campo.membro))
                  : void()),
             ...);
        },
        campi);
}

// ---- the cells' objects ----------------------------------------------------------

std::string genere_oggetto(uint8_t tipo) {
    // The singular word for the kind of object, as tipo_oggetto describes that cell type.
    return std::string(tipo_oggetto(tipo).genere->singolare);
}

// The object's part of a cell, the fields the rules of its type write; the
// profile's are compared along the line.
constexpr auto campi_oggetto = std::tuple{
    compilato::Campo{"tipo", &Cella::tipo},   compilato::Campo{"dato1", &Cella::dato1},
    compilato::Campo{"dato2", &Cella::dato2}, compilato::Campo{"dato3", &Cella::dato3},
    compilato::Campo{"dato4", &Cella::dato4}, compilato::Campo{"tempo", &Cella::tempo}};

// True only when all six object fields match; the profile bytes are ignored, so a cell whose only
// change is its gradient or limit counts as the same object here and is left to profili.
bool stesso_oggetto(const Cella& a, const Cella& b) {
    return std::apply(
        [&](const auto&... campo) { return ((a.*campo.membro == b.*campo.membro) && ...); },
        campi_oggetto);
}

// With a position from posizione_oggetto the place reads like "a 1200 m (cella 12)"; without one
// it is just "cella 12".
std::string dove_oggetto(const Cella& cella, std::size_t indice, const Tabella& tabella) {
    const auto metri = posizione_oggetto(cella, indice, &tabella);
    const std::string cella_k = "cella " + numero(static_cast<int64_t>(indice));
    return metri ? "a " + numero(*metri) + " m (" + cella_k + ")" : cella_k;
}

std::string parole_oggetto(const Cella& cella, const Tabella& tabella) {
    // Cell 1 holds the scenario's marker and check codes on an empty cell.
    return cella.tipo == tipo_cella::vuota ? "contrassegni della cella"
                                           : oggetto_della_cella(cella, &tabella);
}

// Walks to the end of the longer file, and a missing cell on the shorter side is read as a default
// Cella, so extra cells show up as added or removed objects.
void oggetti(const Compilati& a, const Compilati& b, std::vector<Cambiamento>& elenco) {
    const std::size_t celle = std::max(a.celle.size(), b.celle.size());
    const Cella vuota{};
    for (std::size_t k = 0; k < celle; ++k) {
        const Cella& ca = k < a.celle.size() ? a.celle[k] : vuota;
        const Cella& cb = k < b.celle.size() ? b.celle[k] : vuota;
        if (stesso_oggetto(ca, cb)) {
            continue;
        }
        // A default Cella stands for "no object"; since the two cells already differ, at most one
        // side can be empty and at least one entry is pushed below.
        const bool senza_a = stesso_oggetto(ca, vuota);
        const bool senza_b = stesso_oggetto(cb, vuota);
        // A change of type, or an object on one side only, is reported as a removal of the old
        // object followed by an addition of the new one, not as field changes; with one side empty
        // only the other entry is pushed.
        if (ca.tipo != cb.tipo || senza_a || senza_b) {
            if (!senza_a) {
                elenco.push_back({Azione::tolto, genere_oggetto(ca.tipo), dove_oggetto(ca, k, a.tabella),
                                  parole_oggetto(ca, a.tabella), "", "", "", ""});
            }
            if (!senza_b) {
                elenco.push_back({Azione::aggiunto, genere_oggetto(cb.tipo),
                                  dove_oggetto(cb, k, b.tabella), parole_oggetto(cb, b.tabella), "",
                                  "", "", ""});
            }
            continue;
        }
        // Same type on both sides: one change per differing field, placed and named from the first
        // scenario, with diventa holding the second scenario's words so the text can say what the
        // object becomes.
        per_ogni_campo_diverso(ca, cb, campi_oggetto,
                               [&](std::string_view campo, std::string prima, std::string dopo) {
                                   elenco.push_back({Azione::cambiato, genere_oggetto(ca.tipo),
                                                     dove_oggetto(ca, k, a.tabella),
                                                     parole_oggetto(ca, a.tabella),
                                                     std::string(campo), std::move(prima),
                                                     std::move(dopo), parole_oggetto(cb, b.tabella)});
                               });
    }
}

// ---- the profile along the line --------------------------------------------------------

struct ValoreProfilo {
    // Used both as the kind and as the object of each change pushed for this value.
    std::string_view genere;
    // The byte of every cell that this value is read from.
    uint8_t Cella::*membro;
    // Turns one raw byte into the words shown in "da" and "a".
    std::string (*in_parole)(uint8_t);
};

// Zero reads "nessuna"; any other byte is decoded by codifica::gradiente and shown per mille.
std::string gradiente(uint8_t pendenza) {
    return pendenza == 0 ? "nessuna" : numero(codifica::gradiente(pendenza)) + " per mille";
}
std::string limite(uint8_t velocita) {
    return numero(codifica::limite(velocita)) + " km/h";
}
std::string cosi_com_e(uint8_t valore) {
    return numero(valore);
}

// The order of this table is the order of the profile changes in the list, since each value is
// swept over all the cells before the next one.
constexpr ValoreProfilo valori_profilo[] = {
    {"pendenza", &Cella::pendenza, gradiente},
    {"limite di velocita'", &Cella::velocita, limite},
    {"aderenza", &Cella::aderenza, cosi_com_e},
    {"tipo di tratto", &Cella::montagna, cosi_com_e},
    {"segno di avvicinamento", &Cella::preavviso, cosi_com_e},
};

// Each run of cells along which one profile value went from the same value
// to the same other value: one stretch, from km to km.
void profili(const Compilati& a, const Compilati& b, std::vector<Cambiamento>& elenco) {
    // Only the cells both files have are compared; a difference in their count is reported once,
    // at the end.
    const std::size_t celle = std::min(a.celle.size(), b.celle.size());
    for (const ValoreProfilo& valore : valori_profilo) {
        std::size_t k = 0;
        while (k < celle) {
            const uint8_t prima = a.celle[k].*valore.membro;
            const uint8_t dopo = b.celle[k].*valore.membro;
            // A run goes on while both sides keep their starting values, so it breaks when either
            // side changes. For pendenza a = 0,0,5,5 and b = 0,3,3,5, the runs are cell 0 (equal),
            // cell 1 (0 to 3), cell 2 (5 to 3) and cell 3 (equal). That gives two entries, from
            // km(1) to km(2) and from km(2) to km(3).
            std::size_t fine = k + 1;
            while (fine < celle && a.celle[fine].*valore.membro == prima &&
                   b.celle[fine].*valore.membro == dopo) {
                ++fine;
            }
            if (prima != dopo) {
                // The stretch runs from the run's first cell to the cell after its last, both
                // passed to km.
                elenco.push_back({Azione::cambiato, std::string(valore.genere),
                                  "da km " + km(k) + " a km " + km(fine), std::string(valore.genere), "",
                                  valore.in_parole(prima), valore.in_parole(dopo), ""});
            }
            k = fine;
        }
    }
    if (a.celle.size() != b.celle.size()) {
        elenco.push_back({Azione::cambiato, "celle", "file delle celle", "numero delle celle", "",
                          numero(static_cast<int64_t>(a.celle.size())),
                          numero(static_cast<int64_t>(b.celle.size())), ""});
    }
}

// ---- the table ---------------------------------------------------------------------------

std::set<int32_t> voci_cartelli(const Compilati& c) {
    // Table entries that sign cells point at through their dato1.
    std::set<int32_t> voci;
    for (const Cella& cella : c.celle) {
        if (cella.tipo == tipo_cella::cartello) {
            voci.insert(cella.dato1);
        }
    }
    return voci;
}

// Table entries used by the stations that stazioni finds in the cells and the table.
std::set<int32_t> voci_stazioni(const Compilati& c) {
    std::set<int32_t> voci;
    for (const Stazione& s : stazioni(c.celle, c.tabella)) {
        voci.insert(s.voce);
    }
    return voci;
}

// What an entry is, in words, and its kind.
std::pair<std::string, std::string> voce_in_parole(int32_t i, const Voce& v, bool stazione,
                                                   bool cartello) {
    // The checks go in order: entries from voce::progressiva_1 up are settings whatever refers to
    // them, and an entry that is both a station and a sign reads as a station.
    if (i >= voce::progressiva_1) {
        return {"impostazioni", "impostazioni della voce " + numero(i)};
    }
    if (stazione) {
        return {"stazione", "stazione \"" + nome_leggibile(v.nome) + "\" a " + numero(v.posizione) + " m"};
    }
    if (cartello) {
        return {"cartello", "testo del cartello \"" + nome_leggibile(v.nome) + "\""};
    }
    return {"voce", "voce " + numero(i)};
}

void tabella(const Compilati& a, const Compilati& b, std::vector<Cambiamento>& elenco) {
    const std::set<int32_t> stazioni_a = voci_stazioni(a);
    const std::set<int32_t> stazioni_b = voci_stazioni(b);
    const std::set<int32_t> cartelli_a = voci_cartelli(a);
    const std::set<int32_t> cartelli_b = voci_cartelli(b);
    // Every entry from 0 to voce::numero - 1 is compared by index, so both tables are read that
    // far.
    for (int32_t i = 0; i < voce::numero; ++i) {
        const Voce& va = a.tabella[static_cast<std::size_t>(i)];
        const Voce& vb = b.tabella[static_cast<std::size_t>(i)];
        if (va == vb) {
            continue;
        }
        const std::string dove = "voce " + numero(i) + " della tabella";
        // Each side is described with its own station and sign sets, so an entry that turns from a
        // sign into a station reads differently before and after.
        const auto [genere_a, parole_a] =
            voce_in_parole(i, va, stazioni_a.contains(i), cartelli_a.contains(i));
        const auto [genere_b, parole_b] =
            voce_in_parole(i, vb, stazioni_b.contains(i), cartelli_b.contains(i));
        // An entry equal to a default Voce on one side counts as added or removed, not as changed
        // fields, and takes its kind and words from the side that has it.
        if (va == Voce{} || vb == Voce{}) {
            const bool aggiunta = va == Voce{};
            elenco.push_back({aggiunta ? Azione::aggiunto : Azione::tolto,
                              aggiunta ? genere_b : genere_a, dove, aggiunta ? parole_b : parole_a,
                              "", "", "", ""});
            continue;
        }
        // Named again for the lambda: a structured binding cannot be captured
        // by every compiler the project builds with.
        const std::string& genere = genere_a;
        const std::string& parole = parole_a;
        // Field changes use the first scenario's kind and words and leave diventa empty.
        per_ogni_campo_diverso(va, vb, compilato::campi_voce,
                               [&](std::string_view campo, std::string prima, std::string dopo) {
                                   elenco.push_back({Azione::cambiato, genere, dove, parole,
                                                     std::string(campo), std::move(prima),
                                                     std::move(dopo), ""});
                               });
    }
}

// ---- the plan ------------------------------------------------------------------------------

bool stesso_metro(const Tracciato& a, const Tracciato& b, std::size_t metro) {
    // A metre matches when both of the plan's columns give the same value in the file at that
    // metre.
    return a.colonna(0).nel_file(metro) == b.colonna(0).nel_file(metro) &&
           a.colonna(1).nel_file(metro) == b.colonna(1).nel_file(metro);
}

void piano(const Compilati& a, const Compilati& b, std::vector<Cambiamento>& elenco) {
    // When only one scenario has a plan it is one addition or removal; when neither has one there
    // is nothing to report.
    if (!a.tracciato || !b.tracciato) {
        if (a.tracciato || b.tracciato) {
            elenco.push_back({a.tracciato ? Azione::tolto : Azione::aggiunto, "tracciato",
                              "file del tracciato", "tracciato", "", "", "", ""});
        }
        return;
    }
    const Tracciato& pa = *a.tracciato;
    const Tracciato& pb = *b.tracciato;
    if (pa == pb) {
        return;
    }
    // The equal metres are trimmed from both ends within the common length, leaving one span. If
    // two plans of 10 metres differ only at metres 3 and 6, primo stops at 3 and fine at 7. That
    // gives "dal metro 3 al metro 6", with the equal metres in between included.
    const std::size_t metri = std::min(pa.size(), pb.size());
    std::size_t primo = 0;
    while (primo < metri && stesso_metro(pa, pb, primo)) {
        ++primo;
    }
    std::size_t fine = metri;
    while (fine > primo && stesso_metro(pa, pb, fine - 1)) {
        --fine;
    }
    if (primo < fine) {
        elenco.push_back({Azione::cambiato, "tracciato",
                          "dal metro " + numero(static_cast<int64_t>(primo)) + " al metro " +
                              numero(static_cast<int64_t>(fine - 1)),
                          "curve del tracciato", "", "", "", ""});
    }
    // When only the length differs, primo reaches metri and no span is pushed; this entry then
    // carries the whole change.
    if (pa.size() != pb.size()) {
        elenco.push_back({Azione::cambiato, "tracciato", "file del tracciato", "metri del tracciato",
                          "", numero(static_cast<int64_t>(pa.size())),
                          numero(static_cast<int64_t>(pb.size())), ""});
    }
}

// ---- the command -------------------------------------------------------------------------

std::string_view nome_azione(Azione azione) {
    // These words are the values of "azione" in the JSON.
    switch (azione) {
    case Azione::aggiunto:
        return "aggiunto";
    case Azione::tolto:
        return "tolto";
    case Azione::cambiato:
        return "cambiato";
    }
    // Reached only for a value outside the three actions.
    return "";
}

// ordered_json keeps the keys in the order they are set. Empty campo and diventa are left out, and
// "da" and "a" are written together when either is set, so an empty side shows as "". The output
// is indented by two and ends with a newline.
std::string in_json(const std::vector<Cambiamento>& elenco) {
    nlohmann::ordered_json differenze = nlohmann::ordered_json::array();
    for (const Cambiamento& c : elenco) {
        nlohmann::ordered_json voce = {{"azione", nome_azione(c.azione)},
                                       {"genere", c.genere},
                                       {"dove", c.dove},
                                       {"oggetto", c.oggetto}};
        if (!c.campo.empty()) {
            voce["campo"] = c.campo;
        }
        if (!c.prima.empty() || !c.dopo.empty()) {
            voce["da"] = c.prima;
            voce["a"] = c.dopo;
        }
        if (!c.diventa.empty()) {
            voce["diventa"] = c.diventa;
        }
        differenze.push_back(std::move(voce));
    }
    return nlohmann::ordered_json{{"differenze", std::move(differenze)}}.dump(2) + "\n";
}

// The compiled scenario of two descriptions, compiled in memory.
Compilati compilati_delle_descrizioni(const Argomenti& argomenti, const std::string& file_linea,
                                      const std::string& file_treno) {
    // The files' names give the identity when identita_dai_nomi finds one in them, otherwise
    // identita_scenario() does, and that default is handed to identita_da with the parsed options.
    const Identita id = identita_da(
        argomenti, identita_dai_nomi(fs::path(file_linea).filename().string(),
                                     fs::path(file_treno).filename().string())
                       .value_or(identita_scenario()));
    // Compiled with the plan as well, so that piano has something to compare.
    const Compilazione compilazione =
        compila(leggi_file(file_linea), leggi_file(file_treno), id, ConTracciato::si);
    // A fatal error or a compilation that yields no files throws instead of comparing a scenario
    // that does not exist.
    if (compilazione.fatale) {
        throw ErroreFile(file_linea + " e " + file_treno + ": la compilazione si ferma con l'errore fatale " +
                         numero(*compilazione.fatale) + " e non da' file compilati");
    }
    if (file_compilati(compilazione, id).empty()) {
        throw ErroreFile(file_linea + " e " + file_treno + ": compilate non danno celle");
    }
    return compilati_di(compilazione, id);
}

}  // namespace

// The passes run in a fixed order, and the list, the text lines and the JSON array all follow it:
// objects, profile, table, plan.
std::vector<Cambiamento> confronto(const Compilati& primo, const Compilati& secondo) {
    std::vector<Cambiamento> elenco;
    oggetti(primo, secondo, elenco);
    profili(primo, secondo, elenco);
    tabella(primo, secondo, elenco);
    piano(primo, secondo, elenco);
    return elenco;
}

// A change with a field and values reads like "a 120 m (cella 4): X, dato1 da 3 a 5: diventa Y". A
// change without values, such as a span of the plan, ends in " cambiate".
std::string in_parole(const Cambiamento& c) {
    switch (c.azione) {
    case Azione::aggiunto:
        return c.dove + ": in piu': " + c.oggetto;
    case Azione::tolto:
        return c.dove + ": in meno: " + c.oggetto;
    case Azione::cambiato:
        break;
    }
    std::string testo = c.dove + ": " + c.oggetto;
    if (!c.campo.empty()) {
        testo += ", " + c.campo;
    }
    if (!c.prima.empty() || !c.dopo.empty()) {
        testo += " da " + c.prima + " a " + c.dopo;
    } else {
        testo += " cambiate";
    }
    // diventa is shown only when the object's words changed.
    if (!c.diventa.empty() && c.diventa != c.oggetto) {
        testo += ": diventa " + c.diventa;
    }
    return testo;
}

int esegui_confronta(std::span<const std::string> argomenti, std::ostream& uscita,
                     std::ostream& errori) {
    static constexpr Opzione opzioni[] = {
        {"--linea", true}, {"--treno", true}, {"--formato", true}};
    // separa splits the three options from the file arguments; --formato alone decides the output
    // here.
    const Argomenti separati = separa(argomenti, "confronta", opzioni);
    bool json = false;
    // Without --formato the output is text; any value but testo or json is a usage error.
    if (const std::string* formato = separati.valore("--formato")) {
        if (*formato != "testo" && *formato != "json") {
            throw ErroreUso("--formato vuole testo o json, non \"" + *formato + "\"");
        }
        json = *formato == "json";
    }
    const std::vector<std::string>& file = separati.file;
    // Keeps the worst status reported while reading the two folders; on the four-file path errors
    // throw instead, so it stays pulito.
    int stato_lettura = stato::pulito;
    std::array<Compilati, 2> scenari;
    if (file.size() == 2) {
        for (std::size_t i = 0; i < 2; ++i) {
            int stato_cartella = stato::pulito;
            const Identita id = identita_nella_cartella(separati, file[i]);
            scenari[i] = compilati_della_cartella(file[i], id, errori, stato_cartella);
            stato_lettura = std::max(stato_lettura, stato_cartella);
        }
    } else if (file.size() == 4) {
        scenari[0] = compilati_delle_descrizioni(separati, file[0], file[1]);
        scenari[1] = compilati_delle_descrizioni(separati, file[2], file[3]);
    } else {
        throw ErroreUso("confronta vuole due CARTELLE, o due coppie FILE_LINEA FILE_TRENO");
    }
    const std::vector<Cambiamento> elenco = confronto(scenari[0], scenari[1]);
    // With no differences the status is only that of the reading, so two equal scenarios read
    // without trouble give pulito.
    if (elenco.empty()) {
        return stato_lettura;
    }
    if (json) {
        uscita << in_json(elenco);
    } else {
        for (const Cambiamento& c : elenco) {
            uscita << in_parole(c) << '\n';
        }
    }
    // Any difference, whatever the reading reported, ends with stato::errori.
    return stato::errori;
}

}  // namespace scenario::autore
