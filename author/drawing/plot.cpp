#include "author/drawing/plot.h"

#include <algorithm>
#include <cmath>
#include <span>
#include <variant>

#include "author/drawing/svg.h"
#include "author/engine/cell_kinds.h"
#include "author/engine/readable_text.h"
#include "compiler/placement.h"

namespace scenario::autore {

namespace {

// The page.
constexpr double larghezza_disegno = 1200;
constexpr double margine = 20;
constexpr double altezza_titolo = 50;

// The plan: the line is fitted into this box, room for names on both sides.
constexpr double piano_sinistra = 240;
constexpr double piano_larghezza = larghezza_disegno - 2 * piano_sinistra;
constexpr double piano_altezza_massima = 900;
constexpr double passo_piano = 20;  // metres between points of the drawn line

// The chart.
constexpr double grafico_sinistra = 105;  // room for the names of the rows under the chart
constexpr double grafico_larghezza = larghezza_disegno - grafico_sinistra - 85;
constexpr double grafico_altezza = 240;

// Where a cell's 50 m start.
double metro_della_cella(std::size_t cella) {
    return codifica::metro_tratto(static_cast<int32_t>(cella));
}

// Where the description put the object of a cell.
double metro_oggetto(const std::vector<Cella>& celle, std::size_t cella) {
    return posizione_oggetto(celle[cella], cella, nullptr).value_or(metro_della_cella(cella));
}

// Letters of the names, for fitting them (a generous average width).
constexpr double corpo_nomi = 11;
constexpr double larghezza_lettera = 0.66 * corpo_nomi;

// The objects take the colours of their kinds in the table of cell types.
namespace colore {
constexpr std::string_view linea = "#333333";
constexpr std::string_view stazione = generi_oggetto::stazioni.colore;
constexpr std::string_view segnale = generi_oggetto::segnali.colore;
constexpr std::string_view rallentamento = generi_oggetto::rallentamenti.colore;
constexpr std::string_view codice = generi_oggetto::codici.colore;
constexpr std::string_view velocita = "#1f77b4";
constexpr std::string_view pendenza = "#8c564b";
constexpr std::string_view griglia = "#dddddd";
constexpr std::string_view fine = "#000000";
}  // namespace colore

struct Punto {
    double x = 0;
    double y = 0;
};

struct Scatola {
    double sinistra, alto, destra, basso;

    bool contiene(Punto p) const {
        return p.x >= sinistra && p.x <= destra && p.y >= alto && p.y <= basso;
    }
    bool tocca(const Scatola& altra) const {
        return sinistra < altra.destra && altra.sinistra < destra && alto < altra.basso &&
               altra.alto < basso;
    }
};

std::optional<double> coordinata(const ValorePiano& valore) {
    if (const auto* intero = std::get_if<int16_t>(&valore)) {
        return static_cast<double>(*intero);
    }
    if (const auto* reale = std::get_if<double>(&valore); reale != nullptr && std::isfinite(*reale)) {
        return *reale;
    }
    return std::nullopt;
}

// A metre of the plan that was laid, in metres east (x) and north (y): the
// line starts heading north, coordinate 0 runs to its right.
std::optional<Punto> metro_posato(const TracciatoNeiByte& piano, double metro) {
    if (!(metro >= 0) || piano.empty()) {
        return std::nullopt;
    }
    const auto indice = std::min(static_cast<std::size_t>(metro), piano.size() - 1);
    const auto x = coordinata(piano.valore(indice, 0));
    const auto y = coordinata(piano.valore(indice, 1));
    if (!x || !y) {
        return std::nullopt;
    }
    return Punto{*x, *y};
}

// One slowdown, from its start cell to its end cell as the compiler's
// rule pairs them, in the metres where its line put them: from the nearer
// to the farther, as one given a negative length ends before it starts.
struct Rallentamento {
    double inizio = 0;
    double fine = 0;
    int16_t velocita = 0;
};

std::vector<Rallentamento> rallentamenti(const std::vector<Cella>& celle) {
    std::vector<Rallentamento> trovati;
    for (const EstensioneRallentamento& r : estensioni_rallentamenti(celle)) {
        const double inizio = metro_oggetto(celle, static_cast<std::size_t>(r.inizio));
        const double fine = metro_oggetto(celle, static_cast<std::size_t>(r.fine));
        trovati.push_back({std::min(inizio, fine), std::max(inizio, fine),
                           celle[static_cast<std::size_t>(r.inizio)].dato1});
    }
    return trovati;
}

// What of the line is drawn: the line ends at `fine` metres, and past it lie
// the 7000 m of margin that the cells and the plan go on for, drawn paler,
// or cut off.
struct Vista {
    double fine = 0;
    std::size_t prima_cella_oltre = 0;
    bool con_margine = true;

    bool oltre(double metro) const { return metro > fine; }
    bool mostra(double metro) const { return con_margine || !oltre(metro); }
    // The last metre drawn of something that runs to `ultimo`.
    double fino_a(double ultimo) const { return con_margine ? ultimo : std::min(ultimo, fine); }
};

constexpr const char* opacita_margine = "0.35";

// Draws what `disegna` draws for something at `metro`: paler in the margin,
// not at all when the margin is cut off.
template <class Disegna>
void nella_vista(Svg& svg, const Vista& vista, double metro, Disegna disegna) {
    if (!vista.mostra(metro)) {
        return;
    }
    if (!vista.oltre(metro)) {
        disegna();
        return;
    }
    svg.apri_gruppo({{"opacity", opacita_margine}});
    disegna();
    svg.chiudi_gruppo();
}

// A round step (1, 2 or 5 times a power of ten) that puts at least
// `minimo` pixels between ticks.
double passo_tondo(double unita_per_pixel, double minimo) {
    const double grezzo = std::max(unita_per_pixel * minimo, 1e-9);
    const double potenza = std::pow(10.0, std::floor(std::log10(grezzo)));
    for (const double fattore : {1.0, 2.0, 5.0, 10.0}) {
        if (fattore * potenza >= grezzo) {
            return fattore * potenza;
        }
    }
    return 10 * potenza;
}

std::string numero_asse(double valore) {
    const double arrotondato = std::round(valore * 10) / 10;
    return misura(arrotondato == 0 ? 0.0 : arrotondato);
}

// Path data of a polyline.
std::string percorso(std::span<const Punto> punti) {
    std::string d;
    for (std::size_t i = 0; i < punti.size(); ++i) {
        d += i == 0 ? "M" : " L";
        d += misura(punti[i].x);
        d += ' ';
        d += misura(punti[i].y);
    }
    return d;
}

// Path data of a closed outline.
std::string poligono(std::initializer_list<Punto> punti) {
    std::string d = percorso(punti);
    d += " Z";
    return d;
}

void linea(Svg& svg, Punto a, Punto b, std::string_view colore, double spessore,
           std::string_view tratteggio = "") {
    Attributi attributi{{"x1", misura(a.x)}, {"y1", misura(a.y)},    {"x2", misura(b.x)},
                        {"y2", misura(b.y)}, {"stroke", std::string(colore)}, {"stroke-width", misura(spessore)}};
    if (!tratteggio.empty()) {
        attributi.emplace_back("stroke-dasharray", std::string(tratteggio));
    }
    svg.elemento("line", attributi);
}

void scritta(Svg& svg, Punto dove, std::string_view contenuto, double corpo,
             std::string_view ancora = "start", std::string_view peso = "",
             std::string_view colore = "") {
    Attributi attributi{{"x", misura(dove.x)},
                        {"y", misura(dove.y)},
                        {"font-size", misura(corpo)},
                        {"text-anchor", std::string(ancora)}};
    if (!peso.empty()) {
        attributi.emplace_back("font-weight", std::string(peso));
    }
    if (!colore.empty()) {
        attributi.emplace_back("fill", std::string(colore));
    }
    svg.testo(attributi, contenuto);
}

// A text turned by `gradi` around the point where it starts.
void scritta_ruotata(Svg& svg, Punto dove, double gradi, std::string_view contenuto, double corpo,
                     std::string_view colore, std::string_view ancora) {
    std::string rotazione = "rotate(";
    rotazione += misura(gradi);
    rotazione += ' ';
    rotazione += misura(dove.x);
    rotazione += ' ';
    rotazione += misura(dove.y);
    rotazione += ')';
    svg.testo({{"x", misura(dove.x)},
               {"y", misura(dove.y)},
               {"font-size", misura(corpo)},
               {"text-anchor", std::string(ancora)},
               {"fill", std::string(colore)},
               {"transform", rotazione}},
              contenuto);
}

// The symbols of the drawing, the same in the plan, the chart and the legend.
namespace simbolo {

void stazione(Svg& svg, Punto p) {
    svg.elemento("circle", {{"cx", misura(p.x)},
                            {"cy", misura(p.y)},
                            {"r", "4.5"},
                            {"fill", "#ffffff"},
                            {"stroke", std::string(colore::stazione)},
                            {"stroke-width", "1.8"}});
}

void segnale(Svg& svg, Punto p) {
    svg.elemento("rect", {{"x", misura(p.x - 3)},
                          {"y", misura(p.y - 3)},
                          {"width", "6"},
                          {"height", "6"},
                          {"fill", std::string(colore::segnale)}});
}

void avviso(Svg& svg, Punto p) {
    svg.elemento("path",
                 {{"d", poligono({{p.x, p.y - 5}, {p.x + 4.5, p.y + 3.5}, {p.x - 4.5, p.y + 3.5}})},
                  {"fill", std::string(colore::rallentamento)}});
}

// The end of the line: a bar across it, the way it runs being `direzione`.
void fine(Svg& svg, Punto p, Punto direzione) {
    const Punto traverso{-direzione.y * 8, direzione.x * 8};
    linea(svg, {p.x - traverso.x, p.y - traverso.y}, {p.x + traverso.x, p.y + traverso.y},
          colore::fine, 3.5);
}

void codice(Svg& svg, Punto p) {
    svg.elemento("path", {{"d", poligono({{p.x, p.y - 4.5},
                                          {p.x + 4.5, p.y},
                                          {p.x, p.y + 4.5},
                                          {p.x - 4.5, p.y}})},
                          {"fill", std::string(colore::codice)}});
}

}  // namespace simbolo

using Disegno = void (*)(Svg&, Punto);

// The drawing of a symbol of the table of cell types; none for the symbols
// the drawing leaves out. A code cut is drawn as a code change: the legend
// names them together.
Disegno disegno_della_forma(std::string_view forma) {
    if (forma == "quadrato") {
        return simbolo::segnale;
    }
    if (forma == "triangolo") {
        return simbolo::avviso;
    }
    if (forma == "rombo" || forma == "rombo-vuoto") {
        return simbolo::codice;
    }
    return nullptr;
}

// The objects of a kind that are drawn as symbols, each where its
// description put it, with its symbol.
struct SimboloPosto {
    double metro = 0;
    Disegno disegna = nullptr;
};

std::vector<SimboloPosto> simboli_del_genere(const std::vector<Cella>& celle, const GenereOggetto& genere) {
    std::vector<SimboloPosto> simboli;
    for (std::size_t i = 0; i < celle.size(); ++i) {
        const TipoOggetto& tipo = tipo_oggetto(celle[i].tipo);
        if (const Disegno disegna = disegno_della_forma(tipo.forma); tipo.genere == &genere && disegna != nullptr) {
            simboli.push_back({metro_oggetto(celle, i), disegna});
        }
    }
    return simboli;
}

// Places each station's name beside its point, trying both sides and then
// further up and down, so that it covers neither the line nor another name.
class Etichette {
public:
    Etichette(std::vector<Punto> ostacoli, double limite_destro)
        : ostacoli_(std::move(ostacoli)), limite_destro_(limite_destro) {}

    void metti(Svg& svg, Punto punto, const std::string& nome) {
        const double largo = larghezza_lettera * static_cast<double>(nome.size()) + 2;
        for (const double spostamento : {0.0, -14.0, 14.0, -28.0, 28.0, -42.0, 42.0}) {
            for (const bool a_destra : {true, false}) {
                const double base = punto.y + spostamento + 4;
                const double inizio = a_destra ? punto.x + 9 : punto.x - 9 - largo;
                const Scatola scatola{inizio, base - 10, inizio + largo, base + 3};
                if (libera(scatola)) {
                    scrivi(svg, punto, scatola, a_destra, nome);
                    return;
                }
            }
        }
        scrivi(svg, punto, {punto.x + 9, punto.y - 6, punto.x + 9 + largo, punto.y + 7}, true, nome);
    }

private:
    bool libera(const Scatola& scatola) const {
        if (scatola.sinistra < margine || scatola.destra > limite_destro_) {
            return false;
        }
        const Scatola larga{scatola.sinistra - 2, scatola.alto - 2, scatola.destra + 2,
                            scatola.basso + 2};
        return std::none_of(ostacoli_.begin(), ostacoli_.end(),
                            [&](Punto p) { return larga.contiene(p); }) &&
               std::none_of(occupate_.begin(), occupate_.end(),
                            [&](const Scatola& s) { return s.tocca(larga); });
    }

    void scrivi(Svg& svg, Punto punto, const Scatola& scatola, bool a_destra,
                const std::string& nome) {
        const double base = scatola.basso - 3;
        if (std::abs(base - 4 - punto.y) > 1) {
            // A name moved away from its station gets a leader.
            const double lato = a_destra ? scatola.sinistra - 1 : scatola.destra + 1;
            linea(svg, punto, {lato, base - 4}, "#888888", 0.7);
        }
        scritta(svg, {a_destra ? scatola.sinistra : scatola.destra, base}, nome, corpo_nomi,
                a_destra ? "start" : "end");
        occupate_.push_back(scatola);
    }

    std::vector<Punto> ostacoli_;
    std::vector<Scatola> occupate_;
    double limite_destro_;
};

// Where the plan goes on the page.
class Pianta {
public:
    // Fitted to the metres up to `ultimo`, those that are drawn.
    Pianta(const TracciatoNeiByte& tracciato, double alto, double ultimo)
        : tracciato_(tracciato), ultimo_(ultimo) {
        double min_x = 0, max_x = 0, min_y = 0, max_y = 0;
        bool primo = true;
        for (double metro = 0; metro <= ultimo; metro += passo_piano) {
            if (const auto p = metro_posato(tracciato, metro)) {
                min_x = primo ? p->x : std::min(min_x, p->x);
                max_x = primo ? p->x : std::max(max_x, p->x);
                min_y = primo ? p->y : std::min(min_y, p->y);
                max_y = primo ? p->y : std::max(max_y, p->y);
                primo = false;
            }
        }
        const double largo = std::max(max_x - min_x, 1.0);
        const double lungo = std::max(max_y - min_y, 1.0);
        scala_ = std::min(piano_larghezza / largo, piano_altezza_massima / lungo);
        centro_x_ = (min_x + max_x) / 2;
        max_y_ = max_y;
        alto_ = alto;
        altezza_ = lungo * scala_;
    }

    double altezza() const { return altezza_; }
    double scala() const { return scala_; }
    double ultimo() const { return ultimo_; }

    Punto sulla_pagina(Punto p) const {
        return {larghezza_disegno / 2 + (p.x - centro_x_) * scala_, alto_ + (max_y_ - p.y) * scala_};
    }

    std::optional<Punto> al_metro(double metro) const {
        if (const auto p = metro_posato(tracciato_, metro)) {
            return sulla_pagina(*p);
        }
        return std::nullopt;
    }

    // The drawn line from `da` to `a` metres, one point every `passo`; the
    // parts never laid break it.
    std::vector<std::vector<Punto>> tratti(double da, double a, double passo) const {
        std::vector<std::vector<Punto>> risultato(1);
        for (double metro = da;; metro = std::min(metro + passo, a)) {
            if (const auto p = al_metro(metro)) {
                risultato.back().push_back(*p);
            } else if (!risultato.back().empty()) {
                risultato.emplace_back();
            }
            if (metro >= a) {
                break;
            }
        }
        return risultato;
    }

    // The way the line runs on the page at `metro`, as a unit step; straight
    // up where the plan cannot tell.
    Punto direzione(double metro) const {
        const auto prima = al_metro(std::max(metro - 10, 0.0));
        const auto dopo = al_metro(metro + 10);
        const auto da = prima ? prima : al_metro(metro);
        const auto a = dopo ? dopo : al_metro(metro);
        if (da && a) {
            const double lungo = std::hypot(a->x - da->x, a->y - da->y);
            if (lungo > 0) {
                return {(a->x - da->x) / lungo, (a->y - da->y) / lungo};
            }
        }
        return {0, -1};
    }

private:
    const TracciatoNeiByte& tracciato_;
    double ultimo_;
    double scala_ = 1;
    double centro_x_ = 0;
    double max_y_ = 0;
    double alto_ = 0;
    double altezza_ = 0;
};

void segmenti(Svg& svg, const std::vector<std::vector<Punto>>& tratti, std::string_view colore,
              double spessore, std::string_view opacita = "1") {
    for (const auto& tratto : tratti) {
        if (tratto.size() < 2) {
            continue;
        }
        svg.elemento("path", {{"d", percorso(tratto)},
                              {"fill", "none"},
                              {"stroke", std::string(colore)},
                              {"stroke-width", misura(spessore)},
                              {"stroke-opacity", std::string(opacita)},
                              {"stroke-linejoin", "round"}});
    }
}

// Points every 3 pixels along the drawn line, for keeping names off it.
std::vector<Punto> punti_fitti(const std::vector<std::vector<Punto>>& tratti) {
    std::vector<Punto> punti;
    for (const auto& tratto : tratti) {
        for (std::size_t i = 0; i + 1 < tratto.size(); ++i) {
            const Punto a = tratto[i];
            const Punto b = tratto[i + 1];
            const double lunghezza = std::hypot(b.x - a.x, b.y - a.y);
            const auto passi = static_cast<int>(std::ceil(std::min(lunghezza, 2000.0) / 3));
            for (int n = 0; n < std::max(passi, 1); ++n) {
                const double t = static_cast<double>(n) / std::max(passi, 1);
                punti.push_back({a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t});
            }
        }
        if (!tratto.empty()) {
            punti.push_back(tratto.back());
        }
    }
    return punti;
}

void freccia_nord(Svg& svg, Punto base) {
    svg.elemento("path", {{"d", poligono({{base.x, base.y - 30},
                                          {base.x + 7, base.y},
                                          {base.x, base.y - 8},
                                          {base.x - 7, base.y}})},
                          {"fill", std::string(colore::linea)}});
    scritta(svg, {base.x, base.y - 36}, "N", 14, "middle", "bold");
}

void barra_scala(Svg& svg, Punto inizio, double scala) {
    const double metri = passo_tondo(1 / scala, 80);
    const double lunga = metri * scala;
    linea(svg, inizio, {inizio.x + lunga, inizio.y}, colore::linea, 2);
    linea(svg, {inizio.x, inizio.y - 4}, {inizio.x, inizio.y + 4}, colore::linea, 1.5);
    linea(svg, {inizio.x + lunga, inizio.y - 4}, {inizio.x + lunga, inizio.y + 4}, colore::linea, 1.5);
    const std::string testo = metri >= 1000 ? numero_asse(metri / 1000) + " km" : numero_asse(metri) + " m";
    scritta(svg, {inizio.x + lunga / 2, inizio.y - 8}, testo, 11, "middle");
}

// The plan comes first under the title, its heading above it.
constexpr double cima_pianta = altezza_titolo + 40;

// The plan fitted to the page; none when there is no plan.
std::optional<Pianta> pianta_di(const TracciatoNeiByte* piano, const Vista& vista) {
    if (piano == nullptr || piano->empty()) {
        return std::nullopt;
    }
    return Pianta(*piano, cima_pianta, vista.fino_a(static_cast<double>(piano->size()) - 1));
}

// Where the part of the plan ends: under its scale bar, or under the words
// that say there is no plan.
double fondo_pianta(const std::optional<Pianta>& pianta) {
    return pianta ? cima_pianta + pianta->altezza() + 40 : cima_pianta + 30;
}

void disegna_pianta(Svg& svg, const Compilati& compilati, const std::optional<Pianta>& posata,
                    const std::vector<Stazione>& elenco, const Vista& vista) {
    scritta(svg, {margine, altezza_titolo + 16}, "Pianta della linea (nord in alto)", 15, "start",
            "bold");
    if (!posata) {
        scritta(svg, {margine, cima_pianta + 10},
                "Nessun tracciato: lo scenario e' stato compilato senza, o il file manca.", 12);
        return;
    }
    const Pianta& pianta = *posata;
    const double ultimo = pianta.ultimo();
    const auto linea_intera = pianta.tratti(0, std::min(vista.fine, ultimo), passo_piano);
    segmenti(svg, linea_intera, colore::linea, 2.2);
    std::vector<Punto> ostacoli = punti_fitti(linea_intera);
    if (vista.con_margine && vista.fine < ultimo) {
        const auto oltre = pianta.tratti(std::max(vista.fine, 0.0), ultimo, passo_piano);
        segmenti(svg, oltre, colore::linea, 2.2, opacita_margine);
        const auto punti = punti_fitti(oltre);
        ostacoli.insert(ostacoli.end(), punti.begin(), punti.end());
    }

    for (const Rallentamento& r : rallentamenti(compilati.celle)) {
        nella_vista(svg, vista, r.inizio, [&] {
            segmenti(svg, pianta.tratti(r.inizio, vista.fino_a(r.fine), 10), colore::rallentamento,
                     7, "0.75");
        });
    }
    for (const GenereOggetto* genere :
         {&generi_oggetto::rallentamenti, &generi_oggetto::segnali, &generi_oggetto::codici}) {
        for (const SimboloPosto& simbolo : simboli_del_genere(compilati.celle, *genere)) {
            if (const auto p = pianta.al_metro(simbolo.metro)) {
                nella_vista(svg, vista, simbolo.metro, [&] { simbolo.disegna(svg, *p); });
            }
        }
    }

    std::vector<std::pair<Punto, const Stazione*>> posti;
    for (const Stazione& stazione : elenco) {
        const auto p = pianta.al_metro(stazione.posizione);
        if (p && vista.mostra(stazione.posizione)) {
            posti.emplace_back(*p, &stazione);
            for (const double dx : {-5.0, 0.0, 5.0}) {
                for (const double dy : {-5.0, 0.0, 5.0}) {
                    ostacoli.push_back({p->x + dx, p->y + dy});
                }
            }
        }
    }
    const auto punto_fine = pianta.al_metro(vista.fine);
    if (punto_fine) {
        ostacoli.push_back(*punto_fine);
    }
    Etichette etichette(std::move(ostacoli), larghezza_disegno - margine);
    for (const auto& posto : posti) {
        nella_vista(svg, vista, posto.second->posizione, [&] {
            simbolo::stazione(svg, posto.first);
            etichette.metti(svg, posto.first, posto.second->nome);
        });
    }
    if (punto_fine) {
        simbolo::fine(svg, *punto_fine, pianta.direzione(vista.fine));
        etichette.metti(svg, *punto_fine, "fine della linea");
    }

    freccia_nord(svg, {larghezza_disegno - margine - 30, cima_pianta + 40});
    barra_scala(svg, {margine + 10, cima_pianta + pianta.altezza() + 20}, pianta.scala());
}

struct VoceLegenda {
    void (*disegna)(Svg&, Punto);
    std::string_view testo;
    Punto posto{};  // where its symbol goes, at its left
};

void tratto_rallentamento(Svg& svg, Punto p) {
    linea(svg, {p.x - 9, p.y}, {p.x + 9, p.y}, colore::rallentamento, 7);
}
void tratto_velocita(Svg& svg, Punto p) {
    linea(svg, {p.x - 9, p.y}, {p.x + 9, p.y}, colore::velocita, 2);
}
void tratto_pendenza(Svg& svg, Punto p) {
    svg.elemento("rect", {{"x", misura(p.x - 9)},
                          {"y", misura(p.y - 5)},
                          {"width", "18"},
                          {"height", "10"},
                          {"fill", std::string(colore::pendenza)},
                          {"fill-opacity", "0.25"},
                          {"stroke", std::string(colore::pendenza)}});
}
void tratto_velocita_rallentamento(Svg& svg, Punto p) {
    linea(svg, {p.x - 9, p.y}, {p.x + 9, p.y}, colore::rallentamento, 2.5, "5 3");
}

void fine_in_legenda(Svg& svg, Punto p) {
    linea(svg, {p.x - 9, p.y}, {p.x + 9, p.y}, colore::linea, 2.2);
    simbolo::fine(svg, p, {1, 0});
}
void tratto_margine(Svg& svg, Punto p) {
    segmenti(svg, {{{p.x - 9, p.y}, {p.x + 9, p.y}}}, colore::linea, 2.2, opacita_margine);
}

// The entries of the legend, each placed, in rows from `alto` down.
std::vector<VoceLegenda> legenda(const Vista& vista, double alto) {
    const TipoOggetto& segnale = tipo_oggetto(tipo_cella::segnale);
    const TipoOggetto& avviso = tipo_oggetto(tipo_cella::avviso_rallentamento);
    const TipoOggetto& cambio = tipo_oggetto(tipo_cella::cambio_codice);
    std::vector<VoceLegenda> voci = {
        {simbolo::stazione, "stazione"},
        {disegno_della_forma(segnale.forma), segnale.parole},
        {tratto_rallentamento, "rallentamento (inizio-fine)"},
        {disegno_della_forma(avviso.forma), avviso.parole},
        {disegno_della_forma(cambio.forma), "cambio o taglio di codice"},
        {tratto_velocita, "limite di velocita' (km/h)"},
        {tratto_velocita_rallentamento, "velocita' del rallentamento"},
        {tratto_pendenza, "pendenza (per mille)"},
        {fine_in_legenda, "fine della linea"},
    };
    if (vista.con_margine) {
        voci.push_back({tratto_margine, "oltre la fine: il margine di 7000 m, piu' chiaro"});
    }
    double x = margine + 70;
    double y = alto + 10;
    for (VoceLegenda& voce : voci) {
        const double largo = 30 + 6.5 * static_cast<double>(voce.testo.size());
        if (x + largo > larghezza_disegno - margine) {
            x = margine + 70;
            y += 22;
        }
        voce.posto = {x, y};
        x += largo + 14;
    }
    return voci;
}

double fondo_legenda(const std::vector<VoceLegenda>& voci) {
    return voci.back().posto.y + 24;
}

void disegna_legenda(Svg& svg, const std::vector<VoceLegenda>& voci, double alto) {
    scritta(svg, {margine, alto + 14}, "Legenda", 12, "start", "bold");
    for (const VoceLegenda& voce : voci) {
        voce.disegna(svg, {voce.posto.x + 9, voce.posto.y});
        scritta(svg, {voce.posto.x + 24, voce.posto.y + 4}, voce.testo, 11);
    }
}

// Under the chart's frame: the labels of the axis, then a row each of
// signals, slowdowns and code changes, at these distances from its bottom.
constexpr double sotto_segnali = 56;
constexpr double sotto_rallentamenti = 76;
constexpr double sotto_codici = 96;
constexpr double fine_righe = 12;  // the rows end this far under the last

// The top of the chart's frame, under the heading at `alto` and the names of
// the stations, which stand upright above it: room for the longest.
double cima_grafico(const std::vector<Stazione>& elenco, double alto) {
    std::size_t nome_piu_lungo = 0;
    for (const Stazione& stazione : elenco) {
        nome_piu_lungo = std::max(nome_piu_lungo, stazione.nome.size());
    }
    const double fascia_nomi =
        std::max(40.0, larghezza_lettera * (corpo_nomi - 1) / corpo_nomi *
                               static_cast<double>(nome_piu_lungo) + 20);
    return alto + 30 + fascia_nomi;
}

// Where the part of the chart that starts at `alto` ends, its rows included.
double fondo_grafico(const std::vector<Stazione>& elenco, double alto) {
    return cima_grafico(elenco, alto) + grafico_altezza + sotto_codici + fine_righe + 8;
}

// The chart of gradient and speed limit along the line, from `alto` down.
void disegna_grafico(Svg& svg, const Compilati& compilati, const std::vector<Stazione>& elenco,
                     const Vista& vista, double alto) {
    // Cut off, the chart ends with the cell in which the line ends.
    const std::vector<Cella>& tutte = compilati.celle;
    const std::span<const Cella> celle(
        tutte.data(),
        vista.con_margine ? tutte.size() : std::min(tutte.size(), vista.prima_cella_oltre));
    scritta(svg, {margine, alto + 16}, "Pendenza e limite di velocita' lungo la linea", 15, "start",
            "bold");
    const double cima = cima_grafico(elenco, alto);
    const double fondo = cima + grafico_altezza;
    const double totale =
        std::max(vista.fino_a(metro_della_cella(tutte.size())), metro_della_cella(1));
    const auto x_di = [&](double metro) {
        return grafico_sinistra + std::clamp(metro, 0.0, totale) / totale * grafico_larghezza;
    };

    // Vertical scales: gradient on the left, speed on the right.
    double pendenza_min = 0, pendenza_max = 0, velocita_max = 0;
    for (const Cella& cella : celle) {
        if (cella.pendenza != 0) {
            const double g = codifica::gradiente(cella.pendenza);
            pendenza_min = std::min(pendenza_min, g);
            pendenza_max = std::max(pendenza_max, g);
        }
        velocita_max = std::max(velocita_max, static_cast<double>(codifica::limite(cella.velocita)));
    }
    std::vector<Rallentamento> elenco_rallentamenti;
    for (const Rallentamento& r : rallentamenti(tutte)) {
        if (vista.mostra(r.inizio)) {
            elenco_rallentamenti.push_back({r.inizio, vista.fino_a(r.fine), r.velocita});
        }
    }
    for (const Rallentamento& r : elenco_rallentamenti) {
        velocita_max = std::max(velocita_max, static_cast<double>(r.velocita));
    }
    const double passo_pendenza = passo_tondo((pendenza_max - pendenza_min + 2) / grafico_altezza, 35);
    pendenza_min = std::floor(pendenza_min / passo_pendenza - 1) * passo_pendenza;
    pendenza_max = std::ceil(pendenza_max / passo_pendenza + 1) * passo_pendenza;
    const double passo_velocita = passo_tondo((velocita_max + 10) / grafico_altezza, 35);
    velocita_max = std::ceil((velocita_max + 1) / passo_velocita) * passo_velocita;
    const auto y_pendenza = [&](double g) {
        return fondo - (g - pendenza_min) / (pendenza_max - pendenza_min) * grafico_altezza;
    };
    const auto y_velocita = [&](double v) {
        return fondo - std::clamp(v, 0.0, velocita_max) / velocita_max * grafico_altezza;
    };

    // Grid and axes.
    const double destra = grafico_sinistra + grafico_larghezza;
    // Labels carry one decimal: no finer step than 0.1 km.
    const double passo_km = std::max(passo_tondo(totale / 1000 / grafico_larghezza, 45), 0.1);
    for (double km = 0; km * 1000 <= totale + 1e-6; km += passo_km) {
        const double x = x_di(km * 1000);
        linea(svg, {x, cima}, {x, fondo}, colore::griglia, 1);
        scritta(svg, {x, fondo + 16}, numero_asse(km), 11, "middle");
    }
    for (double g = pendenza_min; g <= pendenza_max + 1e-9; g += passo_pendenza) {
        linea(svg, {grafico_sinistra, y_pendenza(g)}, {destra, y_pendenza(g)}, colore::griglia, 1);
        scritta(svg, {grafico_sinistra - 6, y_pendenza(g) + 4}, numero_asse(g), 11, "end", "", colore::pendenza);
    }
    for (double v = 0; v <= velocita_max + 1e-9; v += passo_velocita) {
        linea(svg, {destra, y_velocita(v)}, {destra + 5, y_velocita(v)}, colore::velocita, 1);
        scritta(svg, {destra + 8, y_velocita(v) + 4}, numero_asse(v), 11, "start", "", colore::velocita);
    }
    linea(svg, {grafico_sinistra, y_pendenza(0)}, {destra, y_pendenza(0)}, colore::pendenza, 0.8, "2 2");
    svg.elemento("rect", {{"x", misura(grafico_sinistra)},
                          {"y", misura(cima)},
                          {"width", misura(grafico_larghezza)},
                          {"height", misura(grafico_altezza)},
                          {"fill", "none"},
                          {"stroke", std::string(colore::linea)}});
    scritta(svg, {grafico_sinistra + grafico_larghezza / 2, fondo + 34},
            "km dall'origine della linea (la cella k comincia a k x 0,05 km)", 12, "middle");
    scritta_ruotata(svg, {grafico_sinistra - 48, cima + grafico_altezza / 2}, -90,
                    "pendenza (per mille)", 12, colore::pendenza, "middle");
    scritta_ruotata(svg, {destra + 52, cima + grafico_altezza / 2}, 90,
                    "limite di velocita' (km/h)", 12, colore::velocita, "middle");

    // Each slowdown lightly shaded across the chart, from start to end.
    for (const Rallentamento& r : elenco_rallentamenti) {
        svg.elemento("rect", {{"x", misura(x_di(r.inizio))},
                              {"y", misura(cima)},
                              {"width", misura(std::max(x_di(r.fine) - x_di(r.inizio), 2.0))},
                              {"height", misura(grafico_altezza)},
                              {"fill", std::string(colore::rallentamento)},
                              {"fill-opacity", "0.18"}});
    }

    // Gradient as an area from level, speed as a line, each stepping at the
    // cell boundaries; cells without a gradient break the area.
    std::vector<std::vector<Punto>> aree(1);
    std::vector<Punto> velocita;
    for (std::size_t i = 0; i < celle.size(); ++i) {
        const double da = x_di(metro_della_cella(i));
        const double a = x_di(metro_della_cella(i + 1));
        const double v = y_velocita(codifica::limite(celle[i].velocita));
        velocita.push_back({da, v});
        velocita.push_back({a, v});
        if (celle[i].pendenza == 0) {
            if (!aree.back().empty()) {
                aree.emplace_back();
            }
            continue;
        }
        const double g = y_pendenza(codifica::gradiente(celle[i].pendenza));
        aree.back().push_back({da, g});
        aree.back().push_back({a, g});
    }
    for (auto& area : aree) {
        if (area.empty()) {
            continue;
        }
        const double zero = y_pendenza(0);
        std::vector<Punto> chiusa{{area.front().x, zero}};
        chiusa.insert(chiusa.end(), area.begin(), area.end());
        chiusa.push_back({area.back().x, zero});
        svg.elemento("path", {{"d", percorso(chiusa) + " Z"},
                              {"fill", std::string(colore::pendenza)},
                              {"fill-opacity", "0.25"},
                              {"stroke", std::string(colore::pendenza)},
                              {"stroke-width", "1.2"}});
    }
    segmenti(svg, {velocita}, colore::velocita, 2);
    for (const Rallentamento& r : elenco_rallentamenti) {
        linea(svg, {x_di(r.inizio), y_velocita(r.velocita)}, {x_di(r.fine), y_velocita(r.velocita)},
              colore::rallentamento, 2.5, "5 3");
    }

    // The stations: a line across the chart and the name above it, pushed
    // right where names would touch.
    double prossima_x = 0;
    for (const Stazione& stazione : elenco) {
        if (!vista.mostra(stazione.posizione)) {
            continue;
        }
        const double x = x_di(stazione.posizione);
        linea(svg, {x, cima}, {x, fondo}, "#999999", 0.8, "3 3");
        const double nome_x = std::max(x, prossima_x);
        prossima_x = nome_x + corpo_nomi + 2;
        if (nome_x - x > 1) {
            linea(svg, {x, cima}, {nome_x, cima - 8}, "#999999", 0.8);
        }
        scritta_ruotata(svg, {nome_x + 4, cima - 10}, -90, stazione.nome, corpo_nomi - 1,
                        colore::stazione, "start");
    }

    // Rows of signals, slowdowns and code changes under the axis.
    const double riga_segnali = fondo + sotto_segnali;
    const double riga_rallentamenti = fondo + sotto_rallentamenti;
    const double riga_codici = fondo + sotto_codici;
    scritta(svg, {grafico_sinistra - 8, riga_segnali + 4}, "segnali", 11, "end");
    scritta(svg, {grafico_sinistra - 8, riga_rallentamenti + 4}, "rallentamenti", 11, "end");
    scritta(svg, {grafico_sinistra - 8, riga_codici + 4}, "codici", 11, "end");
    const auto simboli = [&](const GenereOggetto& genere, double riga) {
        for (const SimboloPosto& simbolo : simboli_del_genere(tutte, genere)) {
            if (vista.mostra(simbolo.metro)) {
                simbolo.disegna(svg, {x_di(simbolo.metro), riga});
            }
        }
    };
    simboli(generi_oggetto::segnali, riga_segnali);
    for (const Rallentamento& r : elenco_rallentamenti) {
        linea(svg, {x_di(r.inizio), riga_rallentamenti},
              {std::max(x_di(r.fine), x_di(r.inizio) + 3), riga_rallentamenti},
              colore::rallentamento, 7);
    }
    simboli(generi_oggetto::rallentamenti, riga_rallentamenti);
    simboli(generi_oggetto::codici, riga_codici);

    // The end of the line across the chart and its rows; past it the margin
    // under a veil that makes all of it paler, the axis left clear.
    const double x_fine = x_di(vista.fine);
    const double sotto = riga_codici + fine_righe;
    if (vista.con_margine && x_fine < destra) {
        for (const auto& [da, a] : {std::pair{alto + 30, fondo}, std::pair{riga_segnali - 12, sotto}}) {
            svg.elemento("rect", {{"x", misura(x_fine)},
                                  {"y", misura(da)},
                                  {"width", misura(destra - x_fine)},
                                  {"height", misura(a - da)},
                                  {"fill", "#ffffff"},
                                  {"fill-opacity", "0.65"}});
        }
        scritta(svg, {x_fine + 5, cima + 14}, "margine", 11, "start", "", "#555555");
    }
    linea(svg, {x_fine, cima}, {x_fine, sotto}, colore::fine, 1.5, "6 3");
    scritta(svg, {x_fine - 5, cima + 14}, "fine della linea", 11, "end", "bold");
}

}  // namespace

void disegno(const Compilati& compilati, const TracciatoNeiByte* piano, bool con_margine,
             const platform::Folder::Parte& uscita) {
    const std::string linea_nome = nome_leggibile(compilati.tabella[voce::sfondi].nome);
    const std::string treno = nome_leggibile(compilati.tabella[voce::ripetizione].nome);
    const std::string titolo = linea_nome + ", treno " + treno;
    const std::vector<Stazione> elenco = stazioni(compilati.celle, compilati.tabella);

    const FineLinea fine = fine_linea(compilati.celle.size(), &compilati.tabella);
    const Vista vista{static_cast<double>(fine.metri), prima_cella_oltre(fine), con_margine};

    // The page's height opens the document: each part is placed before the
    // first is drawn.
    const std::optional<Pianta> pianta = pianta_di(piano, vista);
    const double alto_legenda = fondo_pianta(pianta);
    const std::vector<VoceLegenda> voci = legenda(vista, alto_legenda);
    const double alto_grafico = fondo_legenda(voci) + 10;
    const double fondo = fondo_grafico(elenco, alto_grafico);

    Svg svg(uscita, titolo, larghezza_disegno, fondo + margine);
    svg.elemento("rect", {{"width", "100%"}, {"height", "100%"}, {"fill", "#ffffff"}});
    svg.apri_gruppo({{"font-family", "DejaVu Sans, Arial, sans-serif"}, {"fill", "#222222"}});
    scritta(svg, {margine, 30}, titolo, 18, "start", "bold");
    disegna_pianta(svg, compilati, pianta, elenco, vista);
    disegna_legenda(svg, voci, alto_legenda);
    disegna_grafico(svg, compilati, elenco, vista, alto_grafico);
    svg.chiudi_gruppo();
    svg.chiudi();
}

}  // namespace scenario::autore
