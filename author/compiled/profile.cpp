/*
 * Lays the cells out as a profile, one row per cell with ten columns, either as aligned text or as
 * CSV. `per_ogni_riga` builds each row in turn: it places every station of the table on the cell
 * of its position, and marks the cells past the end of the line, which `fine_linea` and
 * `prima_cella_oltre` give, as margin. Each row goes to a callback that can stop the walk.
 * `righe_profilo` collects the rows in memory. `profilo` writes them straight to a stream, adding
 * the explanation and the end-of-line note only in the text form.
 */
#include "author/compiled/profile.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <ostream>
#include <optional>

#include "author/engine/cell_kinds.h"

namespace scenario::autore {

namespace {

std::string numero(int32_t n) { return std::to_string(n); }

// The object's words, then its values, each after its name when it has one.
std::string oggetto(const Cella& cella, const Tabella* tabella) {
    // `valori` receives the table as well, so its pointer may be null here.
    const TipoOggetto& tipo = tipo_oggetto(cella.tipo);
    std::string testo(tipo.parole);
    for (const ValoreCella& valore : tipo.valori(cella, tabella)) {
        testo += ' ';
        testo += valore.nome.empty() ? "" : valore.nome + " ";
        testo += valore.testo;
    }
    return testo;
}

// A CSV field in double quotes when it holds a comma, a quote or a line end.
std::string campo_csv(const std::string& testo) {
    // Only a field holding a comma, a quote or a line end is quoted; inside the quotes each quote
    // is doubled, so a"b becomes "a""b".
    if (testo.find_first_of(",\"\r\n") == std::string::npos) {
        return testo;
    }
    std::string citato = "\"";
    for (const char c : testo) {
        citato += c == '"' ? std::string("\"\"") : std::string(1, c);
    }
    return citato + '"';
}

constexpr std::size_t colonne = colonne_profilo;

// The CSV headers carry their units and meanings, since a CSV has no explanation lines; the text
// form uses the short `nomi_colonne_profilo`.
constexpr std::array<std::string_view, colonne> intestazioni_csv{
    "cella",           "km (inizio della cella = cella x 0.05)",
    "m (posizione dell'oggetto)", "pendenza",
    "velocita (km/h)", "aderenza",
    "montagna",        "preavviso",
    "margine (oltre la fine della linea)", "oggetti"};

// Widths of the text columns but the last, right-aligned.
constexpr std::array<std::size_t, colonne - 1> larghezze{5, 7, 7, 8, 5, 8, 8, 9, 7};

std::string spiegazione() {
    return "# km: dall'origine della linea all'inizio della cella (cella k = k x 0.05 km, 50 m per "
    "cella).\n"
    "# m: dove la descrizione pone l'oggetto della riga (il primo, se sono piu' d'uno): p per "
    "un segnale, un rallentamento, un indicatore o un cartello posto a p metri, che sta nella "
    "cella p/50 + 1 arrotondata; per un cambio o un taglio di codice, che sta nella cella p/50; "
    "per una fermata, la posizione della sua stazione. Un p fino a 25 m piu' in qua o piu' in "
    "la' cade nella stessa cella.\n"
    "# pendenza: quella della descrizione della linea, vuota dove la cella non l'ha; km/h: "
    "limite di velocita'; montagna: tipo di tratto, vuoto fuori dai tratti; preavviso: segno "
    "di avvicinamento a un segnale o a una fermata, vuoto se non c'e'.\n"
    "# margine: si' per le celle oltre la fine della linea, i 7000 m che le celle hanno in "
    "piu'.\n"
    "# Ogni stazione della tabella sta nella cella della sua posizione, con la sua cella di "
    "fermata o senza (i tipi da " + std::to_string(codifica::primo_tipo_senza_celle) +
    " in su non ne hanno).\n";
}

// What the row names, each thing with the position a description gives it.
struct Cosa {
    std::string testo;
    std::optional<int32_t> posizione;
};

std::string stazione(const Stazione& s) {
    std::string testo = "stazione " + numero(s.voce) + ": " + s.nome + ", tipo " + numero(s.tipo);
    testo += s.fermata ? ", fermata nella cella " + std::to_string(*s.fermata) : ", senza fermata";
    return testo + ", zona da " + numero(s.inizio) + " a " + numero(s.fine) + " m";
}

RigaProfilo riga(const Cella& cella, std::size_t indice, const Tabella* tabella, bool margine,
                 const std::vector<Cosa>& stazioni_qui) {
    std::vector<Cosa> cose;
    // The file's markers on cell 1 (5121 and the check code).
    if (indice == 1 && cella.tipo == tipo_cella::vuota && (cella.dato1 != 0 || cella.dato2 != 0)) {
        cose.push_back({"marcatore " + numero(cella.dato1) + ", codice di controllo " +
                            numero(cella.dato2),
                        std::nullopt});
    } else if (cella.tipo != tipo_cella::vuota) {
        cose.push_back({oggetto(cella, tabella), posizione_oggetto(cella, indice, tabella)});
    }
    cose.insert(cose.end(), stazioni_qui.begin(), stazioni_qui.end());
    std::string descritti;
    for (std::size_t i = 0; i < cose.size(); ++i) {
        descritti += i == 0 ? "" : "; ";
        descritti += cose[i].testo;
        // The first thing's position fills the "m" column, so only the later ones carry it in
        // brackets. A cell without an object puts its first station's position in that column.
        if (i > 0 && cose[i].posizione) {
            descritti += " (" + numero(*cose[i].posizione) + " m)";
        }
    }
    const auto se_non_zero = [](int32_t valore) { return valore == 0 ? "" : numero(valore); };
    return {std::to_string(indice),
            km(indice),
            !cose.empty() && cose.front().posizione ? numero(*cose.front().posizione) : "",
            cella.pendenza == 0 ? "" : numero(codifica::gradiente(cella.pendenza)),
            numero(codifica::limite(cella.velocita)),
            numero(cella.aderenza),
            se_non_zero(cella.montagna),
            se_non_zero(cella.preavviso),
            margine ? "si'" : "",
            std::move(descritti)};
}

// The line before the first cell of the margin, in the text form.
std::string riga_fine(const FineLinea& fine, std::size_t prima_oltre) {
    return "# fine della linea: " + std::string(fine.dalla_tabella ? "" : "circa ") +
           std::to_string(fine.metri) + " m" +
           (fine.dalla_tabella ? " (lunghezza del percorso)"
                               : " (dal numero delle celle: la tabella non c'e')") +
           "; dalla cella " + std::to_string(prima_oltre) +
           " le celle sono il margine di 7000 m oltre la linea\n";
}

std::string allineata(const std::array<std::string_view, colonne>& campi) {
    std::string testo;
    for (std::size_t i = 0; i < larghezze.size(); ++i) {
        // A field longer than its width gets no padding and pushes the later columns right. For
        // example, "12" in a width of 5 becomes "   12 ".
        testo += std::string(larghezze[i] > campi[i].size() ? larghezze[i] - campi[i].size() : 0, ' ');
        testo += campi[i];
        testo += ' ';
    }
    // With the blank after the ninth column, this leaves two blanks before the objects. The trim
    // below removes them when the row names nothing.
    testo += ' ';
    testo += campi.back();
    while (!testo.empty() && testo.back() == ' ') {
        testo.pop_back();
    }
    return testo + '\n';
}

std::string in_csv(const std::array<std::string_view, colonne>& campi) {
    std::string testo;
    for (std::size_t i = 0; i < campi.size(); ++i) {
        testo += i > 0 ? "," : "";
        testo += campo_csv(std::string(campi[i]));
    }
    return testo + '\n';
}

}  // namespace

std::string km(std::size_t indice) {
    // With 50 m cells, cell 21 is 1050 m, which the code writes as "1" + "." + "050", that is
    // "1.050". The thousandths are padded to three digits.
    const std::size_t metri = indice * static_cast<std::size_t>(metri_per_cella);
    const std::string millesimi = std::to_string(metri % 1000);
    return std::to_string(metri / 1000) + "." + std::string(3 - millesimi.size(), '0') + millesimi;
}

std::string oggetto_della_cella(const Cella& cella, const Tabella* tabella) {
    return oggetto(cella, tabella);
}

const std::array<std::string_view, colonne_profilo> nomi_colonne_profilo{
    "cella",    "km",       "m",         "pendenza", "km/h",
    "aderenza", "montagna", "preavviso", "margine",  "oggetti"};

void per_ogni_riga(const std::vector<Cella>& celle, const Tabella* tabella,
                   const std::function<bool(std::size_t, const RigaProfilo&)>& ricevi) {
    // Each station of the table on the cell of its position.
    std::map<std::size_t, std::vector<Cosa>> stazioni_per_cella;
    // An empty file is skipped, because clamping to [0, size - 1] would then have an upper bound
    // below the lower.
    if (tabella != nullptr && !celle.empty()) {
        for (const Stazione& s : stazioni(celle, *tabella)) {
            // A position beyond the file, or before it, lands on the last or the first cell, so
            // every station appears in some row.
            const int32_t cella = std::clamp(cella_tratto(s.posizione), 0,
                                             static_cast<int32_t>(celle.size()) - 1);
            stazioni_per_cella[static_cast<std::size_t>(cella)].push_back({stazione(s), s.posizione});
        }
    }
    const std::size_t prima_oltre = prima_cella_oltre(fine_linea(celle.size(), tabella));
    for (std::size_t i = 0; i < celle.size(); ++i) {
        const auto trovate = stazioni_per_cella.find(i);
        // A callback that returns false ends the walk at once, and no further rows are built.
        if (!ricevi(i, riga(celle[i], i, tabella, i >= prima_oltre,
                            trovate == stazioni_per_cella.end() ? std::vector<Cosa>{}
                                                                : trovate->second))) {
            return;
        }
    }
}

std::vector<RigaProfilo> righe_profilo(const std::vector<Cella>& celle, const Tabella* tabella) {
    std::vector<RigaProfilo> righe;
    righe.reserve(celle.size());
    per_ogni_riga(celle, tabella, [&righe](std::size_t, const RigaProfilo& riga) {
        righe.push_back(riga);
        return true;
    });
    return righe;
}

void profilo(const std::vector<Cella>& celle, const Tabella* tabella, FormatoProfilo formato,
             std::ostream& uscita) {
    const bool csv = formato == FormatoProfilo::csv;
    const auto scrivi = csv ? in_csv : allineata;
    const FineLinea fine = fine_linea(celle.size(), tabella);
    const std::size_t prima_oltre = prima_cella_oltre(fine);

    // CSV gets its long headers and no explanation; text gets the explanation, then the short
    // headers aligned like the rows.
    uscita << (csv ? std::string() : spiegazione()) << scrivi(csv ? intestazioni_csv : nomi_colonne_profilo);
    per_ogni_riga(celle, tabella, [&](std::size_t i, const RigaProfilo& riga) {
        // The end-of-line note is written only when the margin's first cell is among the cells. A
        // file with no margin gets no note.
        if (!csv && i == prima_oltre) {
            uscita << riga_fine(fine, prima_oltre);
        }
        // The views point into `riga`'s strings, so they are used only before the callback
        // returns.
        std::array<std::string_view, colonne> viste;
        for (std::size_t c = 0; c < colonne; ++c) {
            viste[c] = riga[c];
        }
        uscita << scrivi(viste);
        // A failed stream stops the walk, so nothing more is formatted.
        return static_cast<bool>(uscita);
    });
}

}  // namespace scenario::autore
