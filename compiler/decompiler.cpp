// The descriptions of a compiled scenario. Every value is unpacked through
// the encodings the compiler packs it with, every cell index turned back into
// the metre its rule maps to that cell, and what the readers do in order
// (the profiles carried from line to line, the stretches that join, the
// signboards' entries, the chainage order, the code changes the pass adds by
// itself) is undone by running the compiler's own procedures on trial values.

#include "compiler/decompiler.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <iterator>
#include <limits>
#include <map>
#include <set>
#include <string_view>
#include <tuple>

#include "compiler/code_change_pass.h"
#include "compiler/description_reader.h"
#include "compiler/placement.h"
#include "description/description_lines.h"
#include "description/line_table.h"

namespace scenario {

namespace {

using Righe = std::vector<std::string>;
using Tabella = std::array<Voce, voce::numero>;
using codifica::metro_punto;
using codifica::metro_tratto;

int32_t indice(std::size_t i) {
    return static_cast<int32_t>(i);
}

// The cells as they stood before the stamps of cell 1 were put in.
std::vector<Cella> senza_timbri(std::vector<Cella> celle) {
    if (celle.size() > 1) {
        celle[1].dato1 = 0;
        celle[1].dato2 = 0;
    }
    return celle;
}

int32_t in_32(int64_t valore) {
    return static_cast<int32_t>(std::clamp<int64_t>(valore, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

const Voce& progressiva(const Tabella& tabella, std::size_t i) {
    return tabella[static_cast<std::size_t>(voce::progressiva_1) + i];
}

// ---- the line's settings ---------------------------------------------------------

// The line's length as the table keeps it, when it gives these cells and
// this plan; otherwise a length that does.
int32_t lunghezza_linea(const Compilati& c, int32_t ultima) {
    const auto valida = [&](int64_t lunghezza) {
        return lunghezza >= 0 && lunghezza <= lunghezza_massima &&
               ultima_cella_per(static_cast<int32_t>(lunghezza)) == ultima &&
               (!c.tracciato ||
                c.tracciato->size() == codifica::metri_del_piano(static_cast<int32_t>(lunghezza)));
    };
    const int32_t scritta = c.tabella[voce::treno_e_linea].fine;
    if (valida(scritta)) {
        return scritta;
    }
    if (c.tracciato && valida(codifica::lunghezza_del_piano(c.tracciato->size()))) {
        return static_cast<int32_t>(codifica::lunghezza_del_piano(c.tracciato->size()));
    }
    return ultima * metri_per_cella - metri_oltre_la_linea;
}

using Terna = std::array<int32_t, 3>;

Terna terna(const Voce& v) {
    return {v.inizio, v.fine, v.posizione};
}

// The three chainage lines, "tre", "due" and "uno": the references as the
// table keeps them, with the second value their lines gave, in the first
// order that the reader's own reordering turns into the table's.
std::array<Terna, 3> progressive(const Tabella& tabella) {
    std::array<Terna, 3> tenute{};
    std::array<Terna, 3> lette{};
    for (std::size_t i = 0; i < 3; ++i) {
        const Voce& v = progressiva(tabella, i);
        tenute[i] = terna(v);
        lette[i] = {v.inizio, in_32(codifica::fine_descritta(v.fine, v.posizione)), v.posizione};
    }
    std::array<std::size_t, 3> ordine{0, 1, 2};
    do {
        Modello prova;
        for (std::size_t i = 0; i < 3; ++i) {
            Voce& v = prova.tabella[static_cast<std::size_t>(voce::progressiva_1) + i];
            std::tie(v.inizio, v.fine, v.posizione) =
                std::tuple(lette[ordine[i]][0], lette[ordine[i]][1], lette[ordine[i]][2]);
        }
        progressive_ordina(prova);
        bool uguali = true;
        for (std::size_t i = 0; i < 3; ++i) {
            uguali = uguali && terna(progressiva(prova.tabella, i)) == tenute[i];
        }
        if (uguali) {
            return {lette[ordine[0]], lette[ordine[1]], lette[ordine[2]]};
        }
    } while (std::next_permutation(ordine.begin(), ordine.end()));
    return lette;
}

void generale_linea(const Compilati& c, int32_t ultima, Righe& righe) {
    const Tabella& t = c.tabella;
    righe.emplace_back(riga::sezione::generale);
    righe.push_back(riga::lunghezza(lunghezza_linea(c, ultima)));
    const std::array<Terna, 3> lette = progressive(t);
    const std::array<std::string_view, 3> nomi{"tre", "due", "uno"};
    for (std::size_t i = 3; i-- > 0;) {
        righe.push_back(riga::progressiva(nomi[i], lette[i][0], lette[i][1], lette[i][2]));
    }
    const Voce& sfondi = t[voce::sfondi];
    righe.push_back(riga::sfondo("uno", sfondi.inizio));
    righe.push_back(riga::sfondo("due", sfondi.posizione));
    righe.push_back(riga::sfondo("tre", sfondi.fine));
    // A second distance of 0 records no codes whatever the line names.
    const Voce& r = t[voce::ripetizione];
    righe.push_back(riga::ripetizione(r.posizione == 9 ? 9 : 4, r.inizio, r.fine));
}

// ---- the plan ----------------------------------------------------------------------

// The curvature that lays `vero` after the two metres before it, trying the
// last one found first; 0 for a straight metre, or for one no curve lays.
double curvatura_del_metro(codifica::Punto penultimo, codifica::Punto ultimo,
                           codifica::Punto vero, double precedente) {
    const auto posa = [&](double k) { return codifica::metro_dopo(penultimo, ultimo, k) == vero; };
    if (precedente != 0.0 && posa(precedente)) {
        return precedente;
    }
    if (posa(0.0)) {
        return 0.0;
    }
    for (const double k : codifica::curvature) {
        for (const double verso : {k, -k}) {
            if (posa(verso)) {
                return verso;
            }
        }
    }
    return 0.0;
}

void riga_curva(int64_t primo, int64_t ultimo, double k, Righe& righe) {
    const auto classe = std::find(codifica::curvature.begin(), codifica::curvature.end(), std::abs(k)) -
                        codifica::curvature.begin() + 1;
    // The curve line lays straight metres up to its position, then curved
    // ones over its length.
    righe.push_back(riga::curva(k < 0, static_cast<int32_t>(classe), in_32(primo - 1),
                                in_32(ultimo - primo + 1)));
}

// The curves, from the metres that turn: each run of metres laid with one
// curvature is one curve line.
void curve(const Tracciato& piano, Righe& righe) {
    if (piano.size() < 5) {
        return;
    }
    const std::size_t ultimo_posato = piano.size() - 3;
    // Nearly every metre is a computed value, read straight from its slot.
    const std::array<std::string_view, 2> posti{piano.colonna(0).posti(0, piano.size()),
                                                piano.colonna(1).posti(0, piano.size())};
    const auto numero = [&](std::size_t metro, std::size_t coordinata) {
        const char* posto = posti[coordinata].data() + metro * codifica::byte_per_posto;
        return leggi<uint16_t>(posto) == etichetta::reale ? leggi_reale(posto + sizeof(uint16_t))
                                                          : piano.numero(metro, coordinata);
    };
    const auto punto = [&numero](std::size_t metro) {
        return codifica::Punto{numero(metro, 0), numero(metro, 1)};
    };
    codifica::Punto penultimo = punto(0);
    codifica::Punto ultimo = punto(1);
    double k_curva = 0.0;
    std::size_t inizio_curva = 0;
    for (std::size_t metro = 2; metro <= ultimo_posato; ++metro) {
        const codifica::Punto vero = punto(metro);
        const double k = curvatura_del_metro(penultimo, ultimo, vero, k_curva);
        if (k != k_curva) {
            if (k_curva != 0.0) {
                riga_curva(static_cast<int64_t>(inizio_curva), static_cast<int64_t>(metro) - 1, k_curva, righe);
            }
            inizio_curva = metro;
            k_curva = k;
        }
        penultimo = ultimo;
        ultimo = vero;
    }
    if (k_curva != 0.0) {
        riga_curva(static_cast<int64_t>(inizio_curva), static_cast<int64_t>(ultimo_posato), k_curva, righe);
    }
}

// ---- profiles ----------------------------------------------------------------------

// A profile line: the cell its position stands for, and the byte the cells
// keep for its value.
struct Cambio {
    int32_t cella = 0;
    uint8_t valore = 0;
};

// The lines that lay a profile (gradient, speed limit, adhesion) into the
// cells as they are. Each line carries the value in force up to its own cell
// and then sets the new one; a line at 0 m writes nothing, and one at or
// behind the last cell written still writes that one cell. The end of the
// reading carries the last value up to the cell before the last three, or
// one cell further, so the cells up to N - 2 are reached one line each.
std::vector<Cambio> profilo(const std::vector<Cella>& celle, uint8_t Cella::*campo) {
    if (celle.size() < 4) {
        return {};
    }
    const int32_t ultima = indice(celle.size()) - 1;
    const auto v = [&](int32_t k) { return celle[static_cast<std::size_t>(k)].*campo; };
    int32_t ultima_scritta = ultima - 3;
    for (int32_t k = ultima; k > ultima - 3; --k) {
        if (v(k) != 0) {
            ultima_scritta = k;
            break;
        }
    }
    const int32_t limite_righe = ultima - 2;  // the last cell a position may name
    std::vector<Cambio> righe{{0, v(0)}};
    int32_t riempimento = 0;
    for (int32_t k = 1; k <= std::min(ultima_scritta, limite_righe); ++k) {
        if (v(k) != v(k - 1)) {
            righe.push_back({k, v(k)});
            riempimento = k;
        }
    }
    if (ultima_scritta >= limite_righe) {
        if (riempimento < limite_righe) {
            righe.push_back({limite_righe, v(limite_righe)});
        }
        for (int32_t k = limite_righe; k < ultima_scritta; ++k) {
            righe.push_back({limite_righe, v(k + 1)});
        }
    }
    return righe;
}

// ---- "montagna" stretches -------------------------------------------------------------

struct Tratto {
    int32_t inizio = 0;  // cells
    int32_t fine = 0;
    bool marche = false;
    std::optional<uint8_t> valore{};  // when not that of its run
};

// A stretch with markers marks every fourth of its cells.
constexpr int32_t passo_marche = codifica::passo_marche_montagna;
// Its first fourth cell, from its start.
constexpr int32_t prima_quarta = passo_marche - 1;

// The markers of the cells, and which of them the stretches written so far
// lay. A stretch that runs on past its run reaches along its fourth cells:
// how far they are taken, where the cells stop being covered, and the last
// marker there not yet laid are found without walking to them, and nothing
// is copied per run, so that each run costs about its own cells.
class MarcheMontagna {
public:
    explicit MarcheMontagna(const std::vector<Cella>& celle)
        : da_posare_(celle.size()), prima_vuota_(celle.size()), prima_senza_montagna_(celle.size()) {
        const int32_t n = indice(celle.size());
        for (int32_t k = n; k-- > 0;) {
            const Cella& c = celle[static_cast<std::size_t>(k)];
            const auto dopo = [&](const std::vector<int32_t>& prima, int32_t passo) {
                return k + passo < n ? prima[static_cast<std::size_t>(k + passo)] : n;
            };
            prima_vuota_[static_cast<std::size_t>(k)] =
                c.tipo == tipo_cella::vuota ? k : dopo(prima_vuota_, passo_marche);
            prima_senza_montagna_[static_cast<std::size_t>(k)] =
                c.montagna == 0 ? k : dopo(prima_senza_montagna_, 1);
            if (c.tipo == tipo_cella::marca_montagna) {
                da_posare_[static_cast<std::size_t>(k)] = true;
                per_ritmo_[ritmo(k)].insert(k);
            }
        }
    }

    // A marker on cell `k` that no stretch written so far lays.
    bool da_posare(int32_t k) const { return da_posare_[static_cast<std::size_t>(k)]; }
    void posa(int32_t k) {
        if (da_posare(k)) {
            da_posare_[static_cast<std::size_t>(k)] = false;
            per_ritmo_[ritmo(k)].erase(k);
        }
    }
    // The first empty cell among `k`, k + 4, ...; N + 1 for none.
    int32_t prima_vuota(int32_t k) const { return prima_vuota_[static_cast<std::size_t>(k)]; }
    // The first cell from `k` on without a stretch type; N + 1 for none.
    int32_t prima_senza_montagna(int32_t k) const {
        return prima_senza_montagna_[static_cast<std::size_t>(k)];
    }
    // The last marker not yet laid among `da`, da + 4, ... before `fino_a`.
    std::optional<int32_t> ultima_da_posare(int32_t da, int32_t fino_a) const {
        const std::set<int32_t>& marche = per_ritmo_[ritmo(da)];
        auto ultima = marche.lower_bound(fino_a);
        if (ultima == marche.begin() || *std::prev(ultima) < da) {
            return std::nullopt;
        }
        return *std::prev(ultima);
    }

private:
    static std::size_t ritmo(int32_t k) { return static_cast<std::size_t>(k % passo_marche); }

    std::vector<bool> da_posare_;
    std::vector<int32_t> prima_vuota_;
    std::vector<int32_t> prima_senza_montagna_;
    std::array<std::set<int32_t>, passo_marche> per_ritmo_;  // the markers not yet laid
};

// The stretches of one run of cells with the same `montagna`, one after the
// other: a stretch laid with markers marks every fourth of its cells that
// was empty, so one with markers begins three cells before its first marker
// and runs while its fourth cells are taken and no marker stands off its
// rhythm.
std::vector<Tratto> tratti_in_fila(const std::vector<Cella>& celle, const MarcheMontagna& marche,
                                   int32_t a, int32_t b) {
    const auto tipo = [&](int32_t k) { return celle[static_cast<std::size_t>(k)].tipo; };
    const auto marca = [&](int32_t k) { return marche.da_posare(k); };
    std::vector<Tratto> tratti;
    int32_t s = a;
    while (s <= b) {
        int32_t prima = s;
        while (prima <= b && !marca(prima)) {
            ++prima;
        }
        if (prima > b) {
            tratti.push_back({s, b, false});
            break;
        }
        if (prima - prima_quarta > s) {
            tratti.push_back({s, prima - passo_marche, false});
            s = prima - prima_quarta;
            continue;
        }
        // A first marker too near the run's start: its stretch began in the
        // run of type 3 before, laid over it again by a joined stretch
        // written after it.
        const bool da_prima = s == a && prima - prima_quarta < a && prima - prima_quarta >= 0 &&
                              std::all_of(celle.begin() + prima - prima_quarta, celle.begin() + a,
                                          [](const Cella& c) { return c.montagna == codifica::tipo_unito; });
        const int32_t inizio = da_prima ? prima - prima_quarta : s;
        // It ends at the first cell off its rhythm, or earlier, where the
        // next stretch with markers must begin.
        int32_t e = b;
        for (int32_t k = inizio; k <= b; ++k) {
            const bool quarta = (k - inizio) % passo_marche == prima_quarta;
            if ((quarta && tipo(k) == tipo_cella::vuota) || (!quarta && marca(k))) {
                int32_t prossima = k;
                while (prossima <= b && !marca(prossima)) {
                    ++prossima;
                }
                e = std::max(s, prossima <= b ? std::min(k - 1, prossima - passo_marche) : k - 1);
                break;
            }
        }
        tratti.push_back({inizio, e, true});
        if (da_prima) {
            tratti.push_back({inizio, a - 1, false, codifica::byte_basso(codifica::tipo_unito)});
        }
        s = e + 1;
    }
    return tratti;
}

// The fourth cells of a stretch with markers, where it lays them.
template <typename Fai>
void per_ogni_quarta(const Tratto& t, Fai fai) {
    for (int32_t k = t.inizio + prima_quarta; t.marche && k <= t.fine; k += passo_marche) {
        fai(k);
    }
}

// The cells from `a` to `b` that stretches of the run lay as fourth cells.
class QuarteDelGiro {
public:
    QuarteDelGiro(int32_t a, int32_t b) : a_(a), quarte_(static_cast<std::size_t>(b - a + 1)) {}
    void metti(int32_t k) {
        if (k >= a_ && k - a_ < indice(quarte_.size())) {
            quarte_[static_cast<std::size_t>(k - a_)] = true;
        }
    }
    bool contiene(int32_t k) const { return quarte_[static_cast<std::size_t>(k - a_)]; }

private:
    int32_t a_;
    std::vector<bool> quarte_;
};

// Whether the stretches lay the markers of the cells from `a` to `b`: every
// marker on a fourth cell of a stretch with markers, and every such cell
// taken (by its marker or by an object laid over it later).
bool marche_spiegate(const std::vector<Cella>& celle, const MarcheMontagna& marche, int32_t a,
                     int32_t b, const std::vector<Tratto>& tratti) {
    bool spiegate = true;
    QuarteDelGiro quarte(a, b);
    for (const Tratto& t : tratti) {
        per_ogni_quarta(t, [&](int32_t k) {
            spiegate = spiegate && celle[static_cast<std::size_t>(k)].tipo != tipo_cella::vuota;
            quarte.metti(k);
        });
    }
    for (int32_t k = a; k <= b; ++k) {
        spiegate = spiegate && !(marche.da_posare(k) && !quarte.contiene(k));
    }
    return spiegate;
}

// Markers of stretches that overlapped: one stretch without markers over
// the whole run, then for each marker not yet laid a stretch with markers
// from three cells before it, as far as its fourth cells are taken.
std::vector<Tratto> tratti_sovrapposti(const std::vector<Cella>& celle, const MarcheMontagna& marche,
                                       int32_t a, int32_t b) {
    const auto tipo = [&](int32_t k) { return celle[static_cast<std::size_t>(k)].tipo; };
    std::vector<Tratto> tratti{{a, b, false}};
    QuarteDelGiro qui(a, b);
    for (int32_t k = a; k <= b; ++k) {
        if (!marche.da_posare(k) || qui.contiene(k)) {
            continue;
        }
        if (k - prima_quarta < a) {
            return {};
        }
        int32_t ultima_quarta = k;
        while (ultima_quarta + passo_marche <= b &&
               tipo(ultima_quarta + passo_marche) != tipo_cella::vuota) {
            ultima_quarta += passo_marche;
        }
        tratti.push_back({k - prima_quarta, std::min(b, ultima_quarta + prima_quarta), true});
        per_ogni_quarta(tratti.back(), [&qui](int32_t quarta) { qui.metti(quarta); });
    }
    return tratti;
}

// The stretches of the run from `a` to `b`: one after the other where they
// can be, else overlapping. The last one runs on, with markers, into the
// next runs as far as they have markers in its rhythm: their stretches,
// written after it, lay their type over those cells again, and its markers
// stay.
std::vector<Tratto> tratti_del_giro(const std::vector<Cella>& celle, MarcheMontagna& marche,
                                    int32_t a, int32_t b) {
    std::vector<Tratto> tratti = tratti_in_fila(celle, marche, a, b);
    if (!marche_spiegate(celle, marche, a, b, tratti)) {
        std::vector<Tratto> sovrapposti = tratti_sovrapposti(celle, marche, a, b);
        if (!sovrapposti.empty()) {
            tratti = std::move(sovrapposti);
        }
    }
    const auto n = indice(celle.size());
    if (!tratti.empty() && tratti.back().fine == b && b + 1 < n &&
        celle[static_cast<std::size_t>(b + 1)].montagna != 0) {
        Tratto& ultimo = tratti.back();
        const auto tipo = [&](int32_t k) { return celle[static_cast<std::size_t>(k)].tipo; };
        // Its fourth cells within the run must all be taken for it to lay
        // markers at all.
        int32_t quarta = ultimo.inizio + prima_quarta;
        bool posabile = true;
        for (; quarta <= b; quarta += passo_marche) {
            posabile = posabile && tipo(quarta) != tipo_cella::vuota;
        }
        // Past the run it reaches along its fourth cells while they are
        // taken and the cells up to them are covered: of its own type, or
        // of a later run, whose stretches will lay theirs over them. It
        // ends on the last marker there that no stretch lays yet.
        const bool di_tipo_zero = celle[static_cast<std::size_t>(a)].montagna == 0;
        const int32_t scoperta = di_tipo_zero ? n : marche.prima_senza_montagna(b + 1);
        if (posabile && quarta < n) {
            if (const auto ultima = marche.ultima_da_posare(
                    quarta, std::min(marche.prima_vuota(quarta), scoperta))) {
                ultimo.fine = *ultima;
                ultimo.marche = true;
            }
        }
    }
    for (const Tratto& t : tratti) {
        per_ogni_quarta(t, [&marche](int32_t k) { marche.posa(k); });
    }
    return tratti;
}

void montagne(const std::vector<Cella>& celle, Righe& righe) {
    std::optional<int32_t> fine_precedente;  // metres
    uint8_t tipo_del_tratto = 0;  // of the stretch the joined ones continue
    MarcheMontagna marche(celle);
    int32_t a = 0;
    const int32_t n = indice(celle.size());
    while (a < n) {
        const uint8_t valore_del_giro = celle[static_cast<std::size_t>(a)].montagna;
        int32_t b = a;
        while (b + 1 < n && celle[static_cast<std::size_t>(b + 1)].montagna == valore_del_giro) {
            ++b;
        }
        for (const Tratto& t : tratti_del_giro(celle, marche, a, b)) {
            const uint8_t valore = t.valore.value_or(valore_del_giro);
            if (valore == 0 && !t.marche) {
                continue;
            }
            const int32_t inizio = metro_tratto(t.inizio);
            const int32_t fine = metro_tratto(t.fine + 1);
            // A stretch that starts within 150 m of the last one's end joins
            // it and is laid as type 3, whatever its line says: it is written
            // with the type of the stretch it continues, as the scenario's
            // own lines are. One that must keep another type is preceded by
            // an empty stretch far behind, which covers no cell.
            bool unito = fine_precedente && codifica::unito_al_precedente(inizio, *fine_precedente);
            if (unito && valore != codifica::tipo_unito) {
                righe.push_back(riga::montagna(0, -lunghezza_massima, 0));
                unito = false;
            }
            if (!unito) {
                tipo_del_tratto = valore;
            }
            const bool tipo_comune = tipo_del_tratto >= 1 && !codifica::chiede_marche(tipo_del_tratto);
            const uint8_t scritto = unito && !tipo_comune ? valore : tipo_del_tratto;
            righe.push_back(riga::montagna(inizio, fine, codifica::tipo_montagna(scritto, t.marche)));
            fine_precedente = fine;
        }
        a = b + 1;
    }
}

// ---- boards -----------------------------------------------------------------------

// A station's stop cell whose other values an object laid there before it
// left: the stop rewrites only the type and `dato1`.
bool con_resti(const Cella& c) {
    return c.tipo == tipo_cella::fermata && (c.dato2 != 0 || c.dato3 != 0 || c.dato4 != 0);
}

// The mark cells of the signal on cell `k` whose value its sides give.
template <typename Fai>
void per_ogni_marca(const std::vector<Cella>& celle, std::size_t k, int32_t lati, Fai fai) {
    for (int32_t b = 1; b <= codifica::marche_per_segnale; ++b) {
        const std::ptrdiff_t marca = codifica::cella_marca_segnale(indice(k), b);
        if (marca >= 0 && celle[static_cast<std::size_t>(marca)].preavviso ==
                              codifica::preavviso_segnale(static_cast<uint32_t>(lati), b)) {
            fai(marca);
        }
    }
}

// The approach marks that the signals' `dato4`, read as it stands, would
// leave: for each mark cell, the signal cells whose mark it would be.
using Marche = std::map<std::ptrdiff_t, std::vector<std::size_t>>;

Marche marche_lette(const std::vector<Cella>& celle) {
    Marche marche;
    for (std::size_t k = 0; k < celle.size(); ++k) {
        if (celle[k].tipo == tipo_cella::segnale) {
            per_ogni_marca(celle, k, codifica::dato4_segnale(celle[k].dato4).lati,
                           [&](std::ptrdiff_t marca) { marche[marca].push_back(k); });
        }
    }
    return marche;
}

// The marks that a signal on cell `k` with sides `lati` lays and no signal
// read as it stands explains.
int32_t marche_spiegate(const std::vector<Cella>& celle, std::size_t k, int32_t lati,
                        const Marche& lette) {
    int32_t spiegate = 0;
    per_ogni_marca(celle, k, lati, [&](std::ptrdiff_t marca) { spiegate += lette.contains(marca) ? 0 : 1; });
    return spiegate;
}

// A mark keeps a signal's sides modulo 128, and shifts of 10 in the sides
// (taken from `rapp`) reach every such rest within 64 of them.
constexpr int32_t spostamenti_di_lati = 64;

// A stop cell that a signal given before its station left: the stop keeps
// the signal's time, which nothing else sets, or the marks its sides lay
// stand before it. Where values are left, the sides may also be read
// otherwise than `dato4` stands (more than 9, or below 0), by a mark that
// no signal read as it stands explains and that is neither empty nor a
// station's. Values left with neither are an indicator board's.
bool segnale_sotto_fermata(const std::vector<Cella>& celle, std::size_t k) {
    const Cella& c = celle[k];
    if (c.tipo != tipo_cella::fermata) {
        return false;
    }
    const int32_t lati = codifica::dato4_segnale(c.dato4).lati;
    bool marcato = c.tempo != 0;
    per_ogni_marca(celle, k, lati, [&](std::ptrdiff_t) { marcato = true; });
    if (marcato || !con_resti(c)) {
        return marcato;
    }
    const Marche lette = marche_lette(celle);
    for (int32_t t = -spostamenti_di_lati; t <= spostamenti_di_lati && !marcato; ++t) {
        per_ogni_marca(celle, k, lati + 10 * t, [&](std::ptrdiff_t marca) {
            const uint8_t valore = celle[static_cast<std::size_t>(marca)].preavviso;
            marcato = marcato ||
                      (!lette.contains(marca) && valore != 0 && !codifica::preavviso_fermata(valore));
        });
    }
    return marcato;
}

// A signboard: its entry in the table and the cell of its line.
struct Cartello {
    int32_t voce = 0;
    std::size_t cella = 0;
};

// An entry that holds a text and nothing else, as a signboard's does.
bool solo_testo(const Voce& voce) {
    Voce senza = voce;
    senza.nome.clear();
    return senza == Voce{} && !voce.nome.empty();
}

// The signboards in the order the reader gave them their entries, 80 and
// down. A signboard whose cell a station's stop took later has an entry
// but no cell: it is put on another stop cell, which its station then takes
// again.
std::vector<Cartello> cartelli_in_ordine(const std::vector<Cella>& celle, const Tabella& tabella) {
    std::map<int32_t, std::size_t, std::greater<>> con_cella;  // entry, cell
    std::vector<std::size_t> fermate;
    for (std::size_t k = 0; k < celle.size(); ++k) {
        const int16_t voce = celle[k].dato1;
        if (celle[k].tipo == tipo_cella::cartello && voce >= voce::prima_stazione &&
            voce <= voce::primo_cartello) {
            con_cella.emplace(voce, k);
        } else if (celle[k].tipo == tipo_cella::fermata && !con_resti(celle[k]) &&
                   !segnale_sotto_fermata(celle, k)) {
            fermate.push_back(k);
        }
    }
    const int32_t ultima_con_cella =
        con_cella.empty() ? voce::primo_cartello + 1 : con_cella.rbegin()->first;
    std::vector<Cartello> cartelli;
    std::size_t fermata = 0;
    for (int32_t voce = voce::primo_cartello; voce >= voce::prima_stazione; --voce) {
        if (const auto trovato = con_cella.find(voce); trovato != con_cella.end()) {
            cartelli.push_back({voce, trovato->second});
        } else if ((voce > ultima_con_cella || solo_testo(tabella[static_cast<std::size_t>(voce)])) &&
                   fermata < fermate.size()) {
            cartelli.push_back({voce, fermate[fermata++]});
        } else {
            break;
        }
    }
    return cartelli;
}

void cartelli(const std::vector<Cella>& celle, const Tabella& tabella, Righe& indicatori,
              Righe& indicazioni) {
    for (std::size_t k = 0; k < celle.size(); ++k) {
        const Cella& c = celle[k];
        // Indicator boards, and those whose values are left under a stop:
        // they set no approach mark and no time.
        if (c.tipo == tipo_cella::indicatori_v_max ||
            (con_resti(c) && !segnale_sotto_fermata(celle, k))) {
            std::array<int32_t, 8> v{};
            const int16_t primo = c.tipo == tipo_cella::fermata ? int16_t{0} : c.dato1;
            const std::array<int16_t, 3> dati{primo, c.dato2, c.dato3};
            for (std::size_t i = 0; i < 3; ++i) {
                const codifica::Velocita velocita = codifica::indicatori(dati[i]);
                v[i] = velocita.sinistra;
                v[4 + i] = velocita.destra;
            }
            const codifica::Strisce strisce = codifica::strisce(c.dato4);
            v[3] = strisce.sinistra;
            v[7] = strisce.destra;
            indicatori.push_back(riga::indicatori_vmax(metro_punto(indice(k)), v));
        }
    }
    for (const Cartello& cartello : cartelli_in_ordine(celle, tabella)) {
        indicazioni.push_back(riga::cartello_indicatore(
            metro_punto(indice(cartello.cella)), tabella[static_cast<std::size_t>(cartello.voce)].nome));
    }
}

// ---- the line description ---------------------------------------------------------------

std::string descrizione_linea(const Compilati& c, const std::vector<Cella>& celle) {
    const int32_t ultima = indice(celle.size()) - 1;
    Righe righe;
    generale_linea(c, ultima, righe);
    righe.emplace_back(riga::sezione::curve);
    if (c.tracciato) {
        curve(*c.tracciato, righe);
    }
    righe.emplace_back(riga::sezione::pendenze);
    for (const Cambio& p : profilo(celle, &Cella::pendenza)) {
        righe.push_back(riga::pendenza(metro_tratto(p.cella), codifica::gradiente(p.valore)));
    }
    righe.emplace_back(riga::sezione::montagne);
    montagne(celle, righe);
    Righe indicatori;
    Righe indicazioni;
    cartelli(celle, c.tabella, indicatori, indicazioni);
    righe.emplace_back(riga::sezione::cartelli);
    righe.insert(righe.end(), indicatori.begin(), indicatori.end());
    righe.emplace_back(riga::sezione::indicazioni);
    righe.insert(righe.end(), indicazioni.begin(), indicazioni.end());
    righe.emplace_back(riga::sezione::fine);
    return testo_righe(righe);
}

// ---- stations ---------------------------------------------------------------------------

riga::CampiStazione campi_stazione(const Voce& v, int32_t k) {
    riga::CampiStazione s;
    s.posizione = v.posizione;
    s.tipo = v.tipo;
    s.opzione3 = v.opzione3;
    const int64_t posizione = v.posizione;
    // The zone: types 5 to 8 reach back the zone length, the others half of it.
    if (codifica::zona_intera(v.tipo)) {
        s.lunghezza = in_32(posizione - v.inizio);
    } else {
        s.lunghezza = in_32(2 * (posizione - v.inizio));
        // The first station keeps no `opzione3`, but its zone end moved.
        if (k == voce::prima_stazione && v.fine - (posizione + s.lunghezza / 2) == 50) {
            s.opzione3 = 1;
        }
    }
    s.attributo = v.attributo;
    s.opzione4 = v.opzione4;
    s.valore1 = v.valore1;
    s.valore2 = v.valore2;
    s.opzione1 = v.opzione1;
    s.valore3 = v.valore3;
    s.valore4 = v.valore4;
    s.valore5 = v.valore5;
    s.opzione2 = v.opzione2;
    const codifica::Ora ora = codifica::orario(v.orario);
    s.ore = ora.ore;
    s.minuti = ora.minuti;
    s.secondi = ora.secondi;
    s.nome = v.nome;
    return s;
}

// The stations' entries, 1 and up to the first unused one, below the
// signboards' entries.
std::vector<Voce> voci_stazioni(const std::vector<Cella>& celle, const Tabella& tabella) {
    const std::vector<Cartello> cartelli = cartelli_in_ordine(celle, tabella);
    const int32_t fino_a = cartelli.empty() ? voce::primo_cartello + 1 : cartelli.back().voce;
    std::vector<Voce> stazioni;
    for (int32_t k = voce::prima_stazione; k < fino_a; ++k) {
        const Voce& v = tabella[static_cast<std::size_t>(k)];
        if (v == Voce{}) {
            break;
        }
        stazioni.push_back(v);
    }
    return stazioni;
}

// The approach marks the stations lay, cell by cell, as the reader lays
// them: a later station's over an earlier one's.
std::map<int32_t, uint8_t> marche_delle_stazioni(const std::vector<Voce>& stazioni) {
    std::map<int32_t, uint8_t> marche;
    for (const Voce& v : stazioni) {
        if (codifica::stazione_con_marche(v.tipo)) {
            for (int32_t j = 1; j <= codifica::marche_per_fermata; ++j) {
                if (const auto cella = cella_prima_della_fermata(v.fine, j)) {
                    marche[*cella] = codifica::preavviso_fermata(j);
                }
            }
        }
    }
    return marche;
}

// ---- slowdowns and signals ------------------------------------------------------------

void rallentamenti(const std::vector<Cella>& celle, Righe& righe) {
    for (const auto [s, e] : estensioni_rallentamenti(celle)) {
        const Cella& inizio = celle[static_cast<std::size_t>(s)];
        const int32_t x = metro_punto(s);
        const int32_t l = metro_tratto(e - s);
        const CelleRallentamento attese = celle_rallentamento(x, l, 1);
        int32_t f_ta = attese.con_preavviso ? 1 : 0;
        for (int32_t n = 0; f_ta != 0 && n < preavvisi_rallentamento; ++n) {
            const int32_t p = attese.preavviso - n;
            if (p < 0 || celle[static_cast<std::size_t>(p)].tipo != tipo_cella::preavviso_rallentamento ||
                celle[static_cast<std::size_t>(p)].dato1 != n + 1) {
                f_ta = 0;
            }
        }
        righe.push_back(riga::rallentamento(x, inizio.dato1, l, inizio.dato3, f_ta, inizio.dato2));
    }
}

// The two sides of a signal, sx · 3 + dx, and its `rapp`: `dato4` holds them
// as rapp · 10 + sides. A signal none of whose marks agrees with `dato4` as
// it stands is read otherwise (sides more than 9, or below 0) where that
// explains marks that no other signal does.
struct Lettura {
    codifica::Dato4 d4;
    int32_t spiegate = 0;
    int32_t spostamento = 0;
};

// The reading that explains the most marks not in `lette`; `dato4` as it
// stands where none does.
Lettura lati_e_rapp(const std::vector<Cella>& celle, std::size_t k, const Marche& lette) {
    const codifica::Dato4 d = codifica::dato4_segnale(celle[k].dato4);
    Lettura migliore{d};
    // The nearest readings first: of two that explain as many marks, the
    // one with the smaller shift.
    for (int32_t spostamento = 1; spostamento <= spostamenti_di_lati; ++spostamento) {
        for (const int32_t t : {spostamento, -spostamento}) {
            const int32_t spiegate = marche_spiegate(celle, k, d.lati + 10 * t, lette);
            if (spiegate > migliore.spiegate) {
                migliore = {{d.rapp - t, d.lati + 10 * t}, spiegate, spostamento};
            }
        }
    }
    return migliore;
}

// The sides of the signals on cells `segnali`. A reading other than `dato4`
// as it stands may explain a mark by chance, one that another signal with
// sides above 9 left: so the signals whose other reading explains the most
// marks, at the smallest shift, take their marks first, and a later one
// reads only the marks that none before it took.
std::map<std::size_t, codifica::Dato4> lati_letti(const std::vector<Cella>& celle,
                                                  const std::vector<std::size_t>& segnali) {
    Marche lette = marche_lette(celle);
    std::map<std::size_t, codifica::Dato4> letti;
    std::vector<std::pair<Lettura, std::size_t>> da_leggere;
    for (const std::size_t k : segnali) {
        const codifica::Dato4 d = codifica::dato4_segnale(celle[k].dato4);
        bool propria = false;
        per_ogni_marca(celle, k, d.lati, [&](std::ptrdiff_t) { propria = true; });
        letti[k] = d;
        if (!propria) {
            da_leggere.emplace_back(lati_e_rapp(celle, k, lette), k);
        }
    }
    std::stable_sort(da_leggere.begin(), da_leggere.end(), [](const auto& a, const auto& b) {
        return a.first.spiegate != b.first.spiegate ? a.first.spiegate > b.first.spiegate
                                                    : a.first.spostamento < b.first.spostamento;
    });
    for (const auto& voce : da_leggere) {
        const std::size_t k = voce.second;
        const Lettura lettura = lati_e_rapp(celle, k, lette);
        letti[k] = lettura.d4;
        per_ogni_marca(celle, k, lettura.d4.lati, [&](std::ptrdiff_t marca) { lette[marca].push_back(k); });
    }
    return letti;
}

struct Segnale {
    std::size_t cella = 0;
    bool sotto_fermata = false;  // comes before the station whose stop took its cell
    std::array<int32_t, 11> campi{};
};

// The signals in an order that leaves each approach mark as the cells have
// it: where the marks of two signals fall on one cell, the one whose mark
// stayed comes later. Otherwise in the order of their positions.
std::vector<Segnale> in_ordine_di_marche(const std::vector<Cella>& celle,
                                         std::vector<Segnale> segnali) {
    std::map<int32_t, std::vector<std::pair<std::size_t, bool>>> scrittori;  // cell: signal, mark stayed
    for (std::size_t i = 0; i < segnali.size(); ++i) {
        const auto k = static_cast<int32_t>(segnali[i].cella);
        const std::array<int32_t, 11>& c = segnali[i].campi;
        const uint32_t lati = codifica::lati_segnale(c[1], c[6]);
        for (int32_t b = 1; b <= codifica::marche_per_segnale; ++b) {
            const int32_t marca = codifica::cella_marca_segnale(k, b);
            if (marca >= 0) {
                scrittori[marca].emplace_back(
                    i, celle[static_cast<std::size_t>(marca)].preavviso ==
                           codifica::preavviso_segnale(lati, b));
            }
        }
    }
    std::vector<std::vector<std::size_t>> dopo(segnali.size());
    std::vector<int32_t> prima(segnali.size(), 0);
    for (const auto& [marca, lista] : scrittori) {
        for (const auto& [perso, resta_perso] : lista) {
            for (const auto& [rimasto, resta] : lista) {
                if (!resta_perso && resta) {
                    dopo[perso].push_back(rimasto);
                    ++prima[rimasto];
                }
            }
        }
    }
    std::set<std::size_t> pronti;
    for (std::size_t i = 0; i < segnali.size(); ++i) {
        if (prima[i] == 0) {
            pronti.insert(i);
        }
    }
    std::vector<Segnale> ordinati;
    std::vector<bool> messo(segnali.size(), false);
    while (ordinati.size() < segnali.size()) {
        if (pronti.empty()) {
            // Marks no order can leave: the rest by position.
            for (std::size_t i = 0; i < segnali.size(); ++i) {
                if (!messo[i]) {
                    pronti.insert(i);
                    break;
                }
            }
        }
        const std::size_t i = *pronti.begin();
        pronti.erase(pronti.begin());
        if (messo[i]) {
            continue;
        }
        messo[i] = true;
        ordinati.push_back(segnali[i]);
        for (const std::size_t j : dopo[i]) {
            if (--prima[j] == 0 && !messo[j]) {
                pronti.insert(j);
            }
        }
    }
    return ordinati;
}

// The signals' lines: first those a station's approach mark was laid over,
// which come before the stations, then the others.
void segnali(const std::vector<Cella>& celle, const std::map<int32_t, uint8_t>& delle_stazioni,
             Righe& prima, Righe& dopo) {
    std::vector<std::size_t> celle_segnale;
    std::set<std::size_t> sotto_fermate;
    for (std::size_t k = 0; k < celle.size(); ++k) {
        const bool sotto_fermata = segnale_sotto_fermata(celle, k);
        if (celle[k].tipo == tipo_cella::segnale || sotto_fermata) {
            celle_segnale.push_back(k);
        }
        if (sotto_fermata) {
            sotto_fermate.insert(k);
        }
    }
    const std::map<std::size_t, codifica::Dato4> lati_di = lati_letti(celle, celle_segnale);
    std::vector<Segnale> trovati;
    for (const std::size_t k : celle_segnale) {
        const Cella& c = celle[k];
        const bool sotto_fermata = sotto_fermate.contains(k);
        // Under a stop the first pair is lost: the stop's entry took `dato1`.
        const codifica::Coppia p1 = codifica::coppia_segnale(sotto_fermata ? int16_t{0} : c.dato1);
        const codifica::Coppia p2 = codifica::coppia_segnale(c.dato2);
        const codifica::Coppia p3 = codifica::coppia_segnale(c.dato3);
        const codifica::Dato4 d4 = lati_di.at(k);
        codifica::Lati lati = codifica::lati_segnale(d4.lati);
        int32_t tempo = 0;
        if (c.tempo != 0) {
            // Only a signal with sx 2 keeps a time.
            lati = {2, d4.lati - 6};
            tempo = codifica::tempo_segnale(c.tempo);
        }
        trovati.push_back({k, sotto_fermata, {metro_punto(indice(k)), lati.sx, p1.s, p2.s, p3.s,
                                              d4.rapp, lati.dx, p1.d, p2.d, p3.d, tempo}});
    }
    std::vector<Segnale> prima_delle_stazioni;
    std::vector<Segnale> dopo_le_stazioni;
    for (Segnale& segnale : trovati) {
        const std::array<int32_t, 11>& c = segnale.campi;
        const uint32_t lati = codifica::lati_segnale(c[1], c[6]);
        bool coperto = segnale.sotto_fermata;
        for (int32_t b = 1; b <= codifica::marche_per_segnale; ++b) {
            const int32_t marca = codifica::cella_marca_segnale(indice(segnale.cella), b);
            const auto stazione = delle_stazioni.find(marca);
            coperto = coperto ||
                      (stazione != delle_stazioni.end() && marca >= 0 &&
                       celle[static_cast<std::size_t>(marca)].preavviso == stazione->second &&
                       codifica::preavviso_segnale(lati, b) != stazione->second);
        }
        (coperto ? prima_delle_stazioni : dopo_le_stazioni).push_back(std::move(segnale));
    }
    for (const Segnale& s : in_ordine_di_marche(celle, std::move(prima_delle_stazioni))) {
        prima.push_back(riga::segnale(s.campi));
    }
    for (const Segnale& s : in_ordine_di_marche(celle, std::move(dopo_le_stazioni))) {
        dopo.push_back(riga::segnale(s.campi));
    }
}

// ---- code changes ----------------------------------------------------------------------

// The pass run on trial cells, the compiled ones with the code changes of
// 180 taken off but those held explicit, and compared with the compiled
// ones. It is walked one examination at a time, each cell it changes noted
// as it was, so that holding one more code change explicit takes the walk
// back to the first examination that reaches that cell, on the same cells,
// rather than from cell 0 on a copy of them all; and a cell is compared as
// soon as no examination left reaches it, so that a walk goes no further
// than its first mismatch.
class PassaggioDiProva {
public:
    PassaggioDiProva(const std::vector<Cella>& celle, const std::vector<std::size_t>& del_passaggio,
                     const std::set<std::size_t>& espliciti)
        : celle_(celle) {
        prova_.celle = celle;
        for (const std::size_t k : del_passaggio) {
            if (!espliciti.contains(k)) {
                prova_.celle[k].tipo = tipo_cella::vuota;
                prova_.celle[k].dato1 = 0;
            }
        }
        for (int32_t i = 1; i <= prova_.ultima_cella() - 2; ++i) {
            if (const auto portata = portata_esame(prova_, i)) {
                esami_.push_back(i);
                prima_da_qui_.push_back(static_cast<std::size_t>(portata->prima));
                ultima_fin_qui_.push_back(ultima_fin_qui_.empty()
                                              ? portata->ultima
                                              : std::max(ultima_fin_qui_.back(), portata->ultima));
            }
        }
        prima_da_qui_.push_back(celle.size());
        for (std::size_t q = esami_.size(); q-- > 0;) {
            prima_da_qui_[q] = std::min(prima_da_qui_[q], prima_da_qui_[q + 1]);
        }
        prima_del_cambio_ = [this](int32_t cella) {
            const Cella& c = prova_.celle[static_cast<std::size_t>(cella)];
            cambi_.push_back({fatti_, static_cast<std::size_t>(cella), c.tipo, c.dato1});
        };
    }
    PassaggioDiProva(const PassaggioDiProva&) = delete;
    PassaggioDiProva& operator=(const PassaggioDiProva&) = delete;

    // The first cell the walk gets wrong; nothing when it gives them all.
    std::optional<std::size_t> primo_scarto() { return scarto_da(0); }

    // The first cell the walk gets wrong with the code change on cell `k`
    // held explicit too, when without it the walk gets nothing wrong before
    // `scarto`; the trial is then put back as it was.
    std::optional<std::size_t> scarto_con(std::size_t k, std::size_t scarto) {
        const std::size_t primo = primo_esame_su(k);
        torna_a(primo);
        const Cella prima = prova_.celle[k];
        const std::optional<std::size_t> nuovo = rendi_esplicito(k, scarto);
        torna_a(primo);
        prova_.celle[k] = prima;
        return nuovo;
    }

    // The same, the code change on cell `k` held explicit from now on.
    std::optional<std::size_t> rendi_esplicito(std::size_t k, std::size_t scarto) {
        const std::size_t primo = primo_esame_su(k);
        torna_a(primo);
        prova_.celle[k].tipo = celle_[k].tipo;
        prova_.celle[k].dato1 = celle_[k].dato1;
        return scarto_da(std::min({scarto, k, prima_da_qui_[primo]}));
    }

private:
    // A cell as it was before examination `esame` changed it.
    struct Cambio {
        std::size_t esame = 0;
        std::size_t cella = 0;
        uint8_t tipo = 0;
        int16_t dato1 = 0;
    };

    // The first examination that reaches cell `k`: those before it never
    // do, and go the same whatever the cell holds.
    std::size_t primo_esame_su(std::size_t k) const {
        return static_cast<std::size_t>(
            std::lower_bound(ultima_fin_qui_.begin(), ultima_fin_qui_.end(), indice(k)) -
            ultima_fin_qui_.begin());
    }

    void esegui() {
        esamina_cella(prova_, esami_[fatti_], prima_del_cambio_);
        // The trial keeps none of the errors the pass records.
        prova_.segnalazioni.clear();
        ++fatti_;
    }

    // The cells as they stand before examination `esame`: its changes and
    // those of the ones after it undone, or the ones before it run.
    void torna_a(std::size_t esame) {
        while (!cambi_.empty() && cambi_.back().esame >= esame) {
            Cella& cella = prova_.celle[cambi_.back().cella];
            cella.tipo = cambi_.back().tipo;
            cella.dato1 = cambi_.back().dato1;
            cambi_.pop_back();
        }
        fatti_ = std::min(fatti_, esame);
        while (fatti_ < esame) {
            esegui();
        }
    }

    // The first cell from `da` on that the walk gets wrong, the cells
    // before `da` being right: each compared once no examination left
    // reaches it, the walk run as far as that asks.
    std::optional<std::size_t> scarto_da(std::size_t da) {
        for (std::size_t k = da; k < celle_.size();) {
            if (k >= prima_da_qui_[fatti_]) {
                esegui();
            } else if (prova_.celle[k].tipo != celle_[k].tipo || prova_.celle[k].dato1 != celle_[k].dato1) {
                return k;
            } else {
                ++k;
            }
        }
        return std::nullopt;
    }

    const std::vector<Cella>& celle_;
    Modello prova_;
    std::vector<int32_t> esami_;               // the cells the walk examines with some work
    std::vector<std::size_t> prima_da_qui_;    // the first cell examinations q on reach; then N + 1
    std::vector<int32_t> ultima_fin_qui_;      // the last cell examinations up to q reach
    std::size_t fatti_ = 0;                    // examinations done
    std::vector<Cambio> cambi_;                // in the order made
    PrimaDelCambio prima_del_cambio_;
};

// The code changes no pass would place: those with a code of their own, and
// those of code 180 without which the pass does not give the cells as they
// are. The pass walks forwards, so these are found from the first cell it
// gets wrong: of the code changes near it, the one that, made explicit, puts
// off the first wrong cell furthest is taken, until none is left wrong.
std::set<std::size_t> cambi_espliciti(const std::vector<Cella>& celle) {
    std::set<std::size_t> espliciti;
    std::vector<std::size_t> del_passaggio;
    for (std::size_t k = 0; k < celle.size(); ++k) {
        if (celle[k].tipo == tipo_cella::cambio_codice) {
            if (celle[k].dato1 == codice_del_passaggio) {
                del_passaggio.push_back(k);
            } else {
                espliciti.insert(k);
            }
        }
    }
    constexpr std::size_t vicinanza = 8;  // cells either side of the first wrong one
    PassaggioDiProva passaggio(celle, del_passaggio, espliciti);
    std::optional<std::size_t> scarto = passaggio.primo_scarto();
    while (scarto) {
        std::optional<std::size_t> scelto;
        std::optional<std::size_t> scarto_scelto = scarto;
        for (auto k = std::lower_bound(del_passaggio.begin(), del_passaggio.end(),
                                       *scarto - std::min(*scarto, vicinanza));
             k != del_passaggio.end() && *k <= *scarto + vicinanza; ++k) {
            if (espliciti.contains(*k)) {
                continue;
            }
            const std::optional<std::size_t> dopo = passaggio.scarto_con(*k, *scarto);
            if (!dopo || *dopo > *scarto_scelto) {
                scelto = *k;
                scarto_scelto = dopo;
                if (!dopo) {
                    break;
                }
            }
        }
        if (!scelto) {
            break;  // no code change explains it: the proof will tell
        }
        espliciti.insert(*scelto);
        scarto = passaggio.rendi_esplicito(*scelto, *scarto);
    }
    return espliciti;
}

void codici(const std::vector<Cella>& celle, Righe& righe) {
    const std::set<std::size_t> espliciti = cambi_espliciti(celle);
    for (std::size_t k = 0; k < celle.size(); ++k) {
        if (celle[k].tipo == tipo_cella::taglio_codice) {
            righe.push_back(riga::abbattimento(metro_tratto(indice(k)), 0));
        } else if (espliciti.contains(k)) {
            righe.push_back(
                riga::abbattimento(metro_tratto(indice(k)), codifica::codice_cambio(celle[k].dato1)));
        }
    }
}

// ---- the train description --------------------------------------------------------------

void profilo_treno(const std::vector<Cambio>& cambi, bool limite, Righe& righe) {
    for (const Cambio& cambio : cambi) {
        const int32_t posizione = metro_tratto(cambio.cella);
        righe.push_back(limite ? riga::velocita(posizione, codifica::limite(cambio.valore))
                               : riga::aderenza(posizione, cambio.valore));
    }
}

std::string descrizione_treno(const Compilati& c, const std::vector<Cella>& celle) {
    const Tabella& t = c.tabella;
    Righe righe;
    righe.emplace_back(riga::sezione::generale);
    righe.push_back(riga::numero_vetture(t[voce::treno_e_linea].posizione));
    righe.push_back(riga::massa_frenata(t[voce::treno_e_linea].inizio));
    const Voce& treno = t[voce::ripetizione];
    righe.push_back(riga::sabbia(treno.valore1));
    righe.push_back(riga::orologio(treno.valore3, treno.valore4, treno.valore5));
    righe.emplace_back(riga::sezione::aderenze);
    profilo_treno(profilo(celle, &Cella::aderenza), false, righe);
    righe.emplace_back(riga::sezione::vel_limite);
    profilo_treno(profilo(celle, &Cella::velocita), true, righe);
    // Stations first, then slowdowns, then signals, then code changes: the
    // order in which the reader claims their cells. Only signals whose marks
    // a station's were laid over come before the stations, in a section of
    // their own.
    const std::vector<Voce> stazioni = voci_stazioni(celle, t);
    Righe segnali_prima;
    Righe segnali_dopo;
    segnali(celle, marche_delle_stazioni(stazioni), segnali_prima, segnali_dopo);
    if (!segnali_prima.empty()) {
        righe.emplace_back(riga::sezione::segnali);
        righe.insert(righe.end(), segnali_prima.begin(), segnali_prima.end());
    }
    righe.emplace_back(riga::sezione::stazioni);
    for (std::size_t i = 0; i < stazioni.size(); ++i) {
        righe.push_back(riga::stazione(campi_stazione(stazioni[i], indice(i) + voce::prima_stazione)));
    }
    righe.emplace_back(riga::sezione::rallentamenti);
    rallentamenti(celle, righe);
    righe.emplace_back(riga::sezione::segnali);
    righe.insert(righe.end(), segnali_dopo.begin(), segnali_dopo.end());
    righe.emplace_back(riga::sezione::codici);
    codici(celle, righe);
    righe.emplace_back(riga::sezione::fine);
    return testo_righe(righe);
}

}  // namespace

Descrizioni decompila(const Compilati& compilati) {
    const std::vector<Cella> celle = senza_timbri(compilati.celle);
    return {descrizione_linea(compilati, celle), descrizione_treno(compilati, celle)};
}

}  // namespace scenario
