/*
 * Holds the out-of-line parts of the compiled layout: a text written behind its 16-bit length, and
 * doubles, texts and tagged plan values read back through a Lettore. Every read failure becomes a
 * FileNonValido naming the defect, the field's start byte, the record and the field.
 */
#include "compiler/compiled_layout.h"

#include <limits>
#include <variant>

namespace scenario::compilato {

void metti(std::string& byte, const std::string& testo) {
    // A text of 65536 bytes would have its length written as 0, which would shift every field
    // after it.
    if (testo.size() > std::numeric_limits<uint16_t>::max()) {
        throw std::length_error("text too long for a compiled record: " +
                                std::to_string(testo.size()) + " bytes");
    }
    metti(byte, static_cast<uint16_t>(testo.size()));
    byte += testo;
}

namespace {

std::string descrizione(FileNonValido::Difetto difetto) {
    switch (difetto) {
    case FileNonValido::Difetto::finisce_presto:
        return "compiled file ends inside a value";
    case FileNonValido::Difetto::etichetta_sconosciuta:
        return "unknown plan value tag";
    case FileNonValido::Difetto::byte_in_piu:
        return "bytes after the last record";
    case FileNonValido::Difetto::elementi_dispari:
        return "odd number of plan values";
    }
    // Reached only for a Difetto value outside the four enumerators.
    return "invalid compiled file";
}

}  // namespace

FileNonValido::FileNonValido(Difetto difetto, std::size_t byte, std::size_t record,
                             std::string_view campo)
    : std::runtime_error(descrizione(difetto) + " at byte " + std::to_string(byte) + ", record " +
                         std::to_string(record) + (campo.empty() ? "" : ", field ") +
                         std::string(campo)),
      difetto_(difetto),
      byte_(byte),
      record_(record),
      campo_(std::string(campo)) {}

std::string_view Lettore::avanza(std::size_t quanti) {
    // Subtracting rather than adding keeps a huge `quanti` from overflowing `posizione + quanti`,
    // as long as `posizione` is at most the size.
    if (byte.size() - posizione < quanti) {
        difetto(FileNonValido::Difetto::finisce_presto);
    }
    const std::string_view pezzo = byte.substr(posizione, quanti);
    posizione += quanti;
    return pezzo;
}

void Lettore::difetto(FileNonValido::Difetto difetto) const {
    // The reported byte is where the current field began, not `posizione`, so a truncated value is
    // named at its start.
    throw FileNonValido(difetto, inizio_campo, record, campo);
}

void prendi(Lettore& lettore, double& valore) {
    uint64_t bits = 0;
    prendi(lettore, bits);
    // The double is read as a 64-bit integer, so it follows the same byte order, and its bits are
    // then taken as they stand.
    valore = stessi_bit<double>(bits);
}

void prendi(Lettore& lettore, std::string& testo) {
    uint16_t lunghezza = 0;
    prendi(lettore, lunghezza);
    testo = std::string(lettore.avanza(lunghezza));
}

void prendi(Lettore& lettore, ValorePiano& valore) {
    uint16_t tag = 0;
    prendi(lettore, tag);
    switch (tag) {
    case etichetta::vuoto:
        valore = std::monostate{};
        return;
    case etichetta::intero: {
        int16_t intero = 0;
        prendi(lettore, intero);
        valore = intero;
        return;
    }
    case etichetta::reale: {
        double reale = 0;
        prendi(lettore, reale);
        valore = reale;
        return;
    }
    default:
        lettore.difetto(FileNonValido::Difetto::etichetta_sconosciuta);
    }
}

}  // namespace scenario::compilato
