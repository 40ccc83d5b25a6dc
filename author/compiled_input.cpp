/*
 * Classifies the files of a compiled scenario by how their names end, and turns the compiler's
 * reports of malformed files into messages that give the byte offset and the record at fault.
 * genere_dal_nome picks the kind and descrizione names it. messaggio takes that same kind and the
 * file's raw bytes, so it can quote the file's size and read the offending tag back out of the
 * file. nome_leggibile turns single-byte names into printable UTF-8.
 */
#include "author/compiled_input.h"

#include <algorithm>
#include <cstdint>

namespace scenario::autore {

namespace {

// Letter case is ignored only for ASCII letters, so "X.SIM" ends with ".sim", but bytes above 127
// must match exactly. A name shorter than the ending never matches.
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

std::optional<Genere> genere_dal_nome(std::string_view nome) {
    // This test must come before the ".dat" one: "x_linea.dat" also ends in ".dat" and would
    // otherwise be taken for a cell file.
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

// Each byte is taken as a Latin-1 code point and written as UTF-8. Controls (below 0x20, and 0x7F
// to 0x9F) become '?', ASCII stays as it is, and 0xA0 to 0xFF become two bytes: 0xE8 gives 0xC3
// 0xA8.
std::string nome_leggibile(std::string_view nome) {
    std::string testo;
    for (const char c : nome) {
        const auto codice = static_cast<unsigned char>(c);
        if (codice < 0x20 || (codice >= 0x7F && codice < 0xA0)) {
            testo += '?';
        } else if (codice < 0x80) {
            testo += c;
        } else {
            testo += static_cast<char>(0xC0 | codice >> 6);
            testo += static_cast<char>(0x80 | (codice & 0x3F));
        }
    }
    return testo;
}

// `byte` is the whole content of the file: its size goes into the messages, and an unknown tag is
// read back from it at the offset the error reports.
std::string messaggio(const compilato::FileNonValido& errore, Genere genere,
                      std::string_view byte) {
    using Difetto = compilato::FileNonValido::Difetto;
    const std::size_t record = errore.record();
    const std::string dimensione = numero(byte.size()) + " byte";
    switch (errore.difetto()) {
    case Difetto::finisce_presto:
        if (genere == Genere::celle) {
            // A cell file is a plain run of fixed-size cells, so the offset of the cut cell is
            // derived: record k starts at k times byte_per_cella.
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
        // The only kind left here is the track.
        return "byte " + numero(errore.byte()) + ": il file finisce dentro il valore " +
               numero(record) + " del tracciato (il file ha " + dimensione + ")";
    case Difetto::etichetta_sconosciuta:
        return "byte " + numero(errore.byte()) + ": il valore " + numero(record) +
               " del tracciato ha l'etichetta " + numero(etichetta_a(byte, errore.byte())) +
               ", che non e' " + numero(etichetta::vuoto) + ", " + numero(etichetta::intero) +
               " ne' " + numero(etichetta::reale);
    case Difetto::byte_in_piu:
        // The surplus runs from the reported offset to the end: a 1000-byte file whose table ends
        // at 990 has 10 bytes too many.
        return "byte " + numero(errore.byte()) + ": " + numero(byte.size() - errore.byte()) +
               " byte dopo la voce " + numero(voce::numero - 1) + ", l'ultima della tabella";
    case Difetto::elementi_dispari:
        return "byte " + numero(errore.byte()) + ": il tracciato ha " + numero(record) +
               " valori, un numero dispari: non si dividono nelle due coordinate";
    }
    return errore.what();
}

}  // namespace scenario::autore
