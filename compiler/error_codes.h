#pragma once
// Every code the compiler records and every kind of warning the author's
// tool gives, each with its meaning, in one table: the readers take the
// codes' numbers from here, the tool its messages, the fuzz target its list
// of known codes, and the tests hold the format reference and the README to
// it.

#include <algorithm>
#include <array>
#include <cstdint>
#include <string_view>

#include "description/field_reader.h"

namespace scenario {

// Error codes recorded in `codice_errore`, and the two fatal ones of the
// compiled files.
namespace codice {
inline constexpr int32_t nessuno = 0;
inline constexpr int32_t lunghezza_eccessiva = 1;
inline constexpr int32_t progressiva_non_multipla = 2;
inline constexpr int32_t ripetizione_inizio_non_multipla = 3;
inline constexpr int32_t ripetizione_fine_non_multipla = 4;
inline constexpr int32_t ripetizione_senza_codici = 5;
inline constexpr int32_t cartello_occupato = 6;
inline constexpr int32_t abbattimento_occupato = 7;
inline constexpr int32_t stazione_non_multipla = 8;
inline constexpr int32_t zona_non_multipla = 9;
inline constexpr int32_t troppe_stazioni = 10;
inline constexpr int32_t segnale_senza_cambio = 11;
inline constexpr int32_t finestra_senza_cambio = 12;
inline constexpr int32_t rallentamento_senza_cambio = 13;
inline constexpr int32_t fuori_linea = 15;
inline constexpr int32_t segnale_occupato = 16;
inline constexpr int32_t avviso_occupato = 17;
inline constexpr int32_t inizio_occupato = 18;
inline constexpr int32_t fine_occupata = 19;
inline constexpr int32_t preavviso_occupato = 20;
inline constexpr int32_t indicatori_occupati = 21;
inline constexpr int32_t stazioni_vicine = 22;
inline constexpr int32_t stazione_all_origine = 24;
inline constexpr int32_t lettura_fallita = 25;
inline constexpr int32_t linea_mancante = 101;
inline constexpr int32_t generale_mancante = 102;
inline constexpr int32_t curva_non_valida = 103;
// Fatal: cell 1 is not free where the compiled files' marker or check code goes.
inline constexpr int32_t contrassegno_occupato = 1250;
inline constexpr int32_t controllo_occupato = 1251;
}  // namespace codice

// The field of the description an error stands at. The compiler records
// with each error the field it read last; which field of that line is at
// fault is the code's (or, for code 25, the cause's), and the author's tool
// points there.
enum class PostoErrore : uint8_t {
    letto,              // the field read last
    chiave,             // the keyword field of its line
    posizione,          // the line's first value, its position
    secondo_valore,     // the line's second value
    progressiva,        // the first chainage line whose values are not multiples of 50
    richiedente,        // the signal or slowdown whose code change found no cell
    causa,              // as the cause of the failed reading says
    cella_1,            // the line that put the object on cell 1
    campo_fuori_misura, // the number that did not fit its width, the last field read
    calcolato,          // the field that weighs most in a computed value
    limite_in_vigore,   // the speed of the limit being laid
};

struct VoceCodice {
    int32_t numero;
    std::string_view significato;  // in the author's words, Italian
    PostoErrore posto;
};

inline constexpr std::array<VoceCodice, 28> codici{{
    {codice::lunghezza_eccessiva, "lunghezza del percorso negativa o oltre 1000000 m", PostoErrore::letto},
    {codice::progressiva_non_multipla,
     "progressiva chilometrica con primo o secondo valore non multiplo di 50", PostoErrore::progressiva},
    {codice::ripetizione_inizio_non_multipla,
     "primo valore di \"ripetizione segnali\" non multiplo di 50", PostoErrore::posizione},
    {codice::ripetizione_fine_non_multipla,
     "secondo valore di \"ripetizione segnali\" non multiplo di 50", PostoErrore::secondo_valore},
    {codice::ripetizione_senza_codici,
     "\"ripetizione segnali\" non dice il numero di codici (manca \"4\" o \"9\")", PostoErrore::chiave},
    {codice::cartello_occupato, "cartello indicatore su una cella gia' occupata", PostoErrore::posizione},
    {codice::abbattimento_occupato, "abbattimento su una cella gia' occupata", PostoErrore::posizione},
    {codice::stazione_non_multipla, "posizione della stazione non multipla di 50", PostoErrore::posizione},
    {codice::zona_non_multipla, "lunghezza della zona di stazione non multipla di 100", PostoErrore::letto},
    {codice::troppe_stazioni,
     "troppe stazioni: la tabella ne tiene 78 meno una per cartello indicatore", PostoErrore::chiave},
    {codice::segnale_senza_cambio,
     "segnale prima dell'avviso di rallentamento senza cella libera per il cambio di codice", PostoErrore::richiedente},
    {codice::finestra_senza_cambio,
     "rallentamento senza cella libera per il cambio di codice in una finestra prima "
     "dell'inizio", PostoErrore::richiedente},
    {codice::rallentamento_senza_cambio,
     "rallentamento senza cella libera per il cambio di codice al suo interno o prima del "
     "segnale che lo segue", PostoErrore::richiedente},
    {codice::fuori_linea, "posizione oltre la fine delle celle della linea", PostoErrore::posizione},
    {codice::segnale_occupato, "segnale su una cella gia' occupata", PostoErrore::posizione},
    {codice::avviso_occupato, "avviso del rallentamento su una cella gia' occupata", PostoErrore::posizione},
    {codice::inizio_occupato, "inizio del rallentamento su una cella gia' occupata", PostoErrore::posizione},
    {codice::fine_occupata, "fine del rallentamento su una cella gia' occupata", PostoErrore::posizione},
    {codice::preavviso_occupato,
     "una delle quattro celle prima dell'avviso del rallentamento e' gia' occupata", PostoErrore::posizione},
    {codice::indicatori_occupati, "indicatori di velocita' massima su una cella gia' occupata", PostoErrore::posizione},
    {codice::stazioni_vicine, "stazione a meno di 350 m dalla zona della stazione precedente", PostoErrore::posizione},
    {codice::stazione_all_origine, "fermata della stazione troppo vicina all'origine della linea", PostoErrore::chiave},
    {codice::lettura_fallita, "descrizione illeggibile", PostoErrore::causa},
    {codice::linea_mancante, "manca il file della descrizione della linea", PostoErrore::letto},
    {codice::generale_mancante, "manca la riga \"[generale]\"", PostoErrore::letto},
    {codice::curva_non_valida,
     "curva senza classe (una cifra da 1 a 6) o oltre la fine del tracciato", PostoErrore::chiave},
    {codice::contrassegno_occupato,
     "oggetto sulla cella 1, dove i file compilati scrivono il loro contrassegno", PostoErrore::cella_1},
    {codice::controllo_occupato,
     "oggetto sulla cella 1, dove i file compilati scrivono il loro codice di controllo", PostoErrore::cella_1},
}};

// The causes of code 25, each with the words that follow its meaning.
struct VoceCausa {
    CausaLettura causa;
    std::string_view significato;
    PostoErrore posto;
};

inline constexpr std::array<VoceCausa, 9> cause_lettura{{
    {CausaLettura::file_illeggibile, "file mancante o illeggibile", PostoErrore::letto},
    {CausaLettura::oltre_la_fine, "il file finisce prima dei valori della parola chiave", PostoErrore::letto},
    {CausaLettura::numero_fuori_misura, "numero fuori dai limiti del suo campo", PostoErrore::campo_fuori_misura},
    {CausaLettura::velocita_fuori_misura,
     "limite di velocita' il cui quinto non sta in un byte (da -2 a 1277 km/h)", PostoErrore::limite_in_vigore},
    {CausaLettura::valore_fuori_misura, "valore calcolato che non entra dove va", PostoErrore::calcolato},
    {CausaLettura::senza_lunghezza, "la descrizione della linea non ha la lunghezza del percorso", PostoErrore::letto},
    {CausaLettura::troppi_cartelli, "piu' di 80 cartelli indicatori", PostoErrore::chiave},
    {CausaLettura::troppe_montagne, "piu' di 80 tratti \"montagna\"", PostoErrore::chiave},
    {CausaLettura::nome_troppo_lungo, "nome o testo di cartello oltre 65535 byte", PostoErrore::letto},
}};

// The kinds of warning: a description the compiler reads otherwise than it
// looks, or that is no description at all. The compiler itself never gives
// them.
enum class Avviso : uint8_t {
    valori_mancanti,
    valori_in_piu,
    parola_sconosciuta,
    parola_altro_file,
    parola_fuori_sezione,
    maiuscole,
    non_un_numero,
    tabulazione,
    non_entra,
    ordine,
    curve_sovrapposte,
    terzo_commento,
    ultima_riga,
    dopo_fine,
    testo_non_a_un_byte,
    nome_tagliato,
    senza_generale,
    non_testo,
    arrotondato,
    cifre_accavallate,
    orario,
    senso_della_curva,
    cella_riservata,
    scambiate,
    fuori_dalle_celle,
};

struct VoceAvviso {
    Avviso avviso;
    std::string_view nome;  // for -Wnome and -Wno-nome, and in every message
    std::string_view significato;
};

inline constexpr std::array<VoceAvviso, 25> avvisi{{
    {Avviso::valori_mancanti, "valori-mancanti",
     "la riga ha meno valori di quanti ne prende la sua parola chiave: i mancanti sono presi "
     "dalla riga dopo"},
    {Avviso::valori_in_piu, "valori-in-piu",
     "la riga ha piu' valori di quanti ne prende la sua parola chiave: quelli in piu' sono "
     "letti come parole chiave"},
    {Avviso::parola_sconosciuta, "parola-chiave-sconosciuta",
     "nessuna parola chiave in questo campo: la riga non e' letta"},
    {Avviso::parola_altro_file, "parola-chiave-altro-file",
     "parola chiave dell'altra descrizione: qui non e' letta"},
    {Avviso::parola_fuori_sezione, "parola-chiave-fuori-sezione",
     "parola chiave prima di \"[generale]\", o nell'altra parte della descrizione della linea "
     "(generale o no): qui non e' letta"},
    {Avviso::maiuscole, "maiuscole",
     "parola chiave che va scritta in minuscolo: con le maiuscole non e' letta"},
    {Avviso::non_un_numero, "non-un-numero", "valore che non e' un numero intero: letto come 0"},
    {Avviso::tabulazione, "tabulazione",
     "tabulazione tra i valori: il campo non e' un numero ed e' letto come 0"},
    {Avviso::non_entra, "non-entra",
     "valore che non entra nei bit in cui e' tenuto: ne e' tenuta solo una parte"},
    {Avviso::ordine, "ordine", "righe dello stesso genere non in ordine crescente di posizione"},
    {Avviso::curve_sovrapposte, "curve-sovrapposte",
     "curva che comincia dentro la curva precedente"},
    {Avviso::terzo_commento, "terzo-commento",
     "terzo commento di fila: e' letto come parola chiave"},
    {Avviso::ultima_riga, "ultima-riga",
     "l'ultima riga del file non e' mai letta: va chiuso con \"[fine]\""},
    {Avviso::dopo_fine, "dopo-fine", "righe dopo \"[fine]\": sono lette come le altre"},
    {Avviso::testo_non_a_un_byte, "testo-non-a-un-byte",
     "testo con caratteri di piu' byte (UTF-8): il simulatore mostra ogni byte come una "
     "lettera"},
    {Avviso::nome_tagliato, "nome-tagliato",
     "nome tagliato da una virgola: il resto e' letto come parola chiave"},
    {Avviso::senza_generale, "senza-generale",
     "descrizione del treno senza \"[generale]\": il treno e' letto senza stazioni, segnali ne' "
     "rallentamenti"},
    {Avviso::non_testo, "non-testo",
     "piu' di un byte su 20 e' un carattere di controllo: il file non sembra una descrizione"},
    {Avviso::arrotondato, "arrotondato",
     "valore che il compilatore arrotonda o porta alla sua cella: il simulatore ne riceve un "
     "altro"},
    {Avviso::cifre_accavallate, "cifre-accavallate",
     "cifra tenuta in un numero con un'altra che passa nella cifra accanto: il numero si rilegge "
     "con altre cifre"},
    {Avviso::orario, "orario",
     "ora che non e' un'ora del giorno, o stazione con un orario prima di quello della stazione "
     "precedente"},
    {Avviso::senso_della_curva, "senso-della-curva",
     "parola chiave della curva con altre lettere o cifre: la prima cifra da 1 a 6 e' la classe, "
     "e una \"s\" ovunque la fa a sinistra"},
    {Avviso::cella_riservata, "cella-riservata",
     "oggetto posto sulla cella 1, che i file compilati tengono per il contrassegno e il codice "
     "di controllo"},
    {Avviso::scambiate, "scambiate",
     "descrizioni date in ordine inverso: la prima e' quella di un treno, la seconda quella di "
     "una linea"},
    {Avviso::fuori_dalle_celle, "fuori-dalle-celle",
     "oggetto che cade in parte prima della cella 0: i segni di avvicinamento di un segnale "
     "troppo vicino all'origine non sono scritti"},
}};

// The field an error of `numero` stands at; for code 25, that of `causa`.
constexpr PostoErrore posto_errore(int32_t numero, CausaLettura causa) {
    const auto* voce = std::find_if(codici.begin(), codici.end(),
                                    [numero](const VoceCodice& v) { return v.numero == numero; });
    if (voce == codici.end()) {
        return PostoErrore::letto;
    }
    if (voce->posto != PostoErrore::causa) {
        return voce->posto;
    }
    const auto* per_causa = std::find_if(cause_lettura.begin(), cause_lettura.end(),
                                         [causa](const VoceCausa& v) { return v.causa == causa; });
    return per_causa != cause_lettura.end() ? per_causa->posto : PostoErrore::letto;
}

// The meaning of a code, or "" for a number that is no code.
constexpr std::string_view significato_codice(int32_t numero) {
    const auto* voce = std::find_if(codici.begin(), codici.end(),
                                    [numero](const VoceCodice& v) { return v.numero == numero; });
    return voce != codici.end() ? voce->significato : std::string_view{};
}

constexpr std::string_view significato_causa(CausaLettura causa) {
    const auto* voce = std::find_if(cause_lettura.begin(), cause_lettura.end(),
                                    [causa](const VoceCausa& v) { return v.causa == causa; });
    return voce != cause_lettura.end() ? voce->significato : std::string_view{};
}

constexpr const VoceAvviso& voce_avviso(Avviso avviso) {
    return avvisi[static_cast<std::size_t>(avviso)];
}

}  // namespace scenario
