/*
 * Turns the cells of a compiled line into a profile table of one row per cell, with ten fields:
 * cell, km, object position, gradient, speed limit, adhesion, mountain, warning, margin flag and
 * the objects named in words. `per_ogni_riga` places each station of the table on the cell of its
 * position, builds every row with `riga` and passes it to a callback that can stop the walk by
 * returning false. `righe_profilo` gathers the rows into a vector. `profilo` writes them as
 * aligned text, with explanation lines and an end-of-line line before the margin, or as CSV with
 * long headings and no comment lines.
 */
#include "author/profile.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <ostream>
#include <optional>

namespace scenario::autore {

namespace {

std::string numero(int32_t n) { return std::to_string(n); }

// A signal's aspect pair s/d; a negative value, which no pair of digits
// makes, as it stands.
std::string coppia(int16_t dato) {
    if (dato < 0) {
        return numero(dato);
    }
    const codifica::Coppia c = codifica::coppia_segnale(dato);
    return numero(c.s) + "/" + numero(c.d);
}

std::string segnale(const Cella& cella) {
    // Pair 1 is always written, even when zero; pairs 2 and 3 are written only when nonzero.
    std::string testo = "segnale s1/d1 " + coppia(cella.dato1);
    if (cella.dato2 != 0) {
        testo += " s2/d2 " + coppia(cella.dato2);
    }
    if (cella.dato3 != 0) {
        testo += " s3/d3 " + coppia(cella.dato3);
    }
    // A negative `dato4` is shown as its raw number. Otherwise it is decoded into the left and
    // right sides, and `rapp` is added only when it is nonzero.
    if (cella.dato4 < 0) {
        testo += " dato4 " + numero(cella.dato4);
    } else {
        const codifica::Dato4 dato4 = codifica::dato4_segnale(cella.dato4);
        const codifica::Lati lati = codifica::lati_segnale(dato4.lati);
        testo += " sx/dx " + numero(lati.sx) + "/" + numero(lati.dx);
        if (dato4.rapp != 0) {
            testo += " rapp " + numero(dato4.rapp);
        }
    }
    if (cella.tempo != 0) {
        testo += " tempo " + numero(cella.tempo);
    }
    return testo;
}

// Start, end and warning of a slowdown carry its speed in `dato1` and the
// second speed `d_v` in `dato2` when there is one; start and end also `f_tt`.
std::string rallentamento(std::string_view cosa, const Cella& cella, bool con_f_tt) {
    // The speed comes from `dato1`. `d_v` is added only when `dato2` is nonzero, while `f_tt`
    // comes from `dato3` and is written whenever asked for, zero included.
    std::string testo = std::string(cosa) + " " + numero(cella.dato1) + " km/h";
    if (cella.dato2 != 0) {
        testo += " d_v " + numero(cella.dato2);
    }
    if (con_f_tt) {
        testo += " f_tt " + numero(cella.dato3);
    }
    return testo;
}

// The table entry that a station stop or a signboard names, with its name
// when the table is there.
std::string voce_nominata(std::string_view cosa, int16_t voce, const Tabella* tabella) {
    std::string testo = std::string(cosa) + " " + numero(voce);
    // The name is added only when the entry is a valid index into the table; a negative entry or
    // one past the end leaves the bare number.
    if (tabella != nullptr && voce >= 0 && voce < static_cast<int16_t>(tabella->size())) {
        testo += ": " + nome_leggibile((*tabella)[static_cast<std::size_t>(voce)].nome);
    }
    return testo;
}

std::string oggetto(const Cella& cella, const Tabella* tabella) {
    // Each known cell type becomes one phrase. An unknown type lists its type and all four data
    // raw, so the cell still reads in full.
    switch (cella.tipo) {
    case tipo_cella::segnale:
        return segnale(cella);
    case tipo_cella::fine_rallentamento:
        return rallentamento("fine rallentamento", cella, true);
    case tipo_cella::inizio_rallentamento:
        return rallentamento("inizio rallentamento", cella, true);
    case tipo_cella::avviso_rallentamento:
        return rallentamento("avviso di rallentamento", cella, false);
    case tipo_cella::preavviso_rallentamento:
        return "preavviso di rallentamento " + numero(cella.dato1);
    case tipo_cella::indicatori_v_max:
        return "indicatori di velocita' massima " + numero(cella.dato1) + " " +
               numero(cella.dato2) + " " + numero(cella.dato3) + " strisce " +
               numero(cella.dato4);
    case tipo_cella::fermata:
        return voce_nominata("fermata della stazione", cella.dato1, tabella);
    case tipo_cella::marca_montagna:
        return "marca di montagna";
    case tipo_cella::cambio_codice:
        return "cambio di codice " + numero(cella.dato1);
    case tipo_cella::taglio_codice:
        return "taglio di codice";
    case tipo_cella::cartello:
        return voce_nominata("cartello della voce", cella.dato1, tabella);
    default:
        return "tipo " + numero(cella.tipo) + " dato1 " + numero(cella.dato1) + " dato2 " +
               numero(cella.dato2) + " dato3 " + numero(cella.dato3) + " dato4 " +
               numero(cella.dato4);
    }
}


// A CSV field in double quotes when it holds a comma, a quote or a line end.
std::string campo_csv(const std::string& testo) {
    // A field is left bare unless it holds a comma, quote, CR or LF; otherwise it is quoted with
    // each inner quote doubled, so a"b,c becomes "a""b,c".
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

// The CSV headings spell out units and meanings, because the CSV form carries none of the
// explanation lines.
constexpr std::array<std::string_view, colonne> intestazioni_csv{
    "cella",           "km (inizio della cella = cella x 0.05)",
    "m (posizione dell'oggetto)", "pendenza",
    "velocita (km/h)", "aderenza",
    "montagna",        "preavviso",
    "margine (oltre la fine della linea)", "oggetti"};

// Widths of the text columns but the last, right-aligned.
constexpr std::array<std::size_t, colonne - 1> larghezze{5, 7, 7, 8, 5, 8, 8, 9, 7};

// Comment lines written only at the head of the text form. They include the first station type
// that has no cells, taken from the encoding.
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
    // A station's text, with its stop cell when it has one and the span of its zone in metres.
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
    // Stations on this cell come after the cell's own object.
    cose.insert(cose.end(), stazioni_qui.begin(), stazioni_qui.end());
    std::string descritti;
    // The things are joined with "; ". Only things after the first get their position in brackets,
    // because the first one's position fills the m column: a signal and a station on one cell put
    // the signal's metres in m and "(… m)" after the station.
    for (std::size_t i = 0; i < cose.size(); ++i) {
        descritti += i == 0 ? "" : "; ";
        descritti += cose[i].testo;
        if (i > 0 && cose[i].posizione) {
            descritti += " (" + numero(*cose[i].posizione) + " m)";
        }
    }
    // Mountain and warning show empty for zero, and so does a zero gradient; speed and adhesion
    // are always written as numbers.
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
    // "circa" marks a length estimated from the number of cells when no table is given; with a
    // table, the route length is used.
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
        // Each of the first nine fields is right-aligned by padding on the left: "12" at width 5
        // becomes "   12 ". A field longer than its width is kept whole and shifts the rest of the
        // line.
        testo += std::string(larghezze[i] > campi[i].size() ? larghezze[i] - campi[i].size() : 0, ' ');
        testo += campi[i];
        testo += ' ';
    }
    testo += ' ';
    testo += campi.back();
    // Trailing spaces are stripped, so a row with no objects ends at its last filled field.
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
    // Only integer arithmetic is used, with the thousandths padded to three digits: cell 21 at 50
    // m per cell is 1050 m, written "1.050".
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
    // Stations are placed only when there is a table and at least one cell.
    if (tabella != nullptr && !celle.empty()) {
        for (const Stazione& s : stazioni(celle, *tabella)) {
            // The cell is clamped into range, so a station before the first cell or past the last
            // lands on the first or last row.
            const int32_t cella = std::clamp(cella_tratto(s.posizione), 0,
                                             static_cast<int32_t>(celle.size()) - 1);
            stazioni_per_cella[static_cast<std::size_t>(cella)].push_back({stazione(s), s.posizione});
        }
    }
    // Rows from this index on belong to the margin past the end of the line.
    const std::size_t prima_oltre = prima_cella_oltre(fine_linea(celle.size(), tabella));
    for (std::size_t i = 0; i < celle.size(); ++i) {
        const auto trovate = stazioni_per_cella.find(i);
        // A false return from the callback stops the walk, and no further rows are built.
        if (!ricevi(i, riga(celle[i], i, tabella, i >= prima_oltre,
                            trovate == stazioni_per_cella.end() ? std::vector<Cosa>{}
                                                                : trovate->second))) {
            return;
        }
    }
}

std::vector<RigaProfilo> righe_profilo(const std::vector<Cella>& celle, const Tabella* tabella) {
    std::vector<RigaProfilo> righe;
    // One row per cell, so the vector is sized ahead.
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
    // Both writers take the same array of views, so one function chooses the format for the header
    // and every row.
    const auto scrivi = csv ? in_csv : allineata;
    const FineLinea fine = fine_linea(celle.size(), tabella);
    const std::size_t prima_oltre = prima_cella_oltre(fine);

    // The text form opens with the explanation and the short column names; CSV opens with the long
    // headings alone.
    uscita << (csv ? std::string() : spiegazione()) << scrivi(csv ? intestazioni_csv : nomi_colonne_profilo);
    per_ogni_riga(celle, tabella, [&](std::size_t i, const RigaProfilo& riga) {
        // In the text form only, the end-of-line line comes just before the first margin row.
        if (!csv && i == prima_oltre) {
            uscita << riga_fine(fine, prima_oltre);
        }
        // These views point into `riga`'s strings, which live for the duration of this call, where
        // they are written out.
        std::array<std::string_view, colonne> viste;
        for (std::size_t c = 0; c < colonne; ++c) {
            viste[c] = riga[c];
        }
        uscita << scrivi(viste);
        // The walk stops once the stream has failed, so no further rows are written.
        return static_cast<bool>(uscita);
    });
}

}  // namespace scenario::autore
