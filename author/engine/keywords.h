#pragma once
// The keywords of the two descriptions as data: the words the readers look
// for, the description and part each belongs to, and its fields with names,
// units and widths. The warnings about unknown or misplaced keywords are
// made from this table, and an editor can take completions and hovers from it.

#include <cstdint>
#include <span>
#include <string_view>

namespace scenario::autore {

enum class Descrizione : uint8_t { linea, treno };

// Where a keyword is read: the line description's general section, the
// line description after it, or anywhere in the train description.
enum class Parte : uint8_t { generale, caratteristiche, treno };

struct CampoParola {
    std::string_view nome;
    std::string_view unita;  // "" for none
    int32_t larghezza;       // 8, 16 or 32 bits; 0 for a text to the end of the line
};

struct ParolaChiave {
    std::string_view scritta;  // as the scenario's writer spells it
    // The words the keyword field must all contain ("" for none), each
    // anywhere in it; with exact case when `caso_esatto`.
    std::string_view parola;
    std::string_view anche;
    bool caso_esatto;
    Parte parte;
    std::span<const CampoParola> campi;
    std::string_view spiegazione;

    Descrizione descrizione() const {
        return parte == Parte::treno ? Descrizione::treno : Descrizione::linea;
    }
    // The keyword's test on a keyword field, as the reader makes it.
    bool trovata_in(std::string_view campo) const;
    // The same test, letter case ignored: for a keyword that demands exact case.
    bool trovata_senza_caso(std::string_view campo) const;
};

// Every keyword, in the order the readers test them.
std::span<const ParolaChiave> parole_chiave();

}  // namespace scenario::autore
