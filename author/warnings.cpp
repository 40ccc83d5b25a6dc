/*
 * Turns one reading of a description into warnings, plus a record of each keyword line found.
 * giudica_lettura runs a Giudice over the reading's trace of fields. Comment fields are counted,
 * value fields are passed over, and each keyword field moves a small state machine through the
 * sections. That field is matched against the keywords of the current part, takes its values from
 * its own line, and has them checked against what the encoding keeps. Warnings are kept only when
 * the SceltaAvvisi enables them. giudica_testo checks the raw text as a whole, and parola_vicina
 * suggests a keyword for a field that matched none.
 */
#include "author/warnings.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <utility>
#include <string>

#include "compiler/encodings.h"

namespace scenario::autore {

namespace {

constexpr int commenti_generale = 10;  // comment fields passed over in a row, general section
// Limit used after the general section: once two comment fields in a row have been passed over, a
// following "-" field draws the terzo_commento warning.
constexpr int commenti_altrove = 2;

// Trims only spaces, not tabs. An all-space or empty text gives an empty view.
std::string_view senza_spazi(std::string_view testo) {
    const auto inizio = testo.find_first_not_of(' ');
    if (inizio == std::string_view::npos) {
        return {};
    }
    return testo.substr(inizio, testo.find_last_not_of(' ') - inizio + 1);
}

// Lowers only ASCII letters; every other byte, UTF-8 included, is kept as it is.
std::string minuscolo(std::string_view testo) {
    std::string uscita(testo);
    std::transform(uscita.begin(), uscita.end(), uscita.begin(), [](char c) {
        return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    });
    return uscita;
}

// Trims the text and wraps it in single quotes, so that messages quote a field without its
// padding.
std::string citato(std::string_view testo) {
    std::string uscita(1, '\'');
    uscita.append(senza_spazi(testo));
    uscita.push_back('\'');
    return uscita;
}

// Edits (insertion, deletion, change, swap of two neighbours) from a to b.
std::size_t distanza(std::string_view a, std::string_view b) {
    // Optimal string alignment distance, kept in three rolling rows: the current one, the previous
    // one, and the one before that for swaps. Example: "ab" to "ba" is 1 (one swap), not 2. An
    // empty a gives b.size(), and an empty b gives a.size().
    const std::size_t n = b.size();
    std::vector<std::size_t> due_fa(n + 1);
    std::vector<std::size_t> prima(n + 1);
    std::vector<std::size_t> ora(n + 1);
    for (std::size_t j = 0; j <= n; ++j) {
        prima[j] = j;
    }
    for (std::size_t i = 1; i <= a.size(); ++i) {
        ora[0] = i;
        for (std::size_t j = 1; j <= n; ++j) {
            const std::size_t cambio = a[i - 1] == b[j - 1] ? 0 : 1;
            ora[j] = std::min({prima[j] + 1, ora[j - 1] + 1, prima[j - 1] + cambio});
            // A swap of two neighbours costs one edit from two rows back. That is why due_fa must
            // take the old prima before prima takes ora.
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1]) {
                ora[j] = std::min(ora[j], due_fa[j - 2] + 1);
            }
        }
        due_fa = prima;
        prima = ora;
    }
    return prima[n];
}

// Whether the text holds a UTF-8 sequence of two bytes or more.
bool con_utf8(std::string_view testo) {
    const auto continuazione = [](char b) {
        const auto u = static_cast<uint8_t>(b);
        return u >= 0x80 && u <= 0xBF;
    };
    for (std::size_t i = 0; i < testo.size(); ++i) {
        const auto c = static_cast<uint8_t>(testo[i]);
        // A lead byte tells how many continuation bytes follow: 0xC2–0xDF one, 0xE0–0xEF two,
        // 0xF0–0xF4 three. Other bytes, lone continuations included, start nothing.
        const std::size_t seguito = c >= 0xC2 && c <= 0xDF   ? 1
                                    : c >= 0xE0 && c <= 0xEF ? 2
                                    : c >= 0xF0 && c <= 0xF4 ? 3
                                                             : 0;
        // The continuation bytes must all lie within the text. Example: "\xC3\xA9" gives i=0 and
        // seguito=1, with 1 < 2 and 0xA9 a continuation, so the result is true. A lead byte cut
        // off at the end does not count.
        if (seguito > 0 && i + seguito < testo.size() &&
            std::all_of(testo.begin() + static_cast<std::ptrdiff_t>(i + 1),
                        testo.begin() + static_cast<std::ptrdiff_t>(i + 1 + seguito),
                        continuazione)) {
            return true;
        }
    }
    return false;
}

// Judges one reading in a single pass over its fields. It keeps only references to the reading and
// the choice, so both must outlive it. It is built and used once by giudica_lettura.
class Giudice {
public:
    Giudice(const LetturaGiudicata& lettura, const SceltaAvvisi& scelta)
        : l_(lettura), campi_(lettura.traccia), scelta_(scelta) {}

    Giudizio giudica();

private:
    enum class Stato { prima, generale, caratteristiche, treno };

    // Warnings carry the reading's file and the field's point. Any warning not enabled in scelta_
    // is dropped here, and its message is never kept.
    void avvisa(Avviso avviso, PuntoTesto punto, std::string messaggio) {
        if (scelta_.attivo(avviso)) {
            uscita_.push_back({std::string(l_.file), punto.riga, punto.colonna, Gravita::avviso,
                               std::string(voce_avviso(avviso).nome), std::move(messaggio)});
        }
    }

    // Maps the section state onto the part a keyword belongs to. It is called only once the state
    // has left prima.
    Parte parte() const {
        return stato_ == Stato::generale          ? Parte::generale
               : stato_ == Stato::caratteristiche ? Parte::caratteristiche
                                                  : Parte::treno;
    }
    // Compares without case against every keyword of this description, whatever its part. It is
    // used only before "[generale]".
    bool di_questa_descrizione(std::string_view campo) const {
        return std::any_of(parole_chiave().begin(), parole_chiave().end(),
                           [&](const ParolaChiave& p) {
                               return p.descrizione() == l_.descrizione && p.trovata_senza_caso(campo);
                           });
    }
    bool letta(const ParolaChiave& parola) const {
        // A keyword is read only in its own part. "curva" is read only when the reading was made
        // with the plan.
        return parola.parte == parte() && (parola.parola != "curva" || l_.con_tracciato);
    }

    std::size_t chiave(std::size_t i);
    std::size_t valori(const ParolaChiave& parola, std::size_t i, std::size_t j);
    void non_letta(const CampoLetto& campo);
    void controlla(const ParolaChiave& parola, const std::vector<CampoLetto>& valori);
    void maiuscole(const CampoLetto& campo, const ParolaChiave& parola);
    void in_ordine(const ParolaChiave& parola, const CampoLetto& posizione);
    void conservato(const CampoLetto& campo, std::string_view cosa, int64_t voluto,
                    int64_t tenuto);
    void ultima_riga();

    const LetturaGiudicata& l_;
    const TracciaLettura& campi_;
    const SceltaAvvisi& scelta_;
    std::vector<Diagnostica> uscita_;
    // One entry for each keyword matched, in field order: the key field's index, its offset to
    // where its values start, its index in parole_chiave(), and how many value fields were there.
    std::vector<RigaChiave> righe_;
    Stato stato_ = Stato::prima;
    // Comment fields since the last keyword field; chiave takes the count and resets it.
    int commenti_ = 0;
    bool dopo_fine_ = false;
    // Set at the first non-blank field after "[fine]", so that warning is given just once.
    bool avvisato_dopo_fine_ = false;
    // For each keyword written form, the highest position seen so far. Both ordering and curve
    // overlap read it.
    std::map<std::string_view, int64_t> ultima_posizione_;
    // End of the farthest curve so far; empty until the first curvad1 line.
    std::optional<int64_t> fine_curva_;
};

Giudizio Giudice::giudica() {
    std::size_t i = 0;
    while (i < campi_.size()) {
        const CampoLetto campo = campi_[i];
        if (campo.ruolo == RuoloCampo::commento) {
            ++commenti_;
            ++i;
        } else if (campo.ruolo == RuoloCampo::valore) {
            ++i;
        } else {
            i = chiave(i);
        }
    }
    // The last-line check runs only when the whole file was read and "[generale]" was reached.
    if (l_.letta_tutta && stato_ != Stato::prima) {
        ultima_riga();
    }
    return {std::move(uscita_), std::move(righe_)};
}

std::size_t Giudice::chiave(std::size_t i) {
    const CampoLetto campo = campi_[i];
    // Taken and reset here, so only comments directly before this keyword field count.
    const int commenti_prima = std::exchange(commenti_, 0);
    // The first field of the trace, or one on a different line from the field before it, starts a
    // line.
    const bool a_inizio_riga = i == 0 || campi_[i - 1].punto.riga != campo.punto.riga;
    if (stato_ == Stato::prima) {
        // For the train description, "[generale]" leads straight to the train part; only the line
        // description has a general section with characteristics after it.
        if (contiene(campo.byte, "[generale]")) {
            stato_ = l_.descrizione == Descrizione::linea ? Stato::generale : Stato::treno;
        } else if (a_inizio_riga && di_questa_descrizione(campo.byte)) {
            // Text before the general section is passed over, keywords too.
            avvisa(Avviso::parola_fuori_sezione, campo.punto,
                   citato(campo.byte) + " sta prima di \"[generale]\": non e' letta");
        }
        return i + 1;
    }
    const bool vuoto = senza_spazi(campo.byte).empty();
    const int limite = stato_ == Stato::generale ? commenti_generale : commenti_altrove;
    // A "-" field normally passes as a comment. After the limit of comments in a row, the same
    // field is a keyword instead.
    if (commenti_prima >= limite && contiene_esatto(campo.byte, "-")) {
        avvisa(Avviso::terzo_commento, campo.punto,
               citato(campo.byte) + " viene dopo " + std::to_string(limite) +
                   " commenti di fila: non e' un commento ma una parola chiave");
    }
    if (dopo_fine_ && !vuoto && !avvisato_dopo_fine_) {
        avvisato_dopo_fine_ = true;
        avvisa(Avviso::dopo_fine, campo.punto,
               citato(campo.byte) + " viene dopo \"[fine]\": e' letta come le righe prima");
    }
    // Several keywords may match the same field. Each takes its values after those already taken
    // by the one before, since j moves on through valori.
    std::size_t j = i + 1;
    bool trovata = false;
    for (const ParolaChiave& parola : parole_chiave()) {
        if (letta(parola) && parola.trovata_in(campo.byte)) {
            trovata = true;
            j = valori(parola, i, j);
        }
    }
    // A field that matched nothing is named only when it starts its line, is not blank, is not a
    // header and is not "-".
    if (!trovata && a_inizio_riga && !vuoto && !intestazione(campo.byte) &&
        !contiene_esatto(campo.byte, "-")) {
        non_letta(campo);
    }
    // Any header ends the general section. Fields after "[fine]" are still read; dopo_fine_ only
    // flags them.
    if (intestazione(campo.byte)) {
        if (stato_ == Stato::generale) {
            stato_ = Stato::caratteristiche;
        }
        if (contiene(campo.byte, "[fine]")) {
            dopo_fine_ = true;
        }
    }
    return j;
}

std::size_t Giudice::valori(const ParolaChiave& parola, std::size_t i, std::size_t j) {
    const CampoLetto chiave = campi_[i];
    std::vector<CampoLetto> letti;
    const std::size_t n = parola.campi.size();
    // The index in parole_chiave() comes from the pointer difference, so parola must be an element
    // of that table. The last count is capped at the end of the trace.
    righe_.push_back({static_cast<uint32_t>(i), static_cast<uint16_t>(j - i),
                      static_cast<uint8_t>(&parola - parole_chiave().data()),
                      static_cast<uint8_t>(std::min(j + n, campi_.size()) - j)});
    for (std::size_t k = 0; k < n && j < campi_.size(); ++k, ++j) {
        const CampoLetto valore = campi_[j];
        // Values must share the key's line. Once one does not, the fields still due are skipped as
        // taken. Example: n=3 with one value on the key's line gives k=1 here, and the next two
        // fields, from the next line, are consumed. The total is capped at the trace's size.
        if (valore.punto.riga != chiave.punto.riga) {
            avvisa(Avviso::valori_mancanti, chiave.punto,
                   citato(chiave.byte) + " prende " + std::to_string(n) +
                       " valori, la sua riga ne ha " + std::to_string(k) + ": " +
                       std::string(parola.campi[k].nome) + " e i seguenti sono presi dalla riga " +
                       std::to_string(valore.punto.riga));
            return j + (n - k) > campi_.size() ? campi_.size() : j + (n - k);
        }
        letti.push_back(valore);
        const CampoParola& atteso = parola.campi[k];
        // A width of zero marks a text field, which is checked for multi-byte UTF-8. Any other
        // width is numeric.
        if (atteso.larghezza == 0) {
            if (con_utf8(valore.byte)) {
                avvisa(Avviso::testo_non_a_un_byte, valore.punto,
                       citato(valore.byte) +
                           " ha caratteri UTF-8 di piu' byte: il simulatore mostra ogni byte "
                           "come una lettera");
            }
        } else if (!valore.numero_pulito && !valore.fuori_misura) {
            const bool tab = valore.tabulazione;
            avvisa(tab ? Avviso::tabulazione : Avviso::non_un_numero, valore.punto,
                   (valore.byte.empty() ? std::string("valore vuoto") : citato(valore.byte)) +
                       (tab ? " ha una tabulazione: non e' un numero" : " non e' un numero intero") +
                       " (" + std::string(atteso.nome) + " di " + citato(chiave.byte) +
                       "): e' letto come 0");
        }
    }
    // Checks run only when every value was found. A line cut short has already had its warning.
    if (letti.size() == n) {
        // A value outside its reading width stopped the reading there:
        // nothing of the line was kept, so nothing of it was kept wrong.
        if (std::none_of(letti.begin(), letti.end(),
                         [](const CampoLetto& valore) { return valore.fuori_misura; })) {
            controlla(parola, letti);
        }
        // What follows on the same line is read as keyword fields; a comma
        // that ends the line leaves only an empty one, which reads as nothing.
        const CampoLetto& ultimo = n == 0 ? chiave : letti.back();
        const std::optional<CampoLetto> dopo =
            j < campi_.size() ? std::optional(campi_[j]) : std::nullopt;
        // A field that ends the line and holds only spaces is the trace of a trailing comma. It is
        // not taken as an extra keyword.
        const bool virgola_finale = dopo && dopo->a_capo && senza_spazi(dopo->byte).empty();
        if (dopo && dopo->ruolo == RuoloCampo::chiave && dopo->punto.riga == ultimo.punto.riga &&
            !virgola_finale) {
            // When the last value is text, a comma inside the name is the likelier cause, so the
            // warning names the cut instead of extra values.
            const bool testo = n > 0 && parola.campi.back().larghezza == 0;
            if (testo) {
                avvisa(Avviso::nome_tagliato, dopo->punto,
                       citato(ultimo.byte) + " e' tagliato da una virgola: " +
                           citato(dopo->byte) + " e' letto come parola chiave");
            } else {
                avvisa(Avviso::valori_in_piu, dopo->punto,
                       citato(chiave.byte) + " prende " + std::to_string(n) +
                           " valori, la sua riga ne ha di piu': " + citato(dopo->byte) +
                           " e i seguenti sono letti come parole chiave");
            }
        }
    }
    return j;
}

// The first keyword matching the field without case decides the warning. A match that falls under
// none of the cases below lets the search go on. If none decides, the field is called unknown,
// with a suggestion when one is close enough.
void Giudice::non_letta(const CampoLetto& campo) {
    const std::string nome = citato(campo.byte);
    for (const ParolaChiave& parola : parole_chiave()) {
        if (!parola.trovata_senza_caso(campo.byte)) {
            continue;
        }
        if (parola.descrizione() != l_.descrizione) {
            avvisa(Avviso::parola_altro_file, campo.punto,
                   nome + " e' una parola chiave della descrizione " +
                       (l_.descrizione == Descrizione::linea ? "del treno" : "della linea") +
                       ": qui non e' letta");
            return;
        }
        if (parola.parte != parte()) {
            avvisa(Avviso::parola_fuori_sezione, campo.punto,
                   nome + (parola.parte == Parte::generale
                               ? " va nella sezione generale, prima dell'intestazione che la chiude"
                               : " non va nella sezione generale, ma dopo la sua intestazione") +
                       ": qui non e' letta");
            return;
        }
        // Reached only when "curva" failed letta for lack of the plan, so its line needs no
        // warning.
        if (parola.parola == "curva") {
            return;  // compiled without the plan: curves are not read, by choice
        }
        if (parola.caso_esatto) {
            maiuscole(campo, parola);
            return;
        }
    }
    std::string messaggio = nome + " non contiene nessuna parola chiave: la riga non e' letta";
    if (const std::string_view forse = parola_vicina(campo.byte, l_.descrizione); !forse.empty()) {
        messaggio += "; forse '" + std::string(forse) + "'?";
    }
    avvisa(Avviso::parola_sconosciuta, campo.punto, std::move(messaggio));
}

// Names only the words written with capitals, at the first of them.
void Giudice::maiuscole(const CampoLetto& campo, const ParolaChiave& parola) {
    const std::string scritto = minuscolo(campo.byte);
    std::vector<std::pair<std::size_t, std::string_view>> sbagliate;
    // Each of the two forms missing in its exact case is placed by where it appears once lowered.
    // Sorting by that place puts the first wrong word first in the message and at the column.
    for (const std::string_view voluta : {parola.parola, parola.anche}) {
        if (!contiene_esatto(campo.byte, voluta)) {
            sbagliate.emplace_back(scritto.find(voluta), voluta);
        }
    }
    if (sbagliate.empty()) {
        return;  // both words as they must be: not a matter of capitals
    }
    std::sort(sbagliate.begin(), sbagliate.end());
    std::string parole;
    for (const auto& [dove, voluta] : sbagliate) {
        parole += (parole.empty() ? "\"" : " e \"") + std::string(voluta) + "\"";
    }
    const PuntoTesto punto{campo.punto.riga,
                           campo.punto.colonna + static_cast<int32_t>(sbagliate.front().first)};
    avvisa(Avviso::maiuscole, punto,
           citato(campo.byte) + " non e' letta: " + parole +
               (sbagliate.size() == 1 ? " va scritta" : " vanno scritte") + " in minuscolo");
}

void Giudice::in_ordine(const ParolaChiave& parola, const CampoLetto& posizione) {
    // The first position for a keyword just records it. Example: positions 100, 300, 200 warn at
    // 200 as coming after 300, and the stored value stays 300.
    const auto [voce, nuova] = ultima_posizione_.try_emplace(parola.scritta, posizione.valore);
    if (!nuova && posizione.valore < voce->second) {
        const std::string nome = citato(parola.parola);
        avvisa(Avviso::ordine, posizione.punto,
               nome + " a " + std::to_string(posizione.valore) + " m viene dopo una a " +
                   std::to_string(voce->second) + " m: le righe di " + nome +
                   " vanno in ordine crescente di posizione");
    }
    voce->second = std::max(voce->second, posizione.valore);
}

// Compares the value as written with the value the encoding gives back. Any difference means bits
// were lost.
void Giudice::conservato(const CampoLetto& campo, std::string_view cosa, int64_t voluto,
                         int64_t tenuto) {
    if (voluto != tenuto) {
        avvisa(Avviso::non_entra, campo.punto,
               std::string(cosa) + ": " + std::to_string(voluto) +
                   " non entra nei bit in cui e' tenuto, diventa " + std::to_string(tenuto));
    }
}

// The values are indexed by field order within each keyword. Positions are checked for order, and
// fields that are packed are checked through the codifica functions.
void Giudice::controlla(const ParolaChiave& parola, const std::vector<CampoLetto>& valori) {
    const auto v = [&valori](std::size_t k) { return valori[k].valore; };
    const auto v32 = [&valori](std::size_t k) { return static_cast<int32_t>(valori[k].valore); };
    const std::string_view nome = parola.scritta;
    if (nome == "pendenza") {
        in_ordine(parola, valori[0]);
        conservato(valori[1], "pendenza", v(1), codifica::gradiente(codifica::pendenza(v(1))));
    } else if (nome == "curvad1") {
        // The warning covers only a curve that starts inside the previous one without going
        // backwards; a start below the last position is left to in_ordine. Example: a curve at
        // 100, 50 long, ends at 150, so one at 120 is warned.
        if (fine_curva_ && v(0) < *fine_curva_ &&
            v(0) >= ultima_posizione_[parola.scritta]) {
            avvisa(Avviso::curve_sovrapposte, valori[0].punto,
                   "la curva da " + std::to_string(v(0)) +
                       " m comincia dentro la curva precedente, che finisce a " +
                       std::to_string(*fine_curva_) +
                       " m: piega solo dal punto a cui e' arrivato il tracciato");
        }
        in_ordine(parola, valori[0]);
        fine_curva_ = std::max(fine_curva_.value_or(v(0)), v(0) + v(1));
    } else if (nome == "montagna") {
        in_ordine(parola, valori[0]);
        // A type written above 10 is compared with 10 taken off, e.g. 13 as 3.
        const int64_t tipo = v(2) > 10 ? v(2) - 10 : v(2);
        conservato(valori[2], "tipo di montagna", tipo, codifica::montagna(v32(2)).valore);
    } else if (nome == "indicatori_vmax") {
        // The left and right counts are packed together and compared as left x 10 + right, e.g. 2
        // and 3 as 23.
        conservato(valori[4], "strisce a sinistra x 10 + a destra", v(4) * 10 + v(8), codifica::strisce(v32(4), v32(8)));
    } else if (nome == "velocita" || nome == "aderenza") {
        in_ordine(parola, valori[0]);
        if (nome == "aderenza") {
            conservato(valori[1], "aderenza", v(1), codifica::byte_basso(v(1)));
        }
    } else if (nome == "segnale") {
        const int32_t sx = v32(1);
        const int32_t dx = v32(6);
        constexpr std::array<std::string_view, 3> coppie{"s1 x 10 + d1", "s2 x 10 + d2",
                                                         "s3 x 10 + d3"};
        // The pairs are values 2 with 7, 3 with 8 and 4 with 9. Each pair is compared as first x
        // 10 + second.
        for (std::size_t k = 2; k <= 4; ++k) {
            conservato(valori[k], coppie[k - 2], v(k) * 10 + v(k + 5),
                       codifica::coppia_segnale(v32(k), v32(k + 5)));
        }
        conservato(valori[5], "rapp x 10 + sx x 3 + dx", v(5) * 10 + v(1) * 3 + v(6),
                   codifica::dato4_segnale(v32(5), sx, dx));
        const int64_t marca = (v(1) * 3 + v(6)) * 10 + codifica::marche_per_segnale;
        conservato(valori[1], "segno di avvicinamento (sx x 3 + dx) x 10 + 4", marca,
                   codifica::preavviso_segnale(codifica::lati_segnale(sx, dx),
                                               codifica::marche_per_segnale));
        if (sx == 2) {
            // When sx is 2, a time from 1 to 100 is compared as 101 and any other as written.
            const int64_t tempo = v(10) >= 1 && v(10) <= 100 ? 101 : v(10);
            conservato(valori[10], "tempo", tempo, codifica::tempo_segnale(sx, v32(10)));
        }
    } else if (nome == "rallentamento") {
        conservato(valori[1], "velocita'", v(1), codifica::basso16(v(1)));
        conservato(valori[3], "f_tt", v(3), codifica::basso16(v(3)));
        conservato(valori[5], "seconda velocita'", v(5), codifica::basso16(v(5)));
    } else if (nome == "abbattimento" && v(1) > 0) {
        conservato(valori[1], "codice", v(1), codifica::basso16(v(1)));
    }
}

void Giudice::ultima_riga() {
    std::optional<CampoLetto> ultimo;
    // Searches back for the last field that holds more than spaces. A file of blank fields gives
    // no warning.
    for (std::size_t i = campi_.size(); i > 0 && !ultimo; --i) {
        if (!senza_spazi(campi_[i - 1].byte).empty()) {
            ultimo = campi_[i - 1];
        }
    }
    if (!ultimo) {
        return;
    }
    // A header at the end closes the file as it must; only a value or a keyword line there draws
    // the warning, each with its own message.
    if (ultimo->ruolo != RuoloCampo::valore && intestazione(ultimo->byte)) {
        return;
    }
    avvisa(Avviso::ultima_riga, ultimo->punto,
           ultimo->ruolo == RuoloCampo::valore
               ? "il file non finisce con \"[fine]\": la sua ultima riga e' letta solo perche' "
                 "finisce con un valore"
               : citato(ultimo->byte) +
                     " sta sull'ultima riga del file, che non e' mai letta: il file va chiuso "
                     "con \"[fine]\"");
}

// The share of control characters (other than tab, CR and LF) above which
// a description is taken for something other than text.
constexpr std::size_t un_byte_illeggibile_ogni = 20;

// Counts control bytes other than tab, CR and LF, plus DEL. Example: 100 bytes with 5 such bytes
// give 100 > 100, false, while 6 give true. Empty text is never unreadable.
bool illeggibile(std::string_view testo) {
    const auto controlli = std::count_if(testo.begin(), testo.end(), [](char c) {
        const auto codice = static_cast<unsigned char>(c);
        return (codice < 0x20 && c != '\t' && c != '\r' && c != '\n') || codice == 0x7F;
    });
    return static_cast<std::size_t>(controlli) * un_byte_illeggibile_ogni > testo.size();
}

}  // namespace

Giudizio giudica_lettura(const LetturaGiudicata& lettura, const SceltaAvvisi& scelta) {
    return Giudice(lettura, scelta).giudica();
}

// These warnings concern the whole text, so they carry line and column 0.
std::vector<Diagnostica> giudica_testo(std::string_view testo, std::string_view file,
                                       Descrizione descrizione, const SceltaAvvisi& scelta) {
    std::vector<Diagnostica> uscita;
    const auto avvisa = [&](Avviso avviso, std::string messaggio) {
        if (scelta.attivo(avviso)) {
            uscita.push_back({std::string(file), 0, 0, Gravita::avviso,
                              std::string(voce_avviso(avviso).nome), std::move(messaggio)});
        }
    };
    if (illeggibile(testo)) {
        avvisa(Avviso::non_testo, "piu' di un byte su " + std::to_string(un_byte_illeggibile_ogni) +
                                      " e' un carattere di controllo: non sembra una descrizione");
    }
    // The reader looks for it in every field before it; a field never holds a
    // comma, so a search of the whole text finds it where the reader does.
    if (descrizione == Descrizione::treno && !contiene(testo, "[generale]")) {
        avvisa(Avviso::senza_generale,
               "manca \"[generale]\": il treno e' letto senza stazioni, segnali ne' rallentamenti");
    }
    return uscita;
}

std::string_view parola_vicina(std::string_view campo, Descrizione descrizione) {
    // Trims and lowers the field, then keeps the closest keyword of this description, written form
    // or plain word. It returns the written form, or an empty view when nothing is within reach.
    const std::string scritto = minuscolo(senza_spazi(campo));
    std::string_view migliore;
    std::size_t minima = 3;  // at most two edits
    for (const ParolaChiave& parola : parole_chiave()) {
        if (parola.descrizione() != descrizione) {
            continue;
        }
        for (const std::string_view forma : {parola.scritta, parola.parola}) {
            // The distance is at least the difference of the lengths: a long
            // field is never measured against every keyword.
            const std::size_t differenza = scritto.size() > forma.size() ? scritto.size() - forma.size()
                                                                         : forma.size() - scritto.size();
            if (differenza >= minima) {
                continue;
            }
            const std::size_t d = distanza(scritto, forma);
            // An accepted guess needs fewer edits than the best so far and at most one edit per
            // four letters. Example: "pendnza" against "pendenza" is 1 edit, and 1 x 4 <= 8
            // accepts it; a four-letter keyword allows one edit. A tie keeps the first keyword
            // found.
            if (d < minima && d * 4 <= forma.size()) {
                minima = d;
                migliore = parola.scritta;
            }
        }
    }
    return migliore;
}

}  // namespace scenario::autore
