/*
 * Answers the editor's questions about one description's text: the explanation of a line,
 * completions, signature help, outline symbols, inlay hints and the lines behind a train line's
 * cell. Each answer splits the text with righe_di, tags each line with the zone the readers would
 * see it in through parti, finds the keyword of its first field with parola_di and reads its
 * values with valori the way the field reader does. A keyword found outside its own zone is
 * treated as not recognised. When a compiled Modello is given, the answers also tell which cells,
 * table entries or plan metres a line became, found through the model's record of the file line
 * behind each cell.
 */
#include "author/lsp/lsp_language.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <span>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "author/compiled/compiled_input.h"
#include "author/compiled/profile.h"
#include "author/engine/keywords.h"
#include "author/engine/readable_text.h"
#include "author/lsp/lsp_text.h"
#include "compiler/code_change_pass.h"
#include "compiler/encodings.h"
#include "description/description_lines.h"
#include "description/field_reader.h"

namespace scenario::autore::lsp {

namespace {

using nlohmann::json;

// The cells before a signal that take its code change.
constexpr auto prima_del_segnale = static_cast<std::size_t>(celle_prima_del_segnale);

// ---- the keywords ----------------------------------------------------------------

// Where a line stands as the readers go through a file: before "[generale]",
// or in one of the parts the keywords belong to.
enum class Zona { prima, generale, caratteristiche, treno };

// Every part other than generale and caratteristiche counts as the train zone.
Zona zona_di(Parte parte) {
    switch (parte) {
    case Parte::generale:
        return Zona::generale;
    case Parte::caratteristiche:
        return Zona::caratteristiche;
    default:
        return Zona::treno;
    }
}

bool testo(const CampoParola& campo) {
    // A field of width 0 is text read to the end of the line; any other width is a number of that
    // many bits.
    return campo.larghezza == 0;
}

// A field as the signature tells it: "m, 32 bit, da -2147483648 a 2147483647".
std::string campo_in_parole(const CampoParola& campo) {
    if (testo(campo)) {
        return "testo fino alla fine della riga";
    }
    const IntervalloNumero intervallo = intervallo_letto(campo.larghezza);
    return (campo.unita.empty() ? "" : std::string(campo.unita) + ", ") + std::to_string(campo.larghezza) +
           " bit, da " + std::to_string(intervallo.minimo) + " a " + std::to_string(intervallo.massimo);
}

// The outline's name of a keyword's object; none for those it leaves out.
std::string_view oggetto_di(const ParolaChiave& parola) {
    // Only these three keywords and cartello_indicatore have an outline name; every other keyword
    // gives an empty one.
    for (const std::string_view nome : {"stazione", "segnale", "rallentamento"}) {
        if (parola.scritta == nome) {
            return nome;
        }
    }
    return parola.scritta == "cartello_indicatore" ? "cartello" : "";
}

// The section headers the writers put after "[generale]", in their order.
namespace sezione = riga::sezione;
constexpr std::string_view sezioni_linea[] = {sezione::curve,     sezione::pendenze,    sezione::montagne,
                                              sezione::cartelli,  sezione::indicazioni, sezione::fine};
constexpr std::string_view sezioni_treno[] = {sezione::aderenze, sezione::vel_limite, sezione::stazioni,
                                              sezione::rallentamenti, sezione::segnali, sezione::codici,
                                              sezione::fine};

// ---- the lines of a description ---------------------------------------------------

// The first field of a line, blanks before it removed.
std::string_view primo_campo(std::string_view riga) {
    // Cut at the first comma, then only leading spaces are dropped: tabs and trailing blanks stay.
    riga = riga.substr(0, riga.find(','));
    while (!riga.empty() && riga.front() == ' ') {
        riga.remove_prefix(1);
    }
    return riga;
}

bool intestazione(std::string_view campo) {
    // A header has both brackets somewhere in its first field and does not start with '-':
    // "[curve]" is one, "-[curve]" is not.
    return !campo.empty() && campo.front() != '-' && campo.find('[') != std::string_view::npos &&
           campo.find(']') != std::string_view::npos;
}

// The part of the file each line stands in, as the readers go through it.
std::vector<Zona> parti(Genere genere, std::string_view testo, const std::vector<Riga>& righe) {
    // Each line is tagged with the zone in force before its own effect: the "[generale]" line is
    // still in prima, and the first header after it is still in generale. A train description goes
    // from prima straight to treno and never reaches caratteristiche.
    std::vector<Zona> elenco;
    Zona parte = Zona::prima;
    for (const Riga& r : righe) {
        elenco.push_back(parte);
        const std::string_view campo = primo_campo(testo.substr(r.inizio, r.lunghezza));
        if (parte == Zona::prima && contiene(campo, "[generale]")) {
            parte = genere == Genere::linea ? Zona::generale : Zona::treno;
        } else if (parte == Zona::generale && intestazione(campo)) {
            parte = Zona::caratteristiche;
        }
    }
    return elenco;
}

// The keyword of a line's first field, of any part.
const ParolaChiave* parola_di(Genere genere, std::string_view campo) {
    // Any '-' makes the field a comment, and headers hold no keyword. Only keywords of the
    // description's own genre are tried, and the first one trovata_in accepts wins.
    if (campo.find('-') != std::string_view::npos || intestazione(campo)) {
        return nullptr;
    }
    for (const ParolaChiave& p : parole_chiave()) {
        if ((p.descrizione() == Descrizione::treno) == (genere == Genere::treno) && p.trovata_in(campo)) {
            return &p;
        }
    }
    return nullptr;
}

// The values of a keyword line as the field reader reads them, each as its
// text; nothing for those the line does not hold.
std::vector<std::optional<std::string>> valori(const ParolaChiave& parola, std::string_view riga) {
    // One slot per field, all empty until read.
    std::vector<std::optional<std::string>> letti(parola.campi.size());
    LettoreCampi campi{riga};
    try {
        // The keyword field itself is read and dropped, so the values start at the second field.
        campi.testo();
        for (std::size_t i = 0; i < letti.size(); ++i) {
            // Text becomes its readable name; a number is shown as the 32-bit integer read,
            // written back in decimal, not as the line's own text.
            letti[i] = testo(parola.campi[i]) ? nome_leggibile(campi.testo())
                                              : std::to_string(campi.intero32());
        }
    } catch (const ErroreLettura&) {
        // The line ends early, or a number does not fit: the rest stays unread.
    }
    return letti;
}

std::string_view nome_parte(Parte parte) {
    switch (parte) {
    case Parte::generale:
        return "della sezione generale";
    case Parte::caratteristiche:
        return "delle righe dopo la sezione generale";
    default:
        return "";
    }
}

// ---- where a line landed -------------------------------------------------------

std::string elenco_celle(const std::vector<std::size_t>& celle) {
    // Comma-separated: cells 3, 4 and 9 give "3, 4, 9".
    std::string testo;
    for (const std::size_t c : celle) {
        testo += (testo.empty() ? "" : ", ") + std::to_string(c);
    }
    return testo;
}

// The field of the cells a profile keyword fills from its position on,
// how its value is stored there and the stored byte in words.
struct CampoProfilo {
    // Which byte of each Cella the keyword writes.
    uint8_t Cella::*campo;
    // The byte the written value is stored as; none when it cannot be stored.
    std::optional<uint8_t> (*codifica)(int32_t valore);
    std::string (*in_parole)(uint8_t byte);
    int32_t (*letto)(uint8_t byte);  // the value the stored byte gives back
};

std::optional<CampoProfilo> campo_profilo(const ParolaChiave& parola) {
    // Only velocita, aderenza and pendenza have a profile; every other keyword gives none.
    if (parola.scritta == "velocita") {
        return CampoProfilo{&Cella::velocita, [](int32_t v) { return codifica::velocita(v); },
                            [](uint8_t b) { return "limite " + std::to_string(codifica::limite(b)) + " km/h"; },
                            [](uint8_t b) { return int32_t{codifica::limite(b)}; }};
    }
    if (parola.scritta == "aderenza") {
        return CampoProfilo{&Cella::aderenza,
                            [](int32_t v) { return std::optional<uint8_t>(codifica::byte_basso(v)); },
                            [](uint8_t b) { return "aderenza " + std::to_string(b); },
                            [](uint8_t b) { return int32_t{b}; }};
    }
    if (parola.scritta == "pendenza") {
        return CampoProfilo{&Cella::pendenza,
                            [](int32_t v) { return std::optional<uint8_t>(codifica::pendenza(v)); },
                            [](uint8_t b) {
                                return "pendenza " + std::to_string(codifica::gradiente(b)) + " per mille";
                            },
                            [](uint8_t b) { return int32_t{codifica::gradiente(b)}; }};
    }
    return std::nullopt;
}

// The cells a profile line's value went to in the model: from the cell its
// position starts, as long as they hold that value, up to the cell where
// the next line of the same keyword starts (`posizione_dopo`, none for the
// last line).
std::string profilo_nelle_celle(const Modello& modello, const CampoProfilo& profilo, int32_t posizione,
                                int32_t valore, std::optional<int32_t> posizione_dopo) {
    // A position whose starting cell the model does not hold gives no text at all.
    const int32_t inizio = cella_tratto(posizione);
    if (!cella_esiste(modello, inizio)) {
        return "";
    }
    const auto& celle = modello.celle;
    const uint8_t tenuto = celle[static_cast<std::size_t>(inizio)].*profilo.campo;
    const std::string scritto = std::to_string(tenuto) + ", cioe' " + profilo.in_parole(tenuto);
    // The optional byte compares unequal to the kept one when the value cannot be stored too, and
    // then the line is reported as laid nowhere.
    if (profilo.codifica(valore) != tenuto) {
        // The value is laid only once the next line, or the end, is read.
        return "- nessuna cella ha preso questo valore: la cella " + std::to_string(inizio) +
               ", da cui partirebbe, tiene " + scritto + "\n";
    }
    // Without a next line the run may reach the last cell. With one it stops before that line's
    // starting cell, clamped so it covers at least the first cell: starting at cell 10 with the
    // next line at cell 14 and equal bytes throughout gives cells 10 to 13.
    std::size_t tetto = celle.size();
    if (posizione_dopo) {
        tetto = std::clamp<std::size_t>(static_cast<std::size_t>(std::max(cella_tratto(*posizione_dopo), 0)),
                                        static_cast<std::size_t>(inizio) + 1, tetto);
    }
    auto fine = static_cast<std::size_t>(inizio);
    // The run grows only while each next cell keeps the same byte.
    while (fine + 1 < tetto && celle[fine + 1].*profilo.campo == tenuto) {
        ++fine;
    }
    return "- celle da " + std::to_string(inizio) + " a " + std::to_string(fine) + ": vi e' scritto " + scritto +
           "\n";
}

// A number of tenths, with a decimal comma.
std::string in_decimi(double valore) {
    // Rounded to the nearest tenth: 12.34 gives 123 tenths, "12,3". It is called with a
    // non-negative value.
    const int64_t decimi = std::llround(valore * 10.0);
    return std::to_string(decimi / 10) + "," + std::to_string(decimi % 10);
}

// The metres of the plan a curve turns, and by how much the plan of the
// model turns from the metre before them to their last.
std::string curva_nel_piano(const Modello& modello, int32_t inizio, int32_t lunghezza) {
    const Tracciato& piano = modello.tracciato;
    // The last metre of the curve, in 64 bits so that position plus length cannot overflow.
    const int64_t fine = int64_t{inizio} + lunghezza;
    // Metres are laid in order; those the reading did not reach are empty.
    if (inizio < 0 || lunghezza <= 0 || fine >= static_cast<int64_t>(piano.size()) ||
        std::holds_alternative<std::monostate>(piano.valore(static_cast<std::size_t>(fine), 0))) {
        return "- il piano dell'ultima compilazione non ha metri curvati da questa riga\n";
    }
    // The step that leads to metre `m`, the plan's direction there.
    const auto passo = [&piano](int64_t m) {
        // Metre 0 has no metre before it, so it takes the step of metre 1.
        const auto i = static_cast<std::size_t>(std::max<int64_t>(m, 1));
        return std::pair{piano.numero(i, 0) - piano.numero(i - 1, 0), piano.numero(i, 1) - piano.numero(i - 1, 1)};
    };
    const auto [ax, ay] = passo(inizio);
    const auto [bx, by] = passo(fine);
    // Coordinate 0 runs to the right of coordinate 1: a positive angle turns right.
    const double gradi = std::atan2(ay * bx - ax * by, ax * bx + ay * by) * 180.0 / std::numbers::pi;
    // Reported from inizio + 1 on, since the step into metre inizio is the direction before the
    // curve.
    return "- metri del piano da " + std::to_string(inizio + 1) + " a " + std::to_string(fine) + ": la via gira di " +
           in_decimi(std::abs(gradi)) + " gradi " + (gradi < 0 ? "a sinistra" : "a destra") + "\n";
}

// The entry of the model's table a station line became, found by its
// position and name.
std::optional<std::size_t> voce_della_stazione(const Modello& modello, const ParolaChiave& parola,
                                               const std::vector<std::optional<std::string>>& letti) {
    // Both the position (first value) and the name (last value) must have been read.
    if (parola.scritta != "stazione" || !letti[0] || !letti.back()) {
        return std::nullopt;
    }
    // Station entries lie from voce::prima_stazione up to voce::primo_cartello, and the first
    // empty name ends them. Both sides are compared as text, in the same forms valori gives.
    for (std::size_t k = voce::prima_stazione; k < voce::primo_cartello; ++k) {
        const Voce& v = modello.tabella[k];
        if (v.nome.empty()) {
            break;
        }
        if (std::to_string(v.posizione) == *letti[0] && nome_leggibile(v.nome) == *letti.back()) {
            return k;
        }
    }
    return std::nullopt;
}

// The first cell that holds the object line `numero` (from 1) put there.
std::optional<std::size_t> prima_cella_della_riga(Genere genere, const Modello& modello, int32_t numero) {
    const auto& oggetti = modello.origini.oggetto;
    // origini.oggetto holds, for each cell, the file line (from 1) that put its object. Only
    // objects of this description's genre count, as oggetto_della_linea tells them apart.
    for (std::size_t i = 0; i < modello.celle.size() && i < oggetti.size(); ++i) {
        const uint8_t tipo = modello.celle[i].tipo;
        if (oggetti[i] == numero && tipo != tipo_cella::vuota && oggetto_della_linea(tipo) == (genere == Genere::linea)) {
            return i;
        }
    }
    return std::nullopt;
}

// What the compiled model holds from line `numero` (from 1) of the file;
// `posizione_dopo` is the position of the next line of the same keyword.
std::string nelle_celle(Genere genere, const Modello& modello, int32_t numero, const ParolaChiave& parola,
                        const std::vector<std::optional<std::string>>& letti, std::optional<int32_t> posizione_dopo) {
    std::string testo;
    const auto& oggetti = modello.origini.oggetto;
    const auto& preavvisi = modello.origini.preavviso;
    std::vector<std::size_t> marche;
    for (std::size_t i = 0; i < modello.celle.size(); ++i) {
        const Cella& cella = modello.celle[i];
        if (i < oggetti.size() && oggetti[i] == numero && oggetto_della_linea(cella.tipo) == (genere == Genere::linea) &&
            cella.tipo != tipo_cella::vuota) {
            // Mountain marks are gathered and told together in one line below.
            if (cella.tipo == tipo_cella::marca_montagna) {
                marche.push_back(i);
                continue;
            }
            testo += "- cella " + std::to_string(i) + ": " + oggetto_della_cella(cella, &modello.tabella) + "\n";
            // The code changes that stand just before a signal, whichever line asked for them.
            for (std::size_t d = 1; cella.tipo == tipo_cella::segnale && d <= prima_del_segnale && d <= i; ++d) {
                const Cella& prima = modello.celle[i - d];
                if (prima.tipo == tipo_cella::cambio_codice) {
                    testo += "- cella " + std::to_string(i - d) + ", prima del segnale: cambio di codice " +
                             std::to_string(prima.dato1);
                    const int32_t chi = riga_oggetto(modello, static_cast<int32_t>(i - d));
                    // A line number of 0 or less means no line is known, and none is named.
                    testo += chi > 0 ? ", chiesto dalla riga " + std::to_string(chi) + "\n" : "\n";
                }
            }
        }
    }
    std::vector<std::size_t> segnati;
    for (std::size_t i = 0; i < preavvisi.size() && i < modello.celle.size(); ++i) {
        // Warnings are told only for a train description.
        if (preavvisi[i] == numero && genere == Genere::treno) {
            segnati.push_back(i);
        }
    }
    // Listed from the highest cell down.
    std::reverse(segnati.begin(), segnati.end());
    if (!segnati.empty()) {
        testo += "- preavviso sulle celle " + elenco_celle(segnati) + "\n";
    }
    if (!marche.empty()) {
        testo += "- marche di montagna sulle celle " + elenco_celle(marche) + "\n";
    }
    if (const auto voce = voce_della_stazione(modello, parola, letti)) {
        const Voce& v = modello.tabella[*voce];
        testo += "- voce " + std::to_string(*voce) + " della tabella: zona da " + std::to_string(v.inizio) + " a " +
                 std::to_string(v.fine) + " m\n";
    }
    if (parola.scritta == "lunghezza percorso") {
        // The length line accounts for every cell, from 0 to ultima_cella.
        testo += "- celle da 0 a " + std::to_string(modello.ultima_cella()) + "\n";
    }
    const auto profilo = campo_profilo(parola);
    // The profile needs both the position and the value.
    if (profilo && letti[0] && letti[1]) {
        testo += profilo_nelle_celle(modello, *profilo, std::stoi(*letti[0]), std::stoi(*letti[1]), posizione_dopo);
    }
    if (parola.scritta == "curvad1" && letti[0] && letti[1]) {
        testo += curva_nel_piano(modello, std::stoi(*letti[0]), std::stoi(*letti[1]));
    }
    return testo;
}

// The position of the first line after line `r` with the same keyword, in
// the part of the file where it is read as one.
std::optional<int32_t> posizione_seguente(Genere genere, std::string_view testo, const std::vector<Riga>& righe,
                                          const std::vector<Zona>& zone, std::size_t r, const ParolaChiave& parola) {
    // Lines where the same keyword stands outside its zone are skipped, as the reader would not
    // take them. The first match decides, even when its position is unread, in which case there is
    // none.
    for (std::size_t dopo = r + 1; dopo < righe.size(); ++dopo) {
        const std::string_view linea = testo.substr(righe[dopo].inizio, righe[dopo].lunghezza);
        if (parola_di(genere, primo_campo(linea)) == &parola && zone[dopo] == zona_di(parola.parte)) {
            const auto letti = valori(parola, linea);
            return letti[0] ? std::optional<int32_t>(std::stoi(*letti[0])) : std::nullopt;
        }
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::string> spiegazione(Genere genere, std::string_view testo, int64_t riga,
                                       const Modello* modello) {
    const std::vector<Riga> righe = righe_di(testo);
    // riga counts from 0 here, while the model counts file lines from 1; hence riga + 1 below.
    if (riga < 0 || static_cast<std::size_t>(riga) >= righe.size()) {
        return std::nullopt;
    }
    const auto r = static_cast<std::size_t>(riga);
    const std::string_view linea = testo.substr(righe[r].inizio, righe[r].lunghezza);
    const std::string_view campo = primo_campo(linea);
    // Headers and comments get their own text before the keyword is looked up, since parola_di
    // gives nothing for either.
    if (intestazione(campo)) {
        return "**" + nome_leggibile(campo) +
               "**: intestazione di sezione; raggruppa le righe per chi legge e non ha parole chiave";
    }
    if (campo.find('-') != std::string_view::npos) {
        return std::string("commento: un campo con un \"-\" e' saltato (al piu' due di seguito)");
    }
    const ParolaChiave* parola = parola_di(genere, campo);
    if (parola == nullptr) {
        return std::nullopt;
    }
    const std::vector<Zona> zone = parti(genere, testo, righe);
    const Zona zona = zone[r];
    std::string spiegata = "**" + std::string(parola->scritta) + "**: " + std::string(parola->spiegazione);
    // Outside its zone the keyword gets its explanation and a warning, but no values and no cells.
    if (zona != zona_di(parola->parte)) {
        spiegata += "\n\nParola chiave " + std::string(nome_parte(parola->parte)) +
                    ": qui non e' riconosciuta e i suoi valori sono letti come altri campi.";
        return spiegata;
    }
    const auto letti = valori(*parola, linea);
    spiegata += "\n\n| campo | valore |\n| --- | --- |\n";
    for (std::size_t i = 0; i < letti.size(); ++i) {
        const CampoParola& c = parola->campi[i];
        // An unread value is shown as taken from the next line.
        spiegata += "| " + std::string(c.nome) + " | " +
                    (letti[i] ? *letti[i] + (c.unita.empty() ? "" : " " + std::string(c.unita))
                              : std::string("manca: e' preso dalla riga dopo")) +
                    " |\n";
    }
    // Cells are told only when a compiled model is given.
    if (modello != nullptr) {
        const std::string celle = nelle_celle(genere, *modello, static_cast<int32_t>(riga + 1), *parola, letti,
                                              posizione_seguente(genere, testo, righe, zone, r, *parola));
        spiegata += celle.empty() ? "\nNessuna cella da questa riga nell'ultima compilazione.\n"
                                  : "\nNell'ultima compilazione:\n" + celle;
    }
    return spiegata;
}

json completamenti(Genere genere, std::string_view testo, int64_t riga, int64_t carattere) {
    const std::vector<Riga> righe = righe_di(testo);
    json elenco = json::array();
    if (riga < 0 || static_cast<std::size_t>(riga) >= righe.size()) {
        return elenco;
    }
    const auto r = static_cast<std::size_t>(riga);
    // The cursor as a byte offset within its line.
    const std::size_t cursore = scostamento(testo, riga, carattere) - righe[r].inizio;
    // Completions are offered only while the cursor is still in the first field: any comma before
    // it ends them.
    if (testo.substr(righe[r].inizio, cursore).find(',') != std::string_view::npos) {
        return elenco;
    }
    const Zona zona = parti(genere, testo, righe)[r];
    // The edit replaces everything from the line's start to the cursor, so what was typed gives
    // way to the chosen item.
    const json intervallo = {{"start", {{"line", riga}, {"character", 0}}},
                             {"end", {{"line", riga}, {"character", cursore}}}};
    const auto voce = [&](std::string_view etichetta, int tipo, std::string dettaglio, std::string testo_nuovo,
                          bool frammento) {
        elenco.push_back({{"label", etichetta},
                          {"kind", tipo},
                          {"detail", std::move(dettaglio)},
                          {"insertTextFormat", frammento ? 2 : 1},
                          {"textEdit", {{"range", intervallo}, {"newText", std::move(testo_nuovo)}}}});
    };
    // The protocol's CompletionItemKind values for Keyword (14) and Module (9).
    constexpr int parola_chiave = 14;
    constexpr int modulo = 9;
    // Before "[generale]" it is the only item offered.
    if (zona == Zona::prima) {
        voce("[generale]", modulo, "inizio della descrizione", "[generale]", false);
        return elenco;
    }
    for (const ParolaChiave& p : parole_chiave()) {
        if (zona_di(p.parte) != zona) {
            continue;
        }
        std::string frammento(p.scritta);
        std::string dettaglio;
        // curvad1 is offered as "curva" with a choice of side and number; its fields' placeholders
        // are numbered from 3, since 1 and 2 are taken by those choices.
        if (p.scritta == "curvad1") {
            frammento = "curva${1|d,s|}${2|1,2,3,4,5,6|}";
        }
        for (std::size_t i = 0; i < p.campi.size(); ++i) {
            frammento += ", ${" + std::to_string(i + 1 + (p.scritta == "curvad1" ? 2 : 0)) + ":" +
                         std::string(p.campi[i].nome) + "}";
            dettaglio += (i == 0 ? "" : ", ") + std::string(p.campi[i].nome) +
                         (p.campi[i].unita.empty() ? "" : " (" + std::string(p.campi[i].unita) + ")");
        }
        voce(p.scritta == "curvad1" ? "curva" : p.scritta, parola_chiave,
             std::string(p.spiegazione) + ": " + dettaglio, frammento, true);
    }
    // The genre's section headers are offered in any zone after "[generale]".
    for (const std::string_view sezione : genere == Genere::linea ? std::span<const std::string_view>(sezioni_linea)
                                                                      : std::span<const std::string_view>(sezioni_treno)) {
        voce(sezione, modulo, "intestazione di sezione", std::string(sezione), false);
    }
    return elenco;
}

json firma(Genere genere, std::string_view testo, int64_t riga, int64_t carattere) {
    const std::vector<Riga> righe = righe_di(testo);
    if (riga < 0 || static_cast<std::size_t>(riga) >= righe.size()) {
        return nullptr;
    }
    const auto r = static_cast<std::size_t>(riga);
    const std::string_view linea = testo.substr(righe[r].inizio, righe[r].lunghezza);
    const ParolaChiave* parola = parola_di(genere, primo_campo(linea));
    // A signature is given only for a keyword with fields, standing in its own zone.
    if (parola == nullptr || parola->campi.empty() || parti(genere, testo, righe)[r] != zona_di(parola->parte)) {
        return nullptr;
    }
    // The cursor is clamped to the line.
    const auto fino = static_cast<std::size_t>(std::clamp<int64_t>(carattere, 0, static_cast<int64_t>(linea.size())));
    const auto virgole = static_cast<std::size_t>(std::count(linea.begin(), linea.begin() + static_cast<std::ptrdiff_t>(fino), ','));
    // Nothing is shown until the first comma, while the keyword itself is being typed.
    if (virgole == 0) {
        return nullptr;
    }
    std::string etichetta(parola->scritta);
    json parametri = json::array();
    for (const CampoParola& campo : parola->campi) {
        etichetta += ", ";
        // Each parameter's label is given as its start and end offsets in the whole label, a form
        // the protocol accepts.
        const std::size_t inizio = etichetta.size();
        etichetta += campo.nome;
        parametri.push_back({{"label", {inizio, etichetta.size()}}, {"documentation", campo_in_parole(campo)}});
    }
    // Commas before the cursor minus one, capped at the last field: with three fields, two commas
    // give 1 (the second field) and five give 2.
    const std::size_t attivo = std::min(virgole, parola->campi.size()) - 1;
    return {{"signatures",
             {{{"label", etichetta},
               {"documentation", std::string(parola->spiegazione)},
               {"parameters", std::move(parametri)},
               {"activeParameter", attivo}}}},
            {"activeSignature", 0},
            {"activeParameter", attivo}};
}

json simboli(Genere genere, std::string_view testo) {
    // The protocol's SymbolKind for Namespace; below, 8 is Field, 15 is String, 23 is Struct and
    // 24 is Event.
    constexpr int spazio_dei_nomi = 3;
    const std::vector<Riga> righe = righe_di(testo);
    const std::vector<Zona> zona = parti(genere, testo, righe);
    json elenco = json::array();
    const auto intervallo = [&](std::size_t da, std::size_t a) {
        return json{{"start", {{"line", da}, {"character", 0}}},
                    {"end", {{"line", a}, {"character", righe[a].lunghezza}}}};
    };
    // Points into elenco. Once a header has been seen, lines go only into that header's children,
    // and elenco grows only by a new header, which takes the pointer at once, so it never dangles.
    json* sezione = nullptr;
    for (std::size_t r = 0; r < righe.size(); ++r) {
        const std::string_view linea = testo.substr(righe[r].inizio, righe[r].lunghezza);
        const std::string_view campo = primo_campo(linea);
        if (intestazione(campo)) {
            elenco.push_back({{"name", nome_leggibile(campo)},
                              {"kind", spazio_dei_nomi},
                              {"range", intervallo(r, r)},
                              {"selectionRange", intervallo(r, r)},
                              {"children", json::array()}});
            sezione = &elenco.back();
            continue;
        }
        // Every line after a header, comments included, stretches that header's range to itself.
        if (sezione != nullptr) {
            (*sezione)["range"]["end"] = intervallo(r, r)["end"];
        }
        const ParolaChiave* parola = parola_di(genere, campo);
        if (parola == nullptr || oggetto_di(*parola).empty() || zona_di(parola->parte) != zona[r]) {
            continue;
        }
        const auto letti = valori(*parola, linea);
        // A missing position shows as "?".
        const std::string posizione = letti[0].value_or("?") + " m";
        std::string nome = std::string(oggetto_di(*parola)) + " " + posizione;
        std::string dettaglio;
        int tipo = 8;
        if (parola->scritta == "stazione") {
            // A station is named by its own name when that was read and is not empty.
            nome = letti.back() && !letti.back()->empty() ? *letti.back() : nome;
            dettaglio = "stazione a " + posizione;
            tipo = 23;
        } else if (parola->scritta == "segnale") {
            tipo = 24;
        } else if (parola->scritta == "rallentamento") {
            dettaglio = letti[1].value_or("?") + " km/h per " + letti[2].value_or("?") + " m";
        } else {
            dettaglio = letti.back().value_or("");
            tipo = 15;
        }
        json simbolo = {{"name", nome},
                        {"detail", dettaglio},
                        {"kind", tipo},
                        {"range", intervallo(r, r)},
                        {"selectionRange", intervallo(r, r)}};
        (sezione != nullptr ? (*sezione)["children"] : elenco).push_back(std::move(simbolo));
    }
    return elenco;
}

}  // namespace scenario::autore::lsp

namespace scenario::autore::lsp {

namespace {

// Where the value `k` of a keyword line ends, past its last byte that is not
// a blank: the keyword is field 0, the values follow it comma by comma. The
// end of the line when the line holds fewer.
std::size_t fine_valore(std::string_view riga, std::size_t k) {
    std::size_t inizio = 0;
    for (std::size_t virgole = 0; virgole <= k; ++virgole) {
        // Value k starts after k + 1 commas. In "velocita, 100 , 80", value 0 starts after the
        // comma at 8 and ends at the next comma, 14; trimming the blank at 13 gives 13, right
        // after "100".
        const std::size_t virgola = riga.find(',', inizio);
        if (virgola == std::string_view::npos) {
            return riga.size();
        }
        inizio = virgola + 1;
    }
    std::size_t fine = std::min(riga.find(',', inizio), riga.size());
    while (fine > inizio && (riga[fine - 1] == ' ' || riga[fine - 1] == '\t')) {
        --fine;
    }
    return fine;
}

}  // namespace

json suggerimenti(Genere genere, std::string_view testo, int64_t da, int64_t a, const Modello& modello) {
    const std::vector<Riga> righe = righe_di(testo);
    const std::vector<Zona> zone = parti(genere, testo, righe);
    json elenco = json::array();
    // The range is clamped to the text: a negative start becomes 0, and on an empty text ultima is
    // -1, so nothing is visited.
    const int64_t ultima = std::min<int64_t>(a, static_cast<int64_t>(righe.size()) - 1);
    for (int64_t riga = std::max<int64_t>(da, 0); riga <= ultima; ++riga) {
        const auto r = static_cast<std::size_t>(riga);
        const std::string_view linea = testo.substr(righe[r].inizio, righe[r].lunghezza);
        const ParolaChiave* parola = parola_di(genere, primo_campo(linea));
        if (parola == nullptr || zone[r] != zona_di(parola->parte) || parola->campi.empty()) {
            continue;
        }
        const auto letti = valori(*parola, linea);
        // Each hint after the value it tells of: the cell after the position,
        // the value kept after the value written, the zone at the line's end.
        // The description's text is single-byte: a byte is one unit of the
        // editor's count.
        const auto di = [&](std::size_t dopo, std::string detto) {
            elenco.push_back({{"position", {{"line", riga}, {"character", dopo}}},
                              {"label", std::move(detto)},
                              {"paddingLeft", true}});
        };
        const auto profilo = campo_profilo(*parola);
        // A profile keyword's cell comes from its position; any other line gets the first cell the
        // model holds from it, when there is one.
        if (profilo && letti[0]) {
            di(fine_valore(linea, 0), "cella " + std::to_string(cella_tratto(std::stoi(*letti[0]))));
        } else if (const auto cella = prima_cella_della_riga(genere, modello, static_cast<int32_t>(riga + 1))) {
            di(fine_valore(linea, 0), "cella " + std::to_string(*cella));
        }
        if (profilo && letti.size() > 1 && letti[1]) {
            const int32_t scritto = std::stoi(*letti[1]);
            const std::optional<uint8_t> byte = profilo->codifica(scritto);
            // The kept value is shown only when the stored byte gives back a different value from
            // the one written.
            if (byte && profilo->letto(*byte) != scritto) {
                di(fine_valore(linea, 1), "tenuto " + std::to_string(profilo->letto(*byte)));
            }
        }
        if (const auto voce = voce_della_stazione(modello, *parola, letti)) {
            const Voce& v = modello.tabella[*voce];
            // The station's zone goes at the end of the line.
            di(linea.size(), "zona " + std::to_string(v.inizio) + "-" + std::to_string(v.fine) + " m");
        }
    }
    return elenco;
}

}  // namespace scenario::autore::lsp

namespace scenario::autore::lsp {

std::vector<int32_t> cause(std::string_view testo, int64_t riga, const Modello& modello) {
    const std::vector<Riga> righe = righe_di(testo);
    if (riga < 0 || static_cast<std::size_t>(riga) >= righe.size()) {
        return {};
    }
    const auto r = static_cast<std::size_t>(riga);
    const std::string_view linea = testo.substr(righe[r].inizio, righe[r].lunghezza);
    // Only train descriptions are looked at.
    const ParolaChiave* parola = parola_di(Genere::treno, primo_campo(linea));
    if (parola == nullptr || parola->campi.empty() || parti(Genere::treno, testo, righe)[r] != zona_di(parola->parte)) {
        return {};
    }
    const auto letti = valori(*parola, linea);
    if (!letti[0]) {
        return {};
    }
    const int32_t cella = cella_punto(std::stoi(*letti[0]));
    if (!cella_esiste(modello, cella)) {
        return {};
    }
    const auto c = static_cast<std::size_t>(cella);
    std::vector<int32_t> trovate;
    const auto aggiungi = [&](int32_t numero) {
        // The line itself is where the cursor already is.
        if (numero > 0 && numero != riga + 1) {
            trovate.push_back(numero);
        }
    };
    // The pass lays the code change a signal needs on one of the two cells before it.
    for (std::size_t d = 0; d <= prima_del_segnale && d <= c; ++d) {
        if (modello.celle[c - d].tipo == tipo_cella::cambio_codice) {
            aggiungi(riga_oggetto(modello, static_cast<int32_t>(c - d)));
        }
    }
    // The line that put a warning on this same cell.
    if (c < modello.origini.preavviso.size()) {
        aggiungi(modello.origini.preavviso[c]);
    }
    return trovate;
}

}  // namespace scenario::autore::lsp
