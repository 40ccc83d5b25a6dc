/*
 * Builds every diagnostic for a pair of descriptions. It compiles both with their read traces,
 * judges each trace into keyword lines and warnings, and adds the text and pair warnings. It then
 * turns each report of the compiler into an error, with a note where reading stopped, and adds the
 * fatal error at the end. `Letta` ties a trace to its judgment. `Costruttore` holds the
 * compilation and both `Letta`, and places each report back on a keyword line and field. To do so
 * it recomputes, through the placement rules, which cells each line lays, which is how it can name
 * the line that already holds a cell. `in_ordine` sorts by file, row and column but keeps the
 * compilation's last error last, and the functions at the end render a diagnostic and its fixes as
 * text.
 */
#include "author/engine/diagnostics.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <optional>
#include <tuple>
#include <utility>

#include "author/engine/cell_kinds.h"
#include "author/engine/warnings.h"
#include "compiler/encodings.h"
#include "compiler/placement.h"

namespace scenario::autore {

namespace {

// One description as read: its trace, what the judge made of it and the
// names it goes by.
struct Letta {
    // A reference: the trace must outlive this `Letta`, as `tracce` does in `diagnostica`.
    const TracciaLettura& traccia;
    Giudizio giudizio;
    std::string nome;  // the author's name for it

    // Indices come from the keyword lines' key and value positions in the trace.
    CampoLetto campo(std::size_t indice) const { return traccia[indice]; }

    // The keyword line that holds the field at `punto`, if any.
    const RigaChiave* riga_a(PuntoTesto punto) const {
        const RigaChiave* trovata = nullptr;
        // Every line is scanned and the last one containing `punto` wins; a line matches on its
        // key field or on any value field.
        for (const RigaChiave& riga : giudizio.righe) {
            bool contiene_campo = campo(riga.chiave).punto == punto;
            for (std::size_t k = 0; k < riga.valori() && !contiene_campo; ++k) {
                contiene_campo = campo(riga.valore(k)).punto == punto;
            }
            if (contiene_campo) {
                trovata = &riga;
            }
        }
        return trovata;
    }
    // The speed line whose limit was being laid when the reading stopped
    // at `punto`: the one before the speed line read there, or the last one
    // when the reading stopped elsewhere (at the end, laying the rest).
    const RigaChiave* limite_in_vigore(PuntoTesto punto) const {
        // Example: complete speed lines on rows 3 and 8. If the reading stopped on row 8's field,
        // the loop breaks there and row 3 is returned; if it stopped elsewhere, row 8 is returned.
        const RigaChiave* alla_fine = riga_a(punto);
        const bool su_velocita = alla_fine != nullptr && alla_fine->parola().scritta == "velocita";
        const RigaChiave* trovata = nullptr;
        for (const RigaChiave& r : giudizio.righe) {
            if (su_velocita && &r == alla_fine) {
                break;
            }
            // Only speed lines with exactly two values count, so `valore(1)` on the result is a
            // read field.
            if (r.parola().scritta == "velocita" && r.valori() == 2) {
                trovata = &r;
            }
        }
        return trovata;
    }
    int64_t valore(const RigaChiave& riga, std::size_t k) const {
        // A value the line did not reach reads as 0, so the placement helpers below still get a
        // number for short lines.
        return k < riga.valori() ? campo(riga.valore(k)).valore : 0;
    }
};

std::string numero(int64_t n) {
    return std::to_string(n);
}


std::string_view nome_tipo_cella(uint8_t tipo) {
    // Types no compiler writes get the fallback entry's words.
    return tipo_oggetto(tipo).sulla_cella;
}

int32_t in_32(int64_t valore) {
    // Saturates rather than wraps, for example 3000000000 becomes 2147483647.
    return static_cast<int32_t>(std::clamp<int64_t>(valore, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

// The cells a keyword line lays an object on, as the placement rules give them.
std::vector<int32_t> celle_della_riga(const Letta& letta, const RigaChiave& riga) {
    // Recomputes the cells the compiler gave the line, from its positions, so that an occupied
    // cell can be traced back to the line that laid it.
    const auto v = [&](std::size_t k) { return static_cast<int32_t>(letta.valore(riga, k)); };
    const std::string_view nome = riga.parola().scritta;
    if (nome == "segnale" || nome == "indicatori_vmax" || nome == "cartello_indicatore") {
        return {cella_punto(v(0))};
    }
    if (nome == "abbattimento") {
        return {cella_tratto(v(0))};
    }
    if (nome == "rallentamento") {
        // Positions are the first, third and fifth values; the warning board and the boards before
        // it are added only when the placement lays them.
        const CelleRallentamento posate = celle_rallentamento(v(0), v(2), v(4));
        std::vector<int32_t> celle{posate.inizio, posate.fine};
        if (posate.con_avviso) {
            celle.push_back(posate.avviso);
        }
        // The boards before the warning count down from `preavviso`: preavviso, preavviso−1, and
        // so on, `preavvisi_rallentamento` cells in all.
        for (int32_t n = 0; posate.con_preavviso && n < preavvisi_rallentamento; ++n) {
            celle.push_back(posate.preavviso - n);
        }
        return celle;
    }
    // Only stations the encoding gives cells; the stop goes on the cell of the zone's end, clamped
    // into 32 bits.
    if (nome == "stazione" && codifica::stazione_con_celle(v(1))) {
        return {cella_stazione(in_32(codifica::zona_stazione(v(1), v(0), v(2), v(5)).fine))};
    }
    // Other keywords lay nothing counted here, so they are never named as the holder of a cell.
    return {};
}

// The cells an occupied-cell error found taken, first the one tested first.
std::vector<int32_t> celle_contese(int32_t codice_errore, const Letta& letta,
                                   const RigaChiave& riga) {
    const auto v = [&](std::size_t k) { return static_cast<int32_t>(letta.valore(riga, k)); };
    // A slowdown's cells as the placement lays them; codes 17 and 20 come
    // only from one that has a warning board.
    const auto rallentamento = [&] { return celle_rallentamento(v(0), v(2), v(4)); };
    switch (codice_errore) {
        case codice::cartello_occupato:
        case codice::indicatori_occupati:
        // The three point objects all sit on the cell of the line's first value.
        case codice::segnale_occupato: return {cella_punto(v(0))};
        case codice::inizio_occupato: return {rallentamento().inizio};
        case codice::abbattimento_occupato: return {cella_tratto(v(0))};
        case codice::avviso_occupato: return {rallentamento().avviso};
        case codice::fine_occupata: return {rallentamento().fine};
        // Every board cell before the warning is a candidate, nearest first, since any of them may
        // be the one found taken.
        case codice::preavviso_occupato: {
            const int32_t vicina = rallentamento().preavviso;
            std::vector<int32_t> celle;
            for (int32_t n = 0; n < preavvisi_rallentamento; ++n) {
                celle.push_back(vicina - n);
            }
            return celle;
        }
        default: return {};
    }
}

// The first chainage line whose first or second value is not a multiple of
// 50 (a third value of 1 adds 100 to the second), where code 2 comes from.
PuntoTesto progressiva_non_multipla(const Letta& linea) {
    // Needs a keyword whose other name is "progressiva" and that has three fields and three read
    // values; other lines are skipped.
    for (const RigaChiave& riga : linea.giudizio.righe) {
        if (riga.parola().campi.size() != 3 || riga.parola().anche != "progressiva" ||
            riga.valori() != 3) {
            continue;
        }
        const int64_t secondo = codifica::fine_progressiva(static_cast<int32_t>(linea.valore(riga, 1)),
                                                           static_cast<int32_t>(linea.valore(riga, 2)));
        if (!multiplo_di_cella(linea.valore(riga, 0)) || !multiplo_di_cella(secondo)) {
            // The key field is returned, not the value at fault.
            return linea.campo(riga.chiave).punto;
        }
    }
    // An empty point when every chainage line is a multiple of 50.
    return {};
}

// "V non sta in W bit (da MIN a MAX)": 8 bits unsigned, 16 and 32 signed.
std::string non_sta(int64_t valore, int32_t larghezza) {
    // For 16 bits this gives −32768 to 32767; 8 bits is treated as unsigned, 0 to 255.
    const int64_t minimo = larghezza == 8 ? 0 : -(int64_t{1} << (larghezza - 1));
    const int64_t massimo = larghezza == 8 ? 255 : (int64_t{1} << (larghezza - 1)) - 1;
    return numero(valore) + " non sta in " + numero(larghezza) + " bit (da " + numero(minimo) +
           " a " + numero(massimo) + ")";
}

bool entra_in_32_bit(int64_t valore) {
    return valore >= std::numeric_limits<int32_t>::min() &&
           valore <= std::numeric_limits<int32_t>::max();
}

// ", campo NAME di 'KEYWORD'" for the k-th value of a keyword line.
std::string di_campo(const RigaChiave& riga, std::size_t k) {
    // `k` must be below the keyword's field count.
    return ", campo " + std::string(riga.parola().campi[k].nome) + " di '" +
           std::string(riga.parola().scritta) + "'";
}

// A value the readers compute from a line's fields that does not fit where
// it is kept: what it is, and the field that made it too large, the one
// that weighs most in it.
struct Calcolato {
    PuntoTesto punto;
    std::string testo;
};

std::optional<Calcolato> calcolato_fuori_misura(const Letta& letta, const RigaChiave& riga) {
    const auto v = [&](std::size_t k) { return static_cast<int32_t>(letta.valore(riga, k)); };
    const auto nome = [&](std::size_t k) { return std::string(riga.parola().campi[k].nome); };
    // Falls back to the key field when value `k` was never read.
    const auto punto_di = [&](std::size_t k) {
        return letta.campo(k < riga.valori() ? riga.valore(k) : riga.chiave).punto;
    };
    const std::string_view parola = riga.parola().scritta;
    if (parola == "indicatori_vmax") {
        // Each pair in the order the boards are laid: a, b, c.
        for (std::size_t sinistra = 1; sinistra <= 3; ++sinistra) {
            const std::size_t destra = sinistra + 4;
            // A pair that fits is skipped, so the first pair that does not fit is the one
            // reported.
            if (codifica::indicatori(v(sinistra), v(destra))) {
                continue;
            }
            const double valore = codifica::valore_indicatori(v(sinistra), v(destra));
            // The larger part is blamed. Example: left 2000 and right 100 give 40000 against 20,
            // so the left field is named.
            const bool da_sinistra = std::abs(v(sinistra) * 20.0) >= std::abs(v(destra) / 5.0);
            const std::size_t k = da_sinistra ? sinistra : destra;
            return Calcolato{punto_di(k), nome(sinistra) + " x 20 + " + nome(destra) + " / 5 = " +
                                       non_sta(static_cast<int64_t>(valore), 16) + di_campo(riga, k)};
        }
    } else if (parola == "stazione") {
        // Fields 13, 14 and 15 are hours, minutes and seconds, weighted 3600, 60 and 1.
        constexpr std::size_t ore = 13;
        const int64_t orario = codifica::orario(v(ore), v(ore + 1), v(ore + 2));
        if (!entra_in_32_bit(orario)) {
            const std::array<int64_t, 3> pesi{int64_t{v(ore)} * 3600, int64_t{v(ore + 1)} * 60,
                                              v(ore + 2)};
            // Blames the field with the largest absolute weighted part; with 700000 hours,
            // 2520000000 s is over the 32-bit limit and the hours field is named.
            const auto piu_grande = std::max_element(
                pesi.begin(), pesi.end(), [](int64_t x, int64_t y) { return std::abs(x) < std::abs(y); });
            const std::size_t k = ore + static_cast<std::size_t>(piu_grande - pesi.begin());
            return Calcolato{punto_di(k), "(" + nome(ore) + " x 60 + " + nome(ore + 1) + ") x 60 + " +
                                       nome(ore + 2) + " = " + non_sta(orario, 32) + di_campo(riga, k)};
        }
        // Both ends of the zone are computed from values 1, 0, 2 and 5. Either end that does not
        // fit is laid on the length field.
        constexpr std::size_t lunghezza = 2;
        const codifica::Zona zona = codifica::zona_stazione(v(1), v(0), v(lunghezza), v(5));
        for (const auto& [valore, estremo] :
             {std::pair{zona.inizio, "inizio"}, std::pair{zona.fine, "fine"}}) {
            if (!entra_in_32_bit(valore)) {
                return Calcolato{punto_di(lunghezza),
                                 std::string(estremo) + " della zona della stazione = " +
                                     non_sta(valore, 32) + di_campo(riga, lunghezza)};
            }
        }
    }
    return std::nullopt;
}

// A chainage reference whose second value, with the 100 its third value of
// 1 adds, does not fit in 32 bits: the last one, which the table keeps.
std::optional<Calcolato> progressiva_fuori_misura(const Letta& linea) {
    // Every chainage line is checked and the last one that fails is kept, matching the one the
    // table ends up keeping.
    std::optional<Calcolato> trovata;
    for (const RigaChiave& riga : linea.giudizio.righe) {
        // A looser filter than `progressiva_non_multipla`: the keyword's field count is not
        // checked here.
        if (riga.parola().anche != "progressiva" || riga.valori() != 3) {
            continue;
        }
        const int64_t fine = codifica::fine_progressiva(static_cast<int32_t>(linea.valore(riga, 1)),
                                                        static_cast<int32_t>(linea.valore(riga, 2)));
        if (!entra_in_32_bit(fine)) {
            // Laid on the second value's field, the one that the added 100 pushes over.
            trovata = Calcolato{linea.campo(riga.valore(1)).punto,
                                "secondo valore + 100 (terzo valore 1) = " + non_sta(fine, 32) +
                                    di_campo(riga, 1)};
        }
    }
    return trovata;
}

// Holds references only, so it must be used while the compilation and both `Letta` live, as
// `diagnostica` does.
class Costruttore {
public:
    Costruttore(const Compilazione& compilazione, const Letta& linea, const Letta& treno,
                const Identita& id)
        : c_(compilazione), linea_(linea), treno_(treno), id_(id) {}

    void errori(std::vector<Diagnostica>& elenco);

private:
    Diagnostica fatale(int32_t codice_fatale) const;
    const Letta& letta_di(const std::string& file) const {
        // Any other name, the empty one included, is taken as the train description.
        return file == nome_descrizione_linea(id_) ? linea_ : treno_;
    }
    Diagnostica errore(const Segnalazione& s, std::size_t indice);
    std::optional<Diagnostica> nota(const Segnalazione& s, std::size_t indice) const;
    std::string chi_occupa(int32_t codice_errore, const Letta& letta, const RigaChiave& riga,
                           const CampoLetto& campo_errore) const;
    std::string causa(const Segnalazione& s, const Letta& letta) const;
    std::optional<Calcolato> calcolato(const Segnalazione& s, const Letta& letta) const;
    PuntoTesto punto_di(const Segnalazione& s, const Letta& letta) const;
    std::string troppo_vicina(const RigaChiave& riga) const;
    std::optional<PuntoTesto> dalla_posa(int32_t codice_errore, int32_t posizione) const;
    bool ripetuto(std::size_t indice) const;

    const Compilazione& c_;
    const Letta& linea_;
    const Letta& treno_;
    const Identita& id_;
};

// The train half restates an error the line half left (a position out of
// range) at its first signal or slowdown, a line itself within range.
bool Costruttore::ripetuto(std::size_t indice) const {
    const auto& s = c_.modello.segnalazioni;
    // Applies only to two reports of code `fuori_linea` in a row, the first from the line
    // description and this one from the train's.
    if (indice == 0 || s[indice].codice != codice::fuori_linea ||
        s[indice - 1].codice != codice::fuori_linea ||
        s[indice - 1].file != nome_descrizione_linea(id_) ||
        s[indice].file != nome_descrizione_treno(id_)) {
        return false;
    }
    // A restatement when the train stopped on a signal or slowdown whose own position lies within
    // the line's cells, so the train's own line is not what was out of range.
    const RigaChiave* riga = treno_.riga_a(s[indice].punto);
    return riga != nullptr && riga->valori() > 0 &&
           (riga->parola().scritta == "segnale" || riga->parola().scritta == "rallentamento") &&
           entro_linea(static_cast<int32_t>(treno_.valore(*riga, 0)), c_.modello.ultima_cella());
}

std::string Costruttore::chi_occupa(int32_t codice_errore, const Letta& letta,
                                    const RigaChiave& riga, const CampoLetto& campo_errore) const {
    const auto& celle = c_.modello.celle;
    // Candidates are tried in order and the first one found occupied is described; free cells and
    // cells out of range are skipped.
    for (const int32_t cella : celle_contese(codice_errore, letta, riga)) {
        if (cella < 0 || static_cast<std::size_t>(cella) >= celle.size() ||
            cella_libera(celle[static_cast<std::size_t>(cella)])) {
            continue;
        }
        std::string testo = ": nella cella " + numero(cella) + " (" +
                            numero(codifica::metro_tratto(cella)) + " m) c'e' gia' " +
                            std::string(nome_tipo_cella(celle[static_cast<std::size_t>(cella)].tipo));
        // The last line laid there before this one, line description first.
        std::optional<std::pair<const Letta*, const RigaChiave*>> autore;
        // Line description first, then train; the last match wins, so within that order the latest
        // line laying the cell is named.
        for (const Letta* l : {&linea_, &treno_}) {
            for (const RigaChiave& r : l->giudizio.righe) {
                // The erring line itself and, in its own description, lines from its row on are
                // not candidates, since they were not laid before it.
                if (&r == &riga || (l == &letta && l->campo(r.chiave).punto.riga >=
                                                       campo_errore.punto.riga)) {
                    continue;
                }
                const auto posate = celle_della_riga(*l, r);
                if (std::find(posate.begin(), posate.end(), cella) != posate.end()) {
                    autore = std::pair{l, &r};
                }
            }
        }
        if (autore) {
            const auto& [l, r] = *autore;
            testo += ", della riga " + numero(l->campo(r->chiave).punto.riga) +
                     (l == &letta ? std::string() : " di " + l->nome);
        }
        return testo;
    }
    // Empty when no contested cell is taken, so nothing is appended to the message.
    return {};
}

// The computed value of code 25 that did not fit: of the line the reading
// stopped on, or, for the line description, of its chainage references.
std::optional<Calcolato> Costruttore::calcolato(const Segnalazione& s, const Letta& letta) const {
    // The boards and the stations fail on their own line; the chainage
    // references once the general section has been read.
    const RigaChiave* riga = letta.riga_a(s.punto);
    auto trovato = riga != nullptr ? calcolato_fuori_misura(letta, *riga) : std::nullopt;
    // A code 25 not traced to a board or station line is looked for among the chainage references,
    // and only for the line description.
    if (!trovato && &letta == &linea_) {
        trovato = progressiva_fuori_misura(letta);
    }
    return trovato;
}

// Where an error stands, by the field the table of codes gives it: on the
// line being read, the compiler recorded it; the others are found here.
PuntoTesto Costruttore::punto_di(const Segnalazione& s, const Letta& letta) const {
    const TracciaLettura& campi = letta.traccia;
    switch (posto_errore(s.codice, s.causa)) {
        case PostoErrore::chiave:
        case PostoErrore::posizione:
        case PostoErrore::secondo_valore:
            // For these places the compiler already recorded the field.
            return s.campo;
        case PostoErrore::progressiva:
            // Always looked for in the line description, whichever file the report names.
            return progressiva_non_multipla(linea_);
        case PostoErrore::richiedente:
            // A missing position is read as 0; if no train line matches, the error stays where the
            // reading stopped.
            return dalla_posa(s.codice, s.posizione.value_or(0)).value_or(s.punto);
        case PostoErrore::campo_fuori_misura:
            // Only when the last traced field was flagged as too large; otherwise where the
            // reading stopped.
            return !campi.empty() && campi.back().fuori_misura ? campi.back().punto : s.punto;
        case PostoErrore::calcolato: {
            const auto trovato = calcolato(s, letta);
            return trovato ? trovato->punto : s.punto;
        }
        case PostoErrore::limite_in_vigore: {
            const RigaChiave* limite = letta.limite_in_vigore(s.punto);
            // The field of the speed itself, the limit's second value.
            return limite != nullptr ? letta.campo(limite->valore(1)).punto : s.punto;
        }
        case PostoErrore::letto:
        case PostoErrore::causa:
        case PostoErrore::cella_1:
            return s.punto;
    }
    // Reached only by a value outside the enumerators.
    return s.punto;
}

// What code 25 adds to its meaning: the cause, and what of the text made it.
std::string Costruttore::causa(const Segnalazione& s, const Letta& letta) const {
    std::string testo = ": " + std::string(significato_causa(s.causa));
    const TracciaLettura& campi = letta.traccia;
    switch (s.causa) {
        case CausaLettura::numero_fuori_misura: {
            // No detail is added unless the last field read was the one flagged too large.
            if (campi.empty() || !campi.back().fuori_misura) {
                break;
            }
            const CampoLetto campo = campi.back();
            testo += ": " + non_sta(campo.valore, campo.larghezza);
            if (const RigaChiave* riga = letta.riga_a(campo.punto)) {
                // `ultimo` is that field's index in the trace.
                const std::size_t ultimo = campi.size() - 1;
                const bool tra_i_valori =
                    ultimo >= riga->valore(0) && ultimo < riga->valore(riga->valori());
                // Example: the line's values start at index 10 and it has 3, so index 12 gives k =
                // 2. An index outside them gives `valori()`, the field the line would read next.
                const std::size_t k = tra_i_valori ? ultimo - riga->valore(0) : riga->valori();
                // Named only when the keyword has a field at `k`.
                if (k < riga->parola().campi.size()) {
                    testo += di_campo(*riga, k);
                }
            }
            break;
        }
        case CausaLettura::valore_fuori_misura:
            if (const auto trovato = calcolato(s, letta)) {
                testo += ": " + trovato->testo;
            }
            break;
        case CausaLettura::nome_troppo_lungo:
            if (!campi.empty()) {
                // The length of the last field read, in bytes.
                testo += ": " + numero(static_cast<int64_t>(campi.back().byte.size())) + " byte";
            }
            break;
        case CausaLettura::oltre_la_fine:
            // The last keyword line judged, compared by the fields it takes against the values the
            // file gave it.
            if (!letta.giudizio.righe.empty()) {
                const RigaChiave& riga = letta.giudizio.righe.back();
                testo += ": '" + std::string(riga.parola().scritta) + "' della riga " +
                         numero(letta.campo(riga.chiave).punto.riga) + " prende " +
                         conta_valori(riga.parola().campi.size()) + " e il file ne ha " +
                         numero(static_cast<int64_t>(riga.valori()));
            }
            break;
        case CausaLettura::velocita_fuori_misura:
            if (const RigaChiave* riga = letta.limite_in_vigore(s.punto)) {
                testo += ": " + numero(letta.valore(*riga, 1)) + " km/h";
            }
            break;
        default:
            break;
    }
    return testo;
}

// Code 22: where the zone of the station before ends, and the first
// position (a multiple of 50) that keeps this station's zone far enough from
// it; stations given in the wrong order are told so.
std::string Costruttore::troppo_vicina(const RigaChiave& riga) const {
    const RigaChiave* precedente = nullptr;
    for (const RigaChiave& r : treno_.giudizio.righe) {
        if (&r == &riga) {
            break;
        }
        // Only complete station lines before this one count, and the last of them is taken as the
        // previous station.
        if (r.parola().scritta == "stazione" && r.valori() == r.parola().campi.size()) {
            precedente = &r;
        }
    }
    if (precedente == nullptr) {
        return {};
    }
    const auto zona = [this](const RigaChiave& r) {
        const auto v = [&](std::size_t k) { return static_cast<int32_t>(treno_.valore(r, k)); };
        return codifica::zona_stazione(v(1), v(0), v(2), v(5));
    };
    const int64_t posizione = treno_.valore(riga, 0);
    const int64_t posizione_precedente = treno_.valore(*precedente, 0);
    const int64_t fine_precedente = zona(*precedente).fine;
    // How far this zone's start falls short of the previous end plus the spacing between stations;
    // adding it to this station's position gives the least position.
    const int64_t scarto = fine_precedente + codifica::spazio_tra_stazioni - zona(riga).inizio;
    // Rounded up to a whole cell: with 50 m cells, position 1000 and shortfall 120 give 1120,
    // which becomes 1150.
    const int64_t prima_ammessa = (posizione + scarto + metri_per_cella - 1) / metri_per_cella * metri_per_cella;
    std::string testo = ": la zona della stazione precedente, della riga " +
                        numero(treno_.campo(precedente->chiave).punto.riga) + ", finisce a " +
                        numero(fine_precedente) + " m; la prima posizione ammessa per questa e' " +
                        numero(prima_ammessa) + " m";
    // The check uses positions, not rows, since rows are already known to be in order.
    if (posizione < posizione_precedente) {
        testo += "; le due stazioni sono scritte in ordine inverso (questa a " + numero(posizione) +
                 " m dopo quella a " + numero(posizione_precedente) +
                 " m): vanno in ordine lungo la linea";
    }
    return testo;
}

// The pass's errors have no line of their own: they name the signal or the
// slowdown of the train description that asked for the code change.
std::optional<PuntoTesto> Costruttore::dalla_posa(int32_t codice_errore, int32_t posizione) const {
    // Integer division: with 50 m cells, 120 m gives cell 2.
    const int32_t cella = posizione / metri_per_cella;
    const RigaChiave* trovata = nullptr;
    for (const RigaChiave& r : treno_.giudizio.righe) {
        const auto x = static_cast<int32_t>(treno_.valore(r, 0));
        const std::string_view nome = r.parola().scritta;
        // A signal must stand on the very cell; slowdowns match the same cell for the window code
        // and any earlier cell for the slowdown code.
        const bool segnale = codice_errore == codice::segnale_senza_cambio && nome == "segnale" &&
                             cella_punto(x) == cella;
        const bool rallentamento =
            nome == "rallentamento" &&
            ((codice_errore == codice::finestra_senza_cambio && cella_punto(x) == cella) ||
             (codice_errore == codice::rallentamento_senza_cambio && cella_punto(x) < cella));
        // The last matching train line is kept.
        if (segnale || rallentamento) {
            trovata = &r;
        }
    }
    if (trovata == nullptr) {
        return std::nullopt;
    }
    return treno_.campo(trovata->chiave).punto;
}

Diagnostica Costruttore::errore(const Segnalazione& s, std::size_t indice) {
    // A report with no file is counted as the train's.
    const bool nel_treno = s.file.empty() || s.file == nome_descrizione_treno(id_);
    const Letta& letta = nel_treno ? treno_ : linea_;
    // Reports without a row get no keyword line, and therefore no holder or station detail.
    const RigaChiave* riga = s.punto.riga > 0 ? letta.riga_a(s.punto) : nullptr;
    std::string messaggio(significato_codice(s.codice));
    // What the meaning leaves unsaid: what holds a cell found taken, how far
    // a station must go, why a curve is refused, why a reading failed.
    std::string occupante = riga != nullptr ? chi_occupa(s.codice, letta, *riga, letta.campo(riga->chiave)) : "";
    if (s.codice == codice::stazioni_vicine && riga != nullptr && nel_treno) {
        occupante = troppo_vicina(*riga);
    } else if (s.codice == codice::curva_non_valida) {
        // Refused with its position when it runs past the plan; without one
        // when its keyword has no class or the laying passed the plan's
        // last metre.
        messaggio += riga != nullptr && !s.posizione && riga->parola().scritta == "curvad1" &&
                             !std::any_of(letta.campo(riga->chiave).byte.begin(),
                                          letta.campo(riga->chiave).byte.end(),
                                          [](char c) { return c >= '1' && c <= '6'; })
                         ? ": la parola chiave non ha una cifra da 1 a 6"
                         : ": la curva va oltre la fine del tracciato";
    } else if (s.codice == codice::lettura_fallita) {
        messaggio += causa(s, letta);
    }
    // A restatement replaces the whole meaning, any detail from above included; position and
    // holder are still appended.
    if (ripetuto(indice)) {
        messaggio = "dopo l'errore " + numero(s.codice) +
                    " della descrizione della linea la lettura del treno si ferma al suo primo "
                    "segnale o rallentamento";
    }
    if (s.posizione) {
        messaggio += " (posizione " + numero(*s.posizione) + " m)";
    }
    messaggio += occupante;
    const PuntoTesto punto = punto_di(s, letta);
    return {letta.nome, punto.riga, punto.colonna, Gravita::errore, numero(s.codice), std::move(messaggio)};
}

std::optional<Diagnostica> Costruttore::nota(const Segnalazione& s, std::size_t indice) const {
    // These codes do not come from a reading that stopped, so no stopping note follows them.
    const bool di_lettura = s.codice != codice::progressiva_non_multipla &&
                            s.codice != codice::segnale_senza_cambio &&
                            s.codice != codice::finestra_senza_cambio &&
                            s.codice != codice::rallentamento_senza_cambio &&
                            s.codice != codice::generale_mancante &&
                            s.codice != codice::linea_mancante;
    // A report without a file, or from a file that could not be read, gets no note.
    if (!di_lettura || s.file.empty() || s.causa == CausaLettura::file_illeggibile) {
        return std::nullopt;
    }
    const Letta& letta = letta_di(s.file);
    // Without a traced field the note has nowhere to stand.
    if (letta.traccia.empty()) {
        return std::nullopt;
    }
    const bool linea = &letta == &linea_;
    std::string testo;
    // A restated out-of-range report falls through to the ordinary stopping notes below.
    if (s.codice == codice::fuori_linea && !ripetuto(indice)) {
        testo = linea ? "la descrizione della linea non e' letta da qui in poi; quella del treno "
                        "e' letta fino al suo primo segnale o rallentamento"
                      : "la lettura del treno si ferma qui, come alla fine del file: le righe da "
                        "qui in poi non sono lette";
    } else if (linea) {
        testo = std::string("la lettura della linea si ferma qui: le righe da qui in poi e la "
                            "descrizione del treno non sono lette, e ") +
                (c_.modello.celle.empty() ? "nulla e' compilato: non ci sono celle"
                                          : "le celle restano senza velocita' ne' aderenza");
    } else {
        testo = "la lettura del treno si ferma qui: le righe da qui in poi non sono lette, e "
                "velocita' e aderenza non sono riportate nelle celle dopo le righe gia' lette";
    }
    // The note stands on the last field read, where the reading stopped.
    const PuntoTesto punto = letta.traccia.back().punto;
    return Diagnostica{letta.nome, punto.riga, punto.colonna, Gravita::nota, numero(s.codice),
                       std::move(testo)};
}

void Costruttore::errori(std::vector<Diagnostica>& elenco) {
    const auto& segnalazioni = c_.modello.segnalazioni;
    for (std::size_t i = 0; i < segnalazioni.size(); ++i) {
        // Each error is immediately followed by its note, an order that `in_ordine` relies on when
        // it moves the last error.
        elenco.push_back(errore(segnalazioni[i], i));
        if (auto n = nota(segnalazioni[i], i)) {
            elenco.push_back(std::move(*n));
        }
    }
    // The fatal error goes after every reported one.
    if (c_.fatale) {
        elenco.push_back(fatale(*c_.fatale));
    }
}

// Both fatal slots are those of cell 1: the error stands on the line that
// put the object there, when one did, in its own description, and says what
// the line put there and from where on its position would be free of it.
Diagnostica Costruttore::fatale(int32_t codice_fatale) const {
    constexpr int32_t cella_1 = 1;
    // 0 when no line laid cell 1's object; then the error has no row.
    const int32_t riga = riga_oggetto(c_.modello, cella_1);
    // `at` throws if the model has no cell 1.
    const uint8_t tipo = c_.modello.celle.at(static_cast<std::size_t>(cella_1)).tipo;
    // Only objects that the line description lays are looked for there; with no row, the train is
    // used but no detail is added.
    const Letta& letta = riga != 0 && oggetto_della_linea(tipo) ? linea_ : treno_;
    std::string messaggio(significato_codice(codice_fatale));
    const auto chiave = std::find_if(letta.giudizio.righe.begin(), letta.giudizio.righe.end(),
                                     [&](const RigaChiave& r) { return letta.campo(r.chiave).punto.riga == riga; });
    if (riga != 0 && chiave != letta.giudizio.righe.end() && chiave->valori() > 0) {
        const std::string oggetto(nome_tipo_cella(tipo));
        const std::string riga_scritta = "'" + std::string(chiave->parola().scritta) + "' a " +
                                         numero(letta.valore(*chiave, 0)) + " m";
        const auto posate = celle_della_riga(letta, *chiave);
        const std::optional<RegolaCella> regola = tipo_oggetto(tipo).regola;
        // When the rule puts this line on cell 1, the first free position is where that rule maps
        // cell 2.
        if (regola && std::find(posate.begin(), posate.end(), cella_1) != posate.end()) {
            messaggio += ": " + riga_scritta + " vi mette " + oggetto + "; la prima posizione libera e' " +
                         numero(codifica::metro_di(*regola, cella_1 + 1)) + " m";
        } else {
            messaggio += ": " + oggetto + " vi e' messo per " + riga_scritta;
        }
    }
    // Column 1 when there is a row, 0 when there is none, matching `in_riga`, which shows no
    // position for row 0.
    return {letta.nome, riga, riga == 0 ? 0 : 1, Gravita::errore, numero(codice_fatale), std::move(messaggio)};
}

// File order: the line description, the train description, then what has
// no line; within a file by line and column. The error the compilation
// ends with stays the last error.
void in_ordine(std::vector<Diagnostica>& elenco, std::string_view linea) {
    std::optional<Diagnostica> ultimo_errore;
    // Remembered before sorting, because sorting may move it.
    const auto fine = std::find_if(elenco.rbegin(), elenco.rend(), [](const Diagnostica& d) {
        return d.gravita == Gravita::errore;
    });
    if (fine != elenco.rend()) {
        ultimo_errore = *fine;
    }
    const auto chiave = [linea](const Diagnostica& d) {
        // Rowless diagnostics last, then the line description by its author's name, then every
        // other file.
        const int gruppo = d.riga == 0 ? 2 : d.file == linea ? 0 : 1;
        return std::tuple{gruppo, d.riga, d.colonna};
    };
    // Stable, so an error and the note that follows it at the same place keep their order, as do
    // warnings added earlier.
    std::stable_sort(elenco.begin(), elenco.end(), [&chiave](const Diagnostica& a, const Diagnostica& b) {
        return chiave(a) < chiave(b);
    });
    if (!ultimo_errore) {
        return;
    }
    const auto ultimo = std::find_if(elenco.rbegin(), elenco.rend(), [](const Diagnostica& d) {
        return d.gravita == Gravita::errore;
    });
    // Compared by value, since `Diagnostica` has a defaulted equality.
    if (*ultimo != *ultimo_errore) {
        // After the last error in file order and the note that follows it.
        const auto posto = std::find(elenco.begin(), elenco.end(), *ultimo_errore);
        auto dopo = ultimo.base();
        while (dopo != elenco.end() && dopo->gravita == Gravita::nota) {
            ++dopo;
        }
        // Example: sorted [A row 3, B row 7, note of B] with A the remembered error. `posto` is A
        // and `dopo` is the end after the note, so the rotation gives [B, note of B, A].
        std::rotate(posto, posto + 1, dopo);
    }
}

}  // namespace

std::size_t Diagnostiche::quante(Gravita gravita) const {
    // Counts diagnostics of one severity.
    return static_cast<std::size_t>(std::count_if(
        elenco.begin(), elenco.end(), [gravita](const Diagnostica& d) { return d.gravita == gravita; }));
}

Diagnostiche diagnostica(const CoppiaDescrizioni& coppia) {
    TracceLettura tracce;
    // `tracce` is filled by the compilation and read by the judging below, so it must outlive
    // `linea` and `treno`.
    Diagnostiche uscita{{}, compila(coppia.testo_linea, coppia.testo_treno, coppia.id,
                                    coppia.con_tracciato, coppia.destinazione, &tracce,
                                    coppia.modo_piano)};
    const Modello& modello = uscita.compilazione.modello;
    // A reading stopped by an error in a description, or by a failure in
    // either, did not reach that description's end.
    const auto interrotta = [&modello](const std::string& file) {
        return std::any_of(modello.segnalazioni.begin(), modello.segnalazioni.end(),
                           [&file](const Segnalazione& s) {
                               return s.file == file && s.codice != codice::progressiva_non_multipla;
                           }) ||
               std::any_of(modello.segnalazioni.begin(), modello.segnalazioni.end(),
                           [](const Segnalazione& s) { return s.codice == codice::lettura_fallita; });
    };
    const auto giudica = [&](const TracciaLettura& traccia, Descrizione descrizione,
                             std::string_view nome, const std::string& nome_programma) {
        // The judge is told whether the reading reached this description's end.
        return giudica_lettura({traccia, descrizione, nome, coppia.con_tracciato == ConTracciato::si,
                                !interrotta(nome_programma)},
                               coppia.avvisi);
    };
    const std::string programma_linea = nome_descrizione_linea(coppia.id);
    const std::string programma_treno = nome_descrizione_treno(coppia.id);
    const Letta linea{tracce.linea,
                      giudica(tracce.linea, Descrizione::linea, coppia.nome_linea, programma_linea),
                      std::string(coppia.nome_linea)};
    const Letta treno{tracce.treno,
                      giudica(tracce.treno, Descrizione::treno, coppia.nome_treno, programma_treno),
                      std::string(coppia.nome_treno)};
    // Added in this order: judged warnings, text warnings, pair warnings, then errors; the stable
    // sort keeps this order at equal places.
    for (const Letta* letta : {&linea, &treno}) {
        uscita.elenco.insert(uscita.elenco.end(), letta->giudizio.avvisi.begin(),
                             letta->giudizio.avvisi.end());
    }
    for (const auto& [testo, nome, descrizione] :
         {std::tuple{coppia.testo_linea, coppia.nome_linea, Descrizione::linea},
          std::tuple{coppia.testo_treno, coppia.nome_treno, Descrizione::treno}}) {
        const auto avvisi = giudica_testo(testo, nome, descrizione, coppia.avvisi);
        uscita.elenco.insert(uscita.elenco.end(), avvisi.begin(), avvisi.end());
    }
    const auto scambiate = giudica_coppia(coppia.testo_linea, coppia.nome_linea, coppia.testo_treno,
                                          coppia.nome_treno, coppia.avvisi);
    uscita.elenco.insert(uscita.elenco.end(), scambiate.begin(), scambiate.end());
    Costruttore(uscita.compilazione, linea, treno, coppia.id).errori(uscita.elenco);
    in_ordine(uscita.elenco, coppia.nome_linea);
    return uscita;
}

std::string_view nome_gravita(Gravita gravita) {
    switch (gravita) {
        case Gravita::errore: return "errore";
        case Gravita::avviso: return "avviso";
        case Gravita::nota: return "nota";
    }
    // Reached only by a value outside the enumerators.
    return "";
}

std::string in_riga(const Diagnostica& d) {
    std::string testo = d.file;
    // Row 0 prints no position, so the result has the form "f: nota: ..." rather than "f:4:7:
    // errore 17: ...".
    if (d.riga > 0) {
        testo += ":" + numero(d.riga) + ":" + numero(d.colonna);
    }
    testo += ": ";
    testo += nome_gravita(d.gravita);
    if (d.gravita == Gravita::errore) {
        testo += " " + d.codice;
    }
    testo += ": " + d.messaggio;
    if (d.gravita == Gravita::avviso) {
        // Warnings end with the option that turns them off.
        testo += " [-W" + d.codice + "]";
    }
    return testo;
}

std::string in_vista(std::string_view byte) {
    // Only tab, carriage return and line feed are escaped; the result is wrapped in single quotes.
    std::string testo(1, '\'');
    for (const char c : byte) {
        switch (c) {
            case '\t': testo += "\\t"; break;
            case '\r': testo += "\\r"; break;
            case '\n': testo += "\\n"; break;
            default: testo += c;
        }
    }
    testo += '\'';
    return testo;
}

std::string in_parole(const Correzione& c) {
    // An empty `prima` means an insertion.
    return c.prima.empty() ? "aggiungere " + in_vista(c.testo)
                           : in_vista(c.prima) + " diventa " + in_vista(c.testo);
}

std::string in_righe_correzioni(const Diagnostica& d) {
    std::string testo;
    for (const Correzione& c : d.correzioni) {
        // One line per fix, at its start point, named with the diagnostic's file.
        testo += d.file + ":" + numero(c.inizio.riga) + ":" + numero(c.inizio.colonna) +
                 ": correzione: " + in_parole(c) + "\n";
    }
    return testo;
}

}  // namespace scenario::autore
