/*
 * Judges a description the reader has already read, field by field, and warns where what was read
 * differs from how it looks written. Giudice walks the traced fields once, moving through the
 * sections: nothing before [generale], then general and characteristics for a line, or train for a
 * train. Each keyword field is matched against the keyword table and takes its values, which go to
 * checks per keyword comparing what the author wrote with what the compiled files keep. Warnings
 * are capped per file, and the walk also records where each keyword's values lie. giudica_testo
 * and giudica_coppia check raw texts without the trace, and parole_vicine suggests keywords.
 */
#include "author/engine/warnings.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <utility>
#include <string>

#include "author/engine/spelling.h"
#include "compiler/encodings.h"

namespace scenario::autore {

namespace {

// The cell in_cella refuses: a position that cella_di maps here is warned about, and the first
// metre of the next cell is given as the place to use.
constexpr int32_t cella_riservata = 1;  // the compiled files' marker and check code

// Trims blanks only, not tabs; a text of blanks alone gives an empty view. Example: two blanks,
// ab, one blank gives ab.
std::string_view senza_spazi(std::string_view testo) {
    const auto inizio = testo.find_first_not_of(' ');
    if (inizio == std::string_view::npos) {
        return {};
    }
    return testo.substr(inizio, testo.find_last_not_of(' ') - inizio + 1);
}

// Lowers ASCII letters only, whatever the locale; bytes from 0x80 up, the accented letters of the
// single-byte set, stay as they are.
std::string minuscolo(std::string_view testo) {
    std::string uscita(testo);
    std::transform(uscita.begin(), uscita.end(), uscita.begin(), [](char c) {
        return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    });
    return uscita;
}

// Quotes the field trimmed of blanks, as every message names a field.
std::string citato(std::string_view testo) {
    std::string uscita(1, '\'');
    uscita.append(senza_spazi(testo));
    uscita.push_back('\'');
    return uscita;
}

// The fix that writes `testo` over `prima`, the bytes found at `inizio`.
Correzione sostituzione(PuntoTesto inizio, std::string_view prima, std::string_view testo) {
    // The replaced range ends on the same line, the length of prima after inizio, so prima must
    // lie within one line; an empty prima makes an insertion at inizio.
    return {inizio,
            {inizio.riga, inizio.colonna + static_cast<int32_t>(prima.size())},
            std::string(prima),
            std::string(testo)};
}

// One optional sign, then at least one digit and nothing else: a lone minus, an empty text and +-1
// fail. No range is checked.
bool intero(std::string_view testo) {
    if (!testo.empty() && (testo.front() == '-' || testo.front() == '+')) {
        testo.remove_prefix(1);
    }
    return !testo.empty() && testo.find_first_not_of("0123456789") == std::string_view::npos;
}

// A blank for each tab of a number's field, when the tabs stand only before
// or after its digits: then the number was plainly meant.
std::vector<Correzione> tabulazioni_in_spazi(const CampoLetto& valore) {
    // Tabs become blanks only for the test: a tab then 12 trims to 12 and gets one fix, while 1, a
    // tab, 2 reads as 1 2, no number, and gets none, since the intent is unclear.
    std::string con_spazi(valore.byte);
    std::replace(con_spazi.begin(), con_spazi.end(), '\t', ' ');
    if (!intero(senza_spazi(con_spazi))) {
        return {};
    }
    std::vector<Correzione> correzioni;
    // One fix per tab, each at its own column in the original bytes, so several tabs give several
    // one-byte fixes.
    for (std::size_t i = valore.byte.find('\t'); i != std::string::npos; i = valore.byte.find('\t', i + 1)) {
        correzioni.push_back(sostituzione({valore.punto.riga, valore.punto.colonna + static_cast<int32_t>(i)},
                                          "\t", " "));
    }
    return correzioni;
}

// Whether the text holds a UTF-8 sequence of two bytes or more.
bool con_utf8(std::string_view testo) {
    // Only a lead byte followed by as many continuation bytes as it announces counts; a lone byte
    // from 0x80 up is single-byte text, not UTF-8.
    const auto continuazione = [](char b) {
        const auto u = static_cast<uint8_t>(b);
        return u >= 0x80 && u <= 0xBF;
    };
    for (std::size_t i = 0; i < testo.size(); ++i) {
        const auto c = static_cast<uint8_t>(testo[i]);
        // Lead bytes 0xC2 to 0xDF announce one continuation byte, 0xE0 to 0xEF two, 0xF0 to 0xF4
        // three; 0xC0, 0xC1 and 0xF5 up start no sequence here.
        const std::size_t seguito = c >= 0xC2 && c <= 0xDF   ? 1
                                    : c >= 0xE0 && c <= 0xEF ? 2
                                    : c >= 0xF0 && c <= 0xF4 ? 3
                                                             : 0;
        // The announced bytes must all lie inside the text, so a sequence cut off by the end of
        // the field is not counted.
        if (seguito > 0 && i + seguito < testo.size() &&
            std::all_of(testo.begin() + static_cast<std::ptrdiff_t>(i + 1),
                        testo.begin() + static_cast<std::ptrdiff_t>(i + 1 + seguito),
                        continuazione)) {
            return true;
        }
    }
    return false;
}

// Each UTF-8 letter of a text field written as its byte of the single-byte
// set (Latin-1), when every one has such a byte and the field then holds no
// UTF-8 sequence left; none otherwise.
std::vector<Correzione> lettere_in_un_byte(const CampoLetto& valore) {
    // Only U+00A0 to U+00FF have a Latin-1 byte that prints: 0xC2 before 0xA0 to 0xBF gives that
    // second byte, 0xC3 before 0x80 to 0xBF gives the second byte plus 0x40, so é, 0xC3 0xA9,
    // becomes 0xE9.
    constexpr uint8_t latino_1 = 0xC2;  // the lead bytes of U+0080 to U+00FF
    constexpr uint8_t latino_2 = 0xC3;
    constexpr uint8_t primo_stampabile = 0xA0;
    std::vector<Correzione> correzioni;
    std::string corretto;
    const std::string_view byte = valore.byte;
    for (std::size_t i = 0; i < byte.size(); ++i) {
        const auto c = static_cast<uint8_t>(byte[i]);
        const auto dopo = i + 1 < byte.size() ? static_cast<uint8_t>(byte[i + 1]) : uint8_t{0};
        const bool continuazione = dopo >= 0x80 && dopo <= 0xBF;
        // 0xC2 before a byte below 0xA0 is a Latin-1 control character and is left as it is, so
        // the check at the end finds it and drops every fix.
        if ((c == latino_1 && continuazione && dopo >= primo_stampabile) || (c == latino_2 && continuazione)) {
            const auto lettera = static_cast<char>(c == latino_1 ? dopo : dopo + 0x40);
            correzioni.push_back(sostituzione({valore.punto.riga, valore.punto.colonna + static_cast<int32_t>(i)},
                                              byte.substr(i, 2), std::string(1, lettera)));
            corretto.push_back(lettera);
            // The continuation byte was consumed with its lead byte.
            ++i;
        } else {
            corretto.push_back(byte[i]);
        }
    }
    // corretto is the field as the fixes would leave it; any sequence still in it, such as one of
    // three bytes, means the fixes would not make the field single-byte, so none is offered.
    return con_utf8(corretto) ? std::vector<Correzione>{} : correzioni;
}

// A description of millions of slips would give as many warnings, each kept
// until all are written in the order of the file: past this many a file's
// warnings are counted, not kept, and one note says how many more there
// were, so that what the tool holds stays a small multiple of what it reads.
constexpr std::size_t avvisi_massimi = 10000;

// One pass over a read description's traced fields, keeping the section it is in, the comments
// before the current keyword field and, across lines, the last position per keyword, the furthest
// curve end and the last station time, so each line is judged against those before it.
// giudica_lettura builds it for a single call to giudica, which moves the results out.
class Giudice {
public:
    // Keeps references only: the reading and the choice must outlive the judge, which
    // giudica_lettura uses within one expression.
    Giudice(const LetturaGiudicata& lettura, const SceltaAvvisi& scelta)
        : l_(lettura), campi_(lettura.traccia), scelta_(scelta) {}

    Giudizio giudica();

private:
    // prima lasts until a field holding [generale]; a line description then goes to generale and,
    // at its next header, to caratteristiche, while a train goes straight to treno.
    enum class Stato { prima, generale, caratteristiche, treno };

    // A warning switched off is neither kept nor counted; once avvisi_massimi are kept, further
    // warnings only add to non_tenuti_.
    void avvisa(Avviso avviso, PuntoTesto punto, std::string messaggio,
                std::vector<Correzione> correzioni = {}) {
        if (!scelta_.attivo(avviso)) {
            return;
        }
        if (uscita_.size() >= avvisi_massimi) {
            ++non_tenuti_;
            return;
        }
        uscita_.push_back({std::string(l_.file), punto.riga, punto.colonna, Gravita::avviso,
                           std::string(voce_avviso(avviso).nome), std::move(messaggio),
                           std::move(correzioni)});
    }

    // prima falls to Parte::treno, but chiave returns before asking for a part in that state.
    Parte parte() const {
        return stato_ == Stato::generale          ? Parte::generale
               : stato_ == Stato::caratteristiche ? Parte::caratteristiche
                                                  : Parte::treno;
    }
    // Whether the field names any keyword of this description, with case and section ignored;
    // asked only before [generale].
    bool di_questa_descrizione(std::string_view campo) const {
        return std::any_of(parole_chiave().begin(), parole_chiave().end(),
                           [&](const ParolaChiave& p) {
                               return p.descrizione() == l_.descrizione && p.trovata_senza_caso(campo);
                           });
    }
    // A keyword is read only in its own part, and the curve entry only when the description is
    // compiled with the plan, con_tracciato.
    bool letta(const ParolaChiave& parola) const {
        return parola.parte == parte() && (parola.parola != "curva" || l_.con_tracciato);
    }

    std::size_t chiave(std::size_t i);
    std::size_t valori(const ParolaChiave& parola, std::size_t i, std::size_t j);
    std::optional<std::size_t> testo_al_posto_di_un_numero(const ParolaChiave& parola, const CampoLetto& chiave,
                                                           std::size_t j) const;
    void non_letta(const CampoLetto& campo);
    void controlla(const ParolaChiave& parola, const CampoLetto& chiave,
                   const std::vector<CampoLetto>& valori);
    void in_cella(const CampoLetto& posizione, std::string_view cosa, RegolaCella regola);
    void nella_cella(PuntoTesto punto, std::string_view cosa, int64_t metri, RegolaCella regola);
    void fine_del_rallentamento(const std::vector<CampoLetto>& valori);
    void segni_del_segnale(const CampoLetto& posizione);
    void velocita_dei_cartelli(const ParolaChiave& parola, const std::vector<CampoLetto>& valori);
    void cifra(const ParolaChiave& parola, const std::vector<CampoLetto>& valori,
               std::size_t alta, std::size_t bassa, int64_t base, std::string_view conto);
    void ora_del_giorno(const std::vector<CampoLetto>& valori, std::size_t ore,
                        bool di_stazione);
    void senso_della_curva(const CampoLetto& chiave);
    void maiuscole(const CampoLetto& campo, const ParolaChiave& parola);
    void in_ordine(const ParolaChiave& parola, const CampoLetto& posizione);
    void conservato(const CampoLetto& campo, std::string_view cosa, int64_t voluto,
                    int64_t tenuto);
    void ultima_riga();

    const LetturaGiudicata& l_;
    // The traced fields in file order; the indices chiave and valori pass around point into it.
    const TracciaLettura& campi_;
    const SceltaAvvisi& scelta_;
    std::vector<Diagnostica> uscita_;
    std::size_t non_tenuti_ = 0;  // warnings past avvisi_massimi, counted only
    // One record per matched keyword, built by valori and returned with the warnings.
    std::vector<RigaChiave> righe_;
    Stato stato_ = Stato::prima;
    // Comment fields since the last keyword field; chiave takes the count and resets it.
    int commenti_ = 0;
    bool dopo_fine_ = false;
    // Keeps the warning about text after [fine] to its first field.
    bool avvisato_dopo_fine_ = false;
    // Largest position seen so far per keyword spelling; the keys are views into the static table.
    std::map<std::string_view, int64_t> ultima_posizione_;
    // The furthest metre any curve so far reaches, its start plus its length.
    std::optional<int64_t> fine_curva_;
    std::optional<int64_t> orario_precedente_;  // of the last station with a time, in seconds
};

// Comment fields are counted, value fields left over are passed by, and every other field is a
// keyword field whose call to chiave returns the index past the values it took.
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
    // The last line is judged only when the reader went through the whole text and a section was
    // started.
    if (l_.letta_tutta && stato_ != Stato::prima) {
        ultima_riga();
    }
    // One note, at line and column 0 after the kept warnings, for those past the cap.
    if (non_tenuti_ > 0) {
        uscita_.push_back({std::string(l_.file), 0, 0, Gravita::nota, {},
                           (non_tenuti_ == 1 ? std::string("un altro avviso non scritto")
                                             : "altri " + std::to_string(non_tenuti_) + " avvisi non scritti") +
                               ": di un file se ne scrivono al piu' " + std::to_string(avvisi_massimi)});
    }
    return {std::move(uscita_), std::move(righe_)};
}

// commenti_prima is the run of comment fields just before this one, and the count restarts for the
// next. a_inizio_riga holds when the field before lies on another line, so only a line's first
// field can be called an unknown keyword.
std::size_t Giudice::chiave(std::size_t i) {
    const CampoLetto campo = campi_[i];
    const int commenti_prima = std::exchange(commenti_, 0);
    const bool a_inizio_riga = i == 0 || campi_[i - 1].punto.riga != campo.punto.riga;
    if (stato_ == Stato::prima) {
        // Before [generale] nothing is read; the field holding it changes the state and is not
        // itself matched.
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
    // After that many comments in a row, a field holding a minus is read as a keyword field, not
    // as a comment, and the author is told.
    const int limite = stato_ == Stato::generale ? commenti_di_fila_generale : commenti_di_fila;
    if (commenti_prima >= limite && contiene_esatto(campo.byte, "-")) {
        avvisa(Avviso::terzo_commento, campo.punto,
               citato(campo.byte) + " viene dopo " + std::to_string(limite) +
                   " commenti di fila: non e' un commento ma una parola chiave");
    }
    // Only the first non-blank field after [fine] is warned about; the reading goes on past it.
    if (dopo_fine_ && !vuoto && !avvisato_dopo_fine_) {
        avvisato_dopo_fine_ = true;
        avvisa(Avviso::dopo_fine, campo.punto,
               citato(campo.byte) + " viene dopo \"[fine]\": e' letta come le righe prima");
    }
    std::size_t j = i + 1;
    bool trovata = false;
    // Every matching entry takes values in table order: with two matches the second takes the run
    // that follows the first's, and j ends past both.
    for (const ParolaChiave& parola : parole_chiave()) {
        if (letta(parola) && parola.trovata_in(campo.byte)) {
            trovata = true;
            j = valori(parola, i, j);
        }
    }
    // Unknown only when nothing matched, the field starts its line, is not blank, is no header and
    // holds no minus.
    if (!trovata && a_inizio_riga && !vuoto && !intestazione(campo.byte) &&
        !contiene_esatto(campo.byte, "-")) {
        non_letta(campo);
    }
    // Headers are handled after the match, so the header's own field is judged in the section it
    // closes; any header ends the general section, and one holding [fine] starts the after-the-end
    // warning.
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

// Records, before reading, the keyword's field index, how far its values start from it (more than
// 1 when an earlier match on the same field took values), its table index and how many of its
// values exist before the fields end. Example: with 3 expected and one field left after j, the
// count is 1.
std::size_t Giudice::valori(const ParolaChiave& parola, std::size_t i, std::size_t j) {
    const CampoLetto chiave = campi_[i];
    std::vector<CampoLetto> letti;
    const std::size_t n = parola.campi.size();
    righe_.push_back({static_cast<uint32_t>(i), static_cast<uint16_t>(j - i),
                      static_cast<uint8_t>(&parola - parole_chiave().data()),
                      static_cast<uint8_t>(std::min(j + n, campi_.size()) - j)});
    // A line one value short whose last field is a text: the text on the
    // line is the one the author wrote last, read in the number before it.
    const std::optional<std::size_t> testo_anticipato = testo_al_posto_di_un_numero(parola, chiave, j);
    // Values are taken until all n are read, the fields run out, or one lies on a later line.
    for (std::size_t k = 0; k < n && j < campi_.size(); ++k, ++j) {
        const CampoLetto valore = campi_[j];
        // A value on a later line is still taken by the reader, as the message says; the remaining
        // n - k fields are skipped so they are not judged as keywords, and with fewer than n
        // values no value check runs. Example: n = 2 and k = 1 return j + 1.
        if (valore.punto.riga != chiave.punto.riga) {
            const std::string presi = k + 1 == n ? " e' preso dalla riga " : " e i seguenti sono presi dalla riga ";
            std::string messaggio = citato(chiave.byte) + " prende " + conta_valori(n) + ", la sua riga ne ha " +
                                    std::to_string(k);
            // When a text was found in place of a number, the break comes at k = n - 1, so k - 1
            // is the field that text was read into.
            messaggio += testo_anticipato ? ": manca un valore prima di " + citato(campi_[*testo_anticipato].byte) +
                                                ", che e' letto come " + std::string(parola.campi[k - 1].nome) + ", e "
                                          : ": ";
            avvisa(Avviso::valori_mancanti, chiave.punto,
                   messaggio + std::string(parola.campi[k].nome) + presi + std::to_string(valore.punto.riga));
            return j + (n - k) > campi_.size() ? campi_.size() : j + (n - k);
        }
        letti.push_back(valore);
        const CampoParola& atteso = parola.campi[k];
        // Compares j with the optional: true only when it holds j.
        if (j == testo_anticipato) {
            // Told with the missing value.
        } else if (atteso.larghezza == 0) {
            if (con_utf8(valore.byte)) {
                avvisa(Avviso::testo_non_a_un_byte, valore.punto,
                       citato(valore.byte) +
                           " ha caratteri UTF-8 di piu' byte: il simulatore mostra ogni byte "
                           "come una lettera",
                       lettere_in_un_byte(valore));
            }
        } else if (!valore.numero_pulito && !valore.fuori_misura) {
            const bool tab = valore.tabulazione;
            avvisa(tab ? Avviso::tabulazione : Avviso::non_un_numero, valore.punto,
                   (valore.byte.empty() ? std::string("valore vuoto") : citato(valore.byte)) +
                       (tab ? " ha una tabulazione: non e' un numero" : " non e' un numero intero") +
                       " (" + std::string(atteso.nome) + " di " + citato(chiave.byte) +
                       "): e' letto come 0",
                   tab ? tabulazioni_in_spazi(valore) : std::vector<Correzione>{});
        }
    }
    // Only a full line of values is checked and looked at for what follows.
    if (letti.size() == n) {
        // A value outside its reading width stopped the reading there:
        // nothing of the line was kept, so nothing of it was kept wrong.
        if (std::none_of(letti.begin(), letti.end(),
                         [](const CampoLetto& valore) { return valore.fuori_misura; })) {
            controlla(parola, chiave, letti);
        }
        // What follows on the same line is read as keyword fields; a comma
        // that ends the line leaves only an empty one, which reads as nothing.
        const CampoLetto& ultimo = n == 0 ? chiave : letti.back();
        const std::optional<CampoLetto> dopo =
            j < campi_.size() ? std::optional(campi_[j]) : std::nullopt;
        const bool virgola_finale = dopo && dopo->a_capo && senza_spazi(dopo->byte).empty();
        // A keyword-role field right after the values on the same line: more fields than the
        // keyword takes.
        if (dopo && dopo->ruolo == RuoloCampo::chiave && dopo->punto.riga == ultimo.punto.riga &&
            !virgola_finale) {
            // When the last field is a text, the extra field is the rest of that text, cut off at
            // a comma.
            const bool testo = n > 0 && parola.campi.back().larghezza == 0;
            if (testo) {
                avvisa(Avviso::nome_tagliato, dopo->punto,
                       citato(ultimo.byte) + " e' tagliato da una virgola: " +
                           citato(dopo->byte) + " e' letto come parola chiave");
            } else {
                avvisa(Avviso::valori_in_piu, dopo->punto,
                       citato(chiave.byte) + " prende " + conta_valori(n) + ", la sua riga ne ha di piu': " +
                           citato(dopo->byte) +
                           " e i seguenti sono letti come parole chiave");
            }
        }
    }
    return j;
}

// Of a line one value short that ends with a text, the last field on the
// line when it is no number but is read as one: the field, as an index.
std::optional<std::size_t> Giudice::testo_al_posto_di_un_numero(const ParolaChiave& parola,
                                                                const CampoLetto& chiave, std::size_t j) const {
    // Needs at least two fields, a text last with a number before it, and fields reaching j + n -
    // 1. Example: cartello_indicatore with only its text on the line: field j, the text, is on the
    // keyword's line and field j + 1 is not, so j is returned and valori names posizione as what
    // the text was read into.
    const std::size_t n = parola.campi.size();
    if (n < 2 || parola.campi[n - 1].larghezza != 0 || parola.campi[n - 2].larghezza == 0 ||
        j + n - 1 >= campi_.size()) {
        return std::nullopt;
    }
    const CampoLetto ultimo_sulla_riga = campi_[j + n - 2];
    const CampoLetto dopo = campi_[j + n - 1];
    const bool uno_in_meno = ultimo_sulla_riga.punto.riga == chiave.punto.riga && dopo.punto.riga != chiave.punto.riga;
    // A field that is not a clean number, has no tab, is not out of width and not blank: text read
    // as a number.
    const bool testo = !ultimo_sulla_riga.numero_pulito && !ultimo_sulla_riga.tabulazione &&
                       !ultimo_sulla_riga.fuori_misura && !senza_spazi(ultimo_sulla_riga.byte).empty();
    return uno_in_meno && testo ? std::optional(j + n - 2) : std::nullopt;
}

// The first entry that matches with case ignored says why the field was not read: another
// description, another part, the curve left out without the plan, or capitals in an exact-case
// keyword. Any other such match would have been read already, so reaching the end of the loop
// means no keyword at all.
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
        if (parola.parola == "curva") {
            return;  // compiled without the plan: curves are not read, by choice
        }
        if (parola.caso_esatto) {
            maiuscole(campo, parola);
            return;
        }
    }
    std::string messaggio = nome + " non contiene nessuna parola chiave: la riga non e' letta";
    // Suggestions are the nearest keywords; the field's text is replaced only when there is
    // exactly one.
    const std::vector<std::string_view> vicine = parole_vicine(campo.byte, l_.descrizione);
    std::vector<Correzione> correzioni;
    if (!vicine.empty()) {
        messaggio += "; forse '" + std::string(vicine.front()) + "'?";
    }
    if (vicine.size() == 1) {
        correzioni.push_back(sostituzione(campo.punto, senza_spazi(campo.byte), vicine.front()));
    }
    avvisa(Avviso::parola_sconosciuta, campo.punto, std::move(messaggio), std::move(correzioni));
}

// Names only the words written with capitals, at the first of them.
void Giudice::maiuscole(const CampoLetto& campo, const ParolaChiave& parola) {
    const std::string scritto = minuscolo(campo.byte);
    std::vector<std::pair<std::size_t, std::string_view>> sbagliate;
    // The exact-case entries' words are lowercase, so each word not found with exact case is
    // located in the lowercased field to give its column.
    for (const std::string_view voluta : {parola.parola, parola.anche}) {
        if (!contiene_esatto(campo.byte, voluta)) {
            sbagliate.emplace_back(scritto.find(voluta), voluta);
        }
    }
    if (sbagliate.empty()) {
        return;  // both words as they must be: not a matter of capitals
    }
    // Sorted by column, so the message names the words in the order written and points at the
    // first.
    std::sort(sbagliate.begin(), sbagliate.end());
    std::string parole;
    std::vector<Correzione> correzioni;
    for (const auto& [dove, voluta] : sbagliate) {
        parole += (parole.empty() ? "\"" : " e \"") + std::string(voluta) + "\"";
        correzioni.push_back(sostituzione({campo.punto.riga, campo.punto.colonna + static_cast<int32_t>(dove)},
                                          std::string_view(campo.byte).substr(dove, voluta.size()), voluta));
    }
    const PuntoTesto punto{campo.punto.riga,
                           campo.punto.colonna + static_cast<int32_t>(sbagliate.front().first)};
    avvisa(Avviso::maiuscole, punto,
           citato(campo.byte) + " non e' letta: " + parole +
               (sbagliate.size() == 1 ? " va scritta" : " vanno scritte") + " in minuscolo",
           std::move(correzioni));
}

// Keeps, per keyword, the largest position so far and warns at any smaller one. Example: 100, 300,
// 200 and 250 warn at 200 and at 250, both against 300.
void Giudice::in_ordine(const ParolaChiave& parola, const CampoLetto& posizione) {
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

// voluto is the value meant, tenuto what the compiled bits keep; any difference is told.
void Giudice::conservato(const CampoLetto& campo, std::string_view cosa, int64_t voluto,
                         int64_t tenuto) {
    if (voluto != tenuto) {
        avvisa(Avviso::non_entra, campo.punto,
               std::string(cosa) + ": " + std::to_string(voluto) +
                   " non entra nei bit in cui e' tenuto, diventa " + std::to_string(tenuto));
    }
}

// A position the compiler takes to its cell: one the rule maps to another
// metre gives the simulator that metre's cell; an object on cell 1 lies where
// the compiled files keep their marker and check code.
void Giudice::in_cella(const CampoLetto& posizione, std::string_view cosa, RegolaCella regola) {
    // A position off the reserved cell goes on to the rounding check; one on it gets only this
    // warning.
    const auto metri = static_cast<int32_t>(posizione.valore);
    if (cella_di(regola, metri) != cella_riservata) {
        nella_cella(posizione.punto, cosa, metri, regola);
        return;
    }
    // A field that was not a clean number still has a value here, and the message says it was read
    // so.
    const std::string letto = posizione.numero_pulito
                                  ? " a " + std::to_string(metri) + " m"
                                  : ", letto a " + std::to_string(metri) + " m perche' " +
                                        citato(posizione.byte) + " non e' un numero,";
    avvisa(Avviso::cella_riservata, posizione.punto,
           std::string(cosa) + letto +
               " sta sulla cella 1, dove i file compilati scrivono il contrassegno e il codice di "
               "controllo: la prima posizione libera e' " +
               std::to_string(codifica::metro_di(regola, cella_riservata + 1)) + " m");
}

// A position the rule maps to another metre gives the simulator that
// metre's cell.
void Giudice::nella_cella(PuntoTesto punto, std::string_view cosa, int64_t metri, RegolaCella regola) {
    // Outside int32_t the cast below could not hold the value.
    if (metri < std::numeric_limits<int32_t>::min() || metri > std::numeric_limits<int32_t>::max()) {
        return;  // beyond any line: an error of its own
    }
    const int32_t cella = cella_di(regola, static_cast<int32_t>(metri));
    const int32_t metro = codifica::metro_di(regola, cella);
    // A negative cell is passed over; otherwise the warning comes when the cell's metre differs
    // from the one written.
    if (cella >= 0 && metro != metri) {
        avvisa(Avviso::arrotondato, punto,
               std::string(cosa) + " a " + std::to_string(metri) + " m va nella cella " +
                   std::to_string(cella) + ", come a " + std::to_string(metro) + " m");
    }
}

// The end of a slowdown, its start plus its length, goes to a cell as a point.
void Giudice::fine_del_rallentamento(const std::vector<CampoLetto>& valori) {
    // Field 2 is lunghezza; the end is checked only when the start lies on a whole cell.
    constexpr std::size_t lunghezza = 2;
    if (valori[0].valore % metri_per_cella != 0) {
        return;  // told at the start, which moves the end with it
    }
    nella_cella(valori[lunghezza].punto, "la fine del rallentamento",
                valori[0].valore + valori[lunghezza].valore, RegolaCella::punto);
}

// A signal's approach marks go 2, 4, 6 and 8 cells before it: those that
// would fall before cell 0 are not written.
void Giudice::segni_del_segnale(const CampoLetto& posizione) {
    // Counts the marks 2b cells before the signal that fall below cell 0; a signal in a negative
    // cell counts none. Example: in cell 3 the mark at b = 1 lands in cell 1 and every later one
    // falls.
    const int32_t cella = cella_punto(static_cast<int32_t>(posizione.valore));
    int32_t cadute = 0;
    for (int32_t b = 1; b <= codifica::marche_per_segnale; ++b) {
        cadute += cella >= 0 && cella - 2 * b < 0 ? 1 : 0;
    }
    if (cadute == 0) {
        return;
    }
    // The first metre from which every mark stays at cell 0 or above: the one of cell 2 x
    // marche_per_segnale.
    const int32_t tutti_da = codifica::metro_punto(2 * codifica::marche_per_segnale);
    avvisa(Avviso::fuori_dalle_celle, posizione.punto,
           "il segnale a " + std::to_string(posizione.valore) + " m e' nella cella " +
               std::to_string(cella) + ": " +
               (cadute == codifica::marche_per_segnale ? "i suoi " : std::to_string(cadute) + " dei suoi ") +
               std::to_string(codifica::marche_per_segnale) + " segni di avvicinamento " +
               (cadute == 1 ? "cadrebbe prima della cella 0 e non e' scritto"
                            : "cadrebbero prima della cella 0 e non sono scritti") +
               "; da " + std::to_string(tutti_da) + " m li ha tutti");
}

// Each pair of boards is kept as left x 20 + right / 5, rounded, and read
// back with the left speed in steps of 5 km/h and the right one below
// 500 km/h: a right speed between two steps is rounded, any other speed
// spills into its neighbour.
void Giudice::velocita_dei_cartelli(const ParolaChiave& parola, const std::vector<CampoLetto>& valori) {
    // Left speeds are fields 1 to 3, each with its right speed four fields on. Encoding and
    // reading back tell what happened: the left kept and the right changed is rounding, a changed
    // left is a spill.
    constexpr std::size_t coppie = 3;
    constexpr std::size_t a_destra = 4;  // from a left speed to its right one
    for (std::size_t sinistra = 1; sinistra <= coppie; ++sinistra) {
        const std::size_t destra = sinistra + a_destra;
        const auto s = static_cast<int32_t>(valori[sinistra].valore);
        const auto d = static_cast<int32_t>(valori[destra].valore);
        const auto dato = codifica::indicatori(s, d);
        if (!dato) {
            continue;  // an error of its own
        }
        const codifica::Velocita letta = codifica::indicatori(*dato);
        const std::string nome_s(parola.campi[sinistra].nome);
        const std::string nome_d(parola.campi[destra].nome);
        if (letta.sinistra == s && letta.destra != d) {
            avvisa(Avviso::arrotondato, valori[destra].punto,
                   nome_d + " di " + std::to_string(d) +
                       " km/h: il simulatore ne riceve il quinto arrotondato, " +
                       std::to_string(letta.destra) + " km/h");
        } else if (letta.sinistra != s) {
            // A left speed off the step given by limite(1) is the one to move; otherwise the right
            // speed overflowed.
            const bool da_sinistra = s % codifica::limite(1) != 0;
            avvisa(Avviso::cifre_accavallate, valori[da_sinistra ? sinistra : destra].punto,
                   nome_s + " x 20 + " + nome_d + " / 5 = " + std::to_string(*dato) +
                       " si rilegge come " + nome_s + " " + std::to_string(letta.sinistra) + " km/h e " +
                       nome_d + " " + std::to_string(letta.destra) + " km/h: " +
                       (da_sinistra ? "a sinistra vanno multipli di 5 km/h"
                                    : "a destra vanno velocita' da 0 a 497 km/h"));
        }
    }
}

// Two values kept as one number, alta x base + bassa: a `bassa` outside 0 to
// base - 1 passes into the digit of `alta`, and the number reads back as
// other values.
void Giudice::cifra(const ParolaChiave& parola, const std::vector<CampoLetto>& valori,
                    std::size_t alta, std::size_t bassa, int64_t base, std::string_view conto) {
    // A bassa inside one digit passes. Example, for a base of 10: alta 3 and bassa 12 make 42,
    // read back as 4 and 2; bassa -1 makes 29, read back as 2 and 9.
    const int64_t a = valori[alta].valore;
    const int64_t b = valori[bassa].valore;
    if (b >= 0 && b < base) {
        return;
    }
    const int64_t numero = a * base + b;
    const std::string nome_alta(parola.campi[alta].nome);
    const std::string nome_bassa(parola.campi[bassa].nome);
    avvisa(Avviso::cifre_accavallate, valori[bassa].punto,
           nome_bassa + " = " + std::to_string(b) + " non sta in una cifra (da 0 a " +
               std::to_string(base - 1) + "): " + std::string(conto) + " = " +
               std::to_string(numero) + " si rilegge come " + nome_alta + " " +
               std::to_string(numero / base) + " e " + nome_bassa + " " +
               std::to_string(numero % base));
}

std::string hh_mm_ss(int64_t ore, int64_t minuti, int64_t secondi) {
    // Pads 0 to 9 to two digits; any other value, negative ones too, is written as it is.
    const auto due = [](int64_t n) {
        std::string cifre(n >= 0 && n < 10 ? 1 : 0, '0');
        cifre += std::to_string(n);
        return cifre;
    };
    return due(ore) + ":" + due(minuti) + ":" + due(secondi);
}

// Hours, minutes and seconds from the field `ore` on: a time of day; a
// station's also after the last station's with a time (0:00:00 is none),
// unless the run went past midnight.
void Giudice::ora_del_giorno(const std::vector<CampoLetto>& valori, std::size_t ore,
                             bool di_stazione) {
    // The first part out of range is told and ends the check. A station's time is then compared
    // with the last station's: earlier by less than twelve hours is warned, by twelve or more is
    // taken as a run past midnight. Example: 10:00:00 after 10:30:00 warns; 00:10:00 after
    // 23:50:00 does not.
    constexpr int64_t ore_del_giorno = 24;
    constexpr int64_t sessanta = 60;
    constexpr int64_t mezza_giornata = 12 * 3600;
    const int64_t h = valori[ore].valore;
    const int64_t m = valori[ore + 1].valore;
    const int64_t sec = valori[ore + 2].valore;
    const std::string scritta = hh_mm_ss(h, m, sec);
    const std::array<std::tuple<int64_t, int64_t, std::string_view>, 3> parti{
        {{h, ore_del_giorno, "le ore vanno da 0 a 23"},
         {m, sessanta, "i minuti vanno da 0 a 59"},
         {sec, sessanta, "i secondi vanno da 0 a 59"}}};
    for (std::size_t k = 0; k < parti.size(); ++k) {
        const auto& [valore, limite, regola] = parti[k];
        if (valore < 0 || valore >= limite) {
            avvisa(Avviso::orario, valori[ore + k].punto,
                   scritta + " non e' un'ora del giorno: " + std::string(regola));
            return;
        }
    }
    const int64_t secondi = (h * sessanta + m) * sessanta + sec;
    // The clock, not a station, and a station at 0:00:00, which is no time, are neither compared
    // nor remembered.
    if (!di_stazione || secondi == 0) {
        return;
    }
    if (orario_precedente_ && secondi < *orario_precedente_ &&
        *orario_precedente_ - secondi < mezza_giornata) {
        const int64_t p = *orario_precedente_;
        avvisa(Avviso::orario, valori[ore].punto,
               "la stazione alle " + scritta + " viene dopo una alle " +
                   hh_mm_ss(p / 3600, p / sessanta % sessanta, p % sessanta) +
                   ": lungo la linea gli orari vanno in avanti");
    }
    // Remembered even after a warning, so the next station is compared with this one.
    orario_precedente_ = secondi;
}

// A curve's keyword field is read for its first digit from 1 to 6 and for an
// "s" anywhere: "curvad1", "curvas2" or "curva s 2" say what they are read
// as; other words ("curva destra 4") may say the opposite.
void Giudice::senso_della_curva(const CampoLetto& chiave) {
    // Takes what follows the first curva, blanks removed: clear only when that is one s or d and
    // one class digit. Example: curva s 2 gives s2, clear; curva destra 4 gives destra4, and since
    // destra holds an s the warning says it is read as a left curve of class 4.
    std::string resto = minuscolo(chiave.byte);
    resto.erase(0, resto.find("curva") + std::string_view("curva").size());
    std::erase(resto, ' ');
    const bool chiaro = (resto.size() == 2 && (resto[0] == 's' || resto[0] == 'd') &&
                         resto[1] >= '1' && resto[1] <= '6');
    if (chiaro) {
        return;
    }
    const auto classe = std::find_if(chiave.byte.begin(), chiave.byte.end(),
                                     [](char c) { return c >= '1' && c <= '6'; });
    if (classe == chiave.byte.end()) {
        return;  // no class: an error of its own
    }
    avvisa(Avviso::senso_della_curva, chiave.punto,
           citato(chiave.byte) + " e' letta come curva a " +
               (contiene(chiave.byte, "s") ? "sinistra" : "destra") + " di classe " +
               std::string(1, *classe) +
               ": la classe e' la prima cifra da 1 a 6, e una \"s\" ovunque la fa a sinistra");
}

// Dispatches on the keyword's spelling and takes values by their position in its field list; each
// branch relies on the full list, which valori guarantees before calling.
void Giudice::controlla(const ParolaChiave& parola, const CampoLetto& chiave,
                        const std::vector<CampoLetto>& valori) {
    const auto v = [&valori](std::size_t k) { return valori[k].valore; };
    const auto v32 = [&valori](std::size_t k) { return static_cast<int32_t>(valori[k].valore); };
    const std::string_view nome = parola.scritta;
    if (nome == "pendenza") {
        in_ordine(parola, valori[0]);
        nella_cella(valori[0].punto, "la pendenza", v(0), RegolaCella::inizio_tratto);
        conservato(valori[1], "pendenza", v(1), codifica::gradiente(codifica::pendenza(v(1))));
    } else if (nome == "curvad1") {
        senso_della_curva(chiave);
        // Overlap is told only for a curve not already out of order, starting at or past the last
        // curve start; in_ordine tells the others.
        if (fine_curva_ && v(0) < *fine_curva_ &&
            v(0) >= ultima_posizione_[parola.scritta]) {
            avvisa(Avviso::curve_sovrapposte, valori[0].punto,
                   "la curva da " + std::to_string(v(0)) +
                       " m comincia dentro la curva precedente, che finisce a " +
                       std::to_string(*fine_curva_) +
                       " m: piega solo dal punto a cui e' arrivato il tracciato");
        }
        in_ordine(parola, valori[0]);
        // The end only grows. Example: 0 + 500 gives 500; 300 + 100 then leaves 500, and a curve
        // at 450 is told as overlapping.
        fine_curva_ = std::max(fine_curva_.value_or(v(0)), v(0) + v(1));
    } else if (nome == "montagna") {
        in_ordine(parola, valori[0]);
        nella_cella(valori[0].punto, "l'inizio del tratto", v(0), RegolaCella::inizio_tratto);
        nella_cella(valori[1].punto, "la fine del tratto", v(1), RegolaCella::fine_tratto);
        conservato(valori[2], "tipo di montagna", codifica::tipo_senza_marche(v(2)),
                   codifica::montagna(v32(2)).valore);
    } else if (nome == "indicatori_vmax") {
        in_cella(valori[0], "la coppia di indicatori", RegolaCella::punto);
        velocita_dei_cartelli(parola, valori);
        // Fields 4 and 8, the stripes left and right, are kept as one number.
        cifra(parola, valori, 4, 8, codifica::base_coppia, "strisce a sinistra x 10 + a destra");
        conservato(valori[4], "strisce a sinistra x 10 + a destra", codifica::coppia_intera(v(4), v(8)),
                   codifica::strisce(v32(4), v32(8)));
    } else if (nome == "velocita" || nome == "aderenza") {
        in_ordine(parola, valori[0]);
        nella_cella(valori[0].punto, nome == "velocita" ? "il limite" : "l'aderenza", v(0), RegolaCella::inizio_tratto);
        if (nome == "aderenza") {
            conservato(valori[1], "aderenza", v(1), codifica::byte_basso(v(1)));
        } else if (const auto quinto = codifica::velocita(v32(1));
                   quinto && codifica::limite(*quinto) != v(1)) {
            avvisa(Avviso::arrotondato, valori[1].punto,
                   "limite di " + std::to_string(v(1)) +
                       " km/h: il simulatore ne riceve il quinto arrotondato, " +
                       std::to_string(codifica::limite(*quinto)) + " km/h");
        }
    } else if (nome == "segnale") {
        in_cella(valori[0], "il segnale", RegolaCella::punto);
        segni_del_segnale(valori[0]);
        // s1 to s3, fields 2 to 4, each share a number with d1 to d3, five fields on.
        for (std::size_t k = 2; k <= 4; ++k) {
            cifra(parola, valori, k, k + 5, codifica::base_coppia, std::string(parola.campi[k].nome) + " x 10 + " +
                                                    std::string(parola.campi[k + 5].nome));
        }
        cifra(parola, valori, 1, 6, codifica::base_lati, "sx x 3 + dx");
        const int32_t sx = v32(1);
        const int32_t dx = v32(6);
        constexpr std::array<std::string_view, 3> coppie{"s1 x 10 + d1", "s2 x 10 + d2",
                                                         "s3 x 10 + d3"};
        for (std::size_t k = 2; k <= 4; ++k) {
            conservato(valori[k], coppie[k - 2], codifica::coppia_intera(v(k), v(k + 5)),
                       codifica::coppia_segnale(v32(k), v32(k + 5)));
        }
        const int64_t lati = codifica::lati_interi(v(1), v(6));
        conservato(valori[5], "rapp x 10 + sx x 3 + dx", codifica::coppia_intera(v(5), lati),
                   codifica::dato4_segnale(v32(5), sx, dx));
        conservato(valori[1], "segno di avvicinamento (sx x 3 + dx) x 10 + 4",
                   codifica::coppia_intera(lati, codifica::marche_per_segnale),
                   codifica::preavviso_segnale(codifica::lati_segnale(sx, dx),
                                               codifica::marche_per_segnale));
        // The time is checked only for an sx of 2.
        if (sx == 2) {
            conservato(valori[10], "tempo", codifica::tempo_preso(v(10)), codifica::tempo_segnale(sx, v32(10)));
        }
    } else if (nome == "rallentamento") {
        in_cella(valori[0], "il rallentamento", RegolaCella::punto);
        fine_del_rallentamento(valori);
        conservato(valori[1], "velocita'", v(1), codifica::basso16(v(1)));
        conservato(valori[3], "f_tt", v(3), codifica::basso16(v(3)));
        conservato(valori[5], "seconda velocita'", v(5), codifica::basso16(v(5)));
    } else if (nome == "cartello_indicatore") {
        in_cella(valori[0], "il cartello indicatore", RegolaCella::punto);
    } else if (nome == "orologio") {
        ora_del_giorno(valori, 0, false);
    } else if (nome == "stazione") {
        // ore, minuti and secondi are fields 13 to 15 of a station.
        constexpr std::size_t ore = 13;
        ora_del_giorno(valori, ore, true);
    } else if (nome == "abbattimento") {
        // A positive code is a change of code and is checked for its width; 0 or less is a cut.
        in_cella(valori[0], v(1) > 0 ? "il cambio di codice" : "il taglio di codice", RegolaCella::inizio_tratto);
        if (v(1) > 0) {
            conservato(valori[1], "codice", v(1), codifica::basso16(v(1)));
        }
    }
}

// Finds the last non-blank field; a header there closes the file as it should. Anything else gets
// a fix inserting CR LF and [fine] after it, with a message that tells a value, which the reader
// still takes, from any other field, which it drops.
void Giudice::ultima_riga() {
    std::optional<CampoLetto> ultimo;
    for (std::size_t i = campi_.size(); i > 0 && !ultimo; --i) {
        if (!senza_spazi(campi_[i - 1].byte).empty()) {
            ultimo = campi_[i - 1];
        }
    }
    if (!ultimo) {
        return;
    }
    if (ultimo->ruolo != RuoloCampo::valore && intestazione(ultimo->byte)) {
        return;
    }
    // "[fine]" on a line of its own right after the last field.
    const PuntoTesto dopo_ultimo{ultimo->punto.riga,
                                 ultimo->punto.colonna + static_cast<int32_t>(ultimo->byte.size())};
    avvisa(Avviso::ultima_riga, ultimo->punto,
           ultimo->ruolo == RuoloCampo::valore
               ? "il file non finisce con \"[fine]\": la sua ultima riga e' letta solo perche' "
                 "finisce con un valore"
               : citato(ultimo->byte) +
                     " sta sull'ultima riga del file, che non e' mai letta: il file va chiuso "
                     "con \"[fine]\"",
           {sostituzione(dopo_ultimo, "", "\r\n[fine]")});
}

// The share of control characters (other than tab, CR and LF) above which
// a description is taken for something other than text.
constexpr std::size_t un_byte_illeggibile_ogni = 20;

// More than one byte in twenty. Example: 6 control bytes in 100 give 120, over 100, so true; 5
// give 100, so false.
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

// Checks on the raw text, at line and column 0, without the trace.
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

namespace {

// Whether a line of the text holds the line's length keyword.
bool con_lunghezza(std::string_view testo) {
    // The entry is looked up by its spelling, so the table must keep one spelled lunghezza
    // percorso. Lines split at each CR or LF, and CR LF leaves an empty piece between, which
    // matches nothing.
    const auto lunghezza = std::find_if(parole_chiave().begin(), parole_chiave().end(),
                                        [](const ParolaChiave& p) { return p.scritta == "lunghezza percorso"; });
    for (std::size_t inizio = 0; inizio < testo.size();) {
        const std::size_t fine = std::min(testo.find_first_of("\r\n", inizio), testo.size());
        if (lunghezza->trovata_in(testo.substr(inizio, fine - inizio))) {
            return true;
        }
        inizio = fine + 1;
    }
    return false;
}

}  // namespace

std::vector<Diagnostica> giudica_coppia(std::string_view linea, std::string_view nome_linea,
                                        std::string_view treno, std::string_view nome_treno,
                                        const SceltaAvvisi& scelta) {
    // Warns only when the line's text lacks the length keyword and the train's has it; the warning
    // goes to the line's file.
    if (!scelta.attivo(Avviso::scambiate) || con_lunghezza(linea) || !con_lunghezza(treno)) {
        return {};
    }
    return {{std::string(nome_linea), 0, 0, Gravita::avviso,
             std::string(voce_avviso(Avviso::scambiate).nome),
             std::string(nome_treno) + " ha la lunghezza del percorso di una linea e " +
                 std::string(nome_linea) +
                 " no: sembrano date in ordine inverso, prima va la descrizione della linea e poi "
                 "quella del treno"}};
}

// Compares the trimmed, lowercased field with both the full spelling and the main word of each
// keyword of the description, keeping every keyword tied at the fewest edits, once each, by its
// full spelling, in table order. Example: sabia is one edit from sabbia, within one per four
// letters.
std::vector<std::string_view> parole_vicine(std::string_view campo, Descrizione descrizione) {
    const std::string scritto = minuscolo(senza_spazi(campo));
    std::vector<std::string_view> migliori;
    std::size_t minima = std::numeric_limits<std::size_t>::max();
    for (const ParolaChiave& parola : parole_chiave()) {
        if (parola.descrizione() != descrizione) {
            continue;
        }
        for (const std::string_view forma : {parola.scritta, parola.parola}) {
            std::size_t d = 0;
            if (!vicino(scritto, forma, &d) || d > minima) {
                continue;
            }
            if (d < minima) {
                minima = d;
                migliori.clear();
            }
            if (std::find(migliori.begin(), migliori.end(), parola.scritta) == migliori.end()) {
                migliori.push_back(parola.scritta);
            }
        }
    }
    return migliori;
}

}  // namespace scenario::autore
