/*
 * Tells the three compiled files apart by the tail of their name and turns their contents into
 * what the author reads: the stations and the end of the line, as the profile and the other
 * commands use them, and the messages shown when a file's size or bytes do not fit its layout.
 * `richiedi_minimo`, `tracciato_discorde` and `messaggio` each produce a rejection or a line of
 * words. `stazioni`, `fine_linea` and `prima_cella_oltre` compute from cells already read, and the
 * last takes the result of `fine_linea`.
 */
#include "author/compiled/compiled_input.h"

#include "author/engine/readable_text.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <set>


namespace scenario::autore {

namespace {

// Compares only the tail, folding ASCII capitals to small letters on both sides: "X_LINEA.DAT"
// ends with "_linea.dat". Other bytes must match exactly.
bool finisce_con(std::string_view nome, std::string_view coda) {
    if (nome.size() < coda.size()) {
        return false;
    }
    return std::equal(coda.begin(), coda.end(), nome.end() - static_cast<std::ptrdiff_t>(coda.size()),
                      [](char a, char b) {
                          const auto minuscola = [](char c) {
                              return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
                          };
                          return minuscola(a) == minuscola(b);
                      });
}

std::string numero(std::size_t n) { return std::to_string(n); }

// The 16-bit tag at `byte` of the file, as the plan stores it.
uint16_t etichetta_a(std::string_view file, std::size_t byte) {
    return leggi<uint16_t>(file.data() + byte);
}

}  // namespace

// The order of the tests matters: a plan's name also ends with ".dat", so "_linea.dat" must be
// tried before the plain ".dat" that means cells.
std::optional<Genere> genere_dal_nome(std::string_view nome) {
    if (finisce_con(nome, "_linea.dat")) {
        return Genere::tracciato;
    }
    if (finisce_con(nome, ".sim")) {
        return Genere::tabella;
    }
    if (finisce_con(nome, ".dat")) {
        return Genere::celle;
    }
    return std::nullopt;
}

std::string_view descrizione(Genere genere) {
    switch (genere) {
    case Genere::celle:
        return "il file delle celle";
    case Genere::tabella:
        return "la tabella";
    case Genere::tracciato:
        return "il tracciato";
    }
    return "";
}

std::vector<Stazione> stazioni(const std::vector<Cella>& celle, const Tabella& tabella) {
    // Entries that a signboard cell names hold signboard texts, not stations. The first of them
    // ends the list of stations.
    std::set<int32_t> cartelli;
    std::map<int32_t, std::size_t> fermate;
    for (std::size_t i = 0; i < celle.size(); ++i) {
        if (celle[i].tipo == tipo_cella::cartello) {
            cartelli.insert(celle[i].dato1);
        }
        if (celle[i].tipo == tipo_cella::fermata) {
            // `emplace` keeps the first cell found, so when two stop cells name the same entry,
            // the station gets the one with the lower index.
            fermate.emplace(celle[i].dato1, i);
        }
    }
    std::vector<Stazione> elenco;
    // Walks upwards from the first station entry and stops at the first entry that is all defaults
    // or that a signboard names. The entries after it are never looked at, even if some are
    // filled.
    for (int32_t voce = voce::prima_stazione; voce <= voce::primo_cartello; ++voce) {
        const Voce& stazione = tabella[static_cast<std::size_t>(voce)];
        if (stazione == Voce{} || cartelli.contains(voce)) {
            break;
        }
        const auto fermata = fermate.find(voce);
        elenco.push_back({voce, stazione.tipo, stazione.posizione, stazione.inizio, stazione.fine,
                          nome_leggibile(stazione.nome),
                          fermata == fermate.end() ? std::nullopt
                                                   : std::optional<std::size_t>(fermata->second)});
    }
    return elenco;
}

FineLinea fine_linea(std::size_t celle, const Tabella* tabella) {
    // With no cells this is -1, which no table length can match, so the estimate below is used.
    const auto ultima = static_cast<int64_t>(celle) - 1;
    if (tabella != nullptr) {
        const int32_t lunghezza = (*tabella)[voce::treno_e_linea].fine;
        // The table's length is believed only when it would give exactly this file's number of
        // cells. A table from another compilation then falls back to the count of cells.
        if (lunghezza >= 0 && ultima_cella_per(lunghezza) == ultima) {
            return {lunghezza, true};
        }
    }
    return {ultima * metri_per_cella - metri_oltre_la_linea, false};
}

std::size_t prima_cella_oltre(const FineLinea& fine) {
    // A non-positive end puts the margin from cell 0. It also keeps the division below away from
    // negative numbers.
    if (fine.metri <= 0) {
        return 0;
    }
    // Rounds up, so the result is the first cell whose start is at or past the end. With 50 m
    // cells, an end at 2950 m gives (2950 + 49) / 50 = 59, and an end at 2951 m gives 60.
    return static_cast<std::size_t>((fine.metri + metri_per_cella - 1) / metri_per_cella);
}

namespace {

// The count the compiler writes for a 0 m line: cells through the last cell of that line, or plan
// metres. A table has no such floor.
std::size_t minimo(Genere genere) {
    return genere == Genere::celle ? static_cast<std::size_t>(ultima_cella_per(0)) + 1
                                   : codifica::metri_del_piano(0);
}

std::string testo_troppo_corto(Genere genere, std::size_t record) {
    const bool celle = genere == Genere::celle;
    return std::string(celle ? "il file ha " : "il tracciato ha ") + numero(record) +
           (celle ? " celle, meno delle " : " metri, meno dei ") + numero(minimo(genere)) +
           " della linea piu' corta (0 m con i 7000 m di margine): non e' " +
           (celle ? "un file delle celle compilato" : "un tracciato compilato");
}

}  // namespace

TroppoCorto::TroppoCorto(Genere genere, std::size_t record)
    : std::runtime_error(testo_troppo_corto(genere, record)) {}

void richiedi_minimo(Genere genere, std::size_t record) {
    if (genere != Genere::tabella && record < minimo(genere)) {
        throw TroppoCorto(genere, record);
    }
}

// The plan's metres are turned back into the line length they stand for, then compared with the
// length the table keeps in its train-and-line entry.
std::optional<std::string> tracciato_discorde(std::size_t metri, const Tabella& tabella) {
    const int32_t lunghezza = tabella[voce::treno_e_linea].fine;
    const int64_t del_piano = codifica::lunghezza_del_piano(metri);
    if (del_piano == lunghezza) {
        return std::nullopt;
    }
    return "il tracciato e' di una linea di " + std::to_string(del_piano) +
           " m, la tabella di una linea di " + std::to_string(lunghezza) +
           " m: non e' di questa compilazione (forse di una precedente, rimasto dopo una "
           "compilazione senza tracciato) e non e' disegnato";
}

std::string messaggio(const compilato::FileNonValido& errore, Genere genere,
                      std::string_view byte) {
    using Difetto = compilato::FileNonValido::Difetto;
    const std::size_t record = errore.record();
    const std::string dimensione = numero(byte.size()) + " byte";
    switch (errore.difetto()) {
    // For cells, the offset given is the start of the incomplete cell, `record` times the size of
    // a cell, not the byte where the reader stopped.
    case Difetto::finisce_presto:
        if (genere == Genere::celle) {
            return "byte " + numero(record * compilato::byte_per_cella) + ": la cella " +
                   numero(record) + " e' incompleta: il file ha " + dimensione +
                   ", non un multiplo dei " + numero(compilato::byte_per_cella) +
                   " di una cella";
        }
        if (genere == Genere::tabella) {
            return "byte " + numero(errore.byte()) + ": il file finisce dentro il campo " +
                   errore.campo() + " della voce " + numero(record) + ", ma la tabella ha " +
                   numero(voce::numero) + " voci (il file ha " + dimensione + ")";
        }
        return "byte " + numero(errore.byte()) + ": il file finisce dentro il valore " +
               numero(record) + " del tracciato (il file ha " + dimensione + ")";
    // Reads the offending tag from the file itself at the error's byte, so that offset and the two
    // bytes after it must lie inside `byte`.
    case Difetto::etichetta_sconosciuta:
        return "byte " + numero(errore.byte()) + ": il valore " + numero(record) +
               " del tracciato ha l'etichetta " + numero(etichetta_a(byte, errore.byte())) +
               ", che non e' " + numero(etichetta::vuoto) + ", " + numero(etichetta::intero) +
               " ne' " + numero(etichetta::reale);
    case Difetto::byte_in_piu:
        // The surplus is everything from the error's byte to the end of the file.
        return "byte " + numero(errore.byte()) + ": " + numero(byte.size() - errore.byte()) +
               " byte dopo la voce " + numero(voce::numero - 1) + ", l'ultima della tabella";
    case Difetto::elementi_dispari:
        return "byte " + numero(errore.byte()) + ": il tracciato ha " + numero(record) +
               " valori, un numero dispari: non si dividono nelle due coordinate";
    }
    // Reached only for a defect value none of the cases names.
    return errore.what();
}

}  // namespace scenario::autore
