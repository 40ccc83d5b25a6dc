#pragma once
// Diagnostics of a pair of descriptions, for the author's tool and for any
// editor that shows them: every error the compiler records, one note where a
// reading stopped, warnings wherever the compiler reads a line otherwise
// than it looks, and warnings of no line for a description that is no text
// or a train description without "[generale]".
//
// What this interface guarantees, for its callers outside the tool:
// - `diagnostica` works on the two texts given, in memory: it reads no file
//   and writes none but the compiled files into `destinazione` when that is
//   given, and each call starts from a fresh model.
// - The compiled model and files are those the program's compiler gives on
//   the same texts; warnings never change them.
// - Lines and columns count from 1, columns in bytes; a diagnostic that
//   belongs to no line has line 0 and column 0.
// - Diagnostics come in file order (the line description, then the train
//   description, then those of no line), except that the error the
//   compilation ends with, when there is one, is always the last error.
// - `codice` is the error's number ("25") or the warning's name
//   ("valori-mancanti"), the same as in the author's guide's tables; a note has
//   the code of the error it follows.
// - A warning carries fixes only where what was meant is beyond doubt (a
//   misspelt keyword with one close match, capitals in an exact-case
//   keyword, a tab for a blank, a UTF-8 letter of the single-byte set, a
//   missing "[fine]"); applied, they remove that warning and add none.
// - The names of warnings, the numbers of errors and the members below stay
//   as they are; new members and new warning kinds may be added.

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "author/engine/compilation.h"
#include "author/engine/diagnostic.h"
#include "compiler/error_codes.h"

namespace scenario::autore {

struct CoppiaDescrizioni {
    std::string_view testo_linea;
    std::string_view nome_linea;  // the name the diagnostics give the line description
    std::string_view testo_treno;
    std::string_view nome_treno;
    Identita id = identita_scenario();
    ConTracciato con_tracciato = ConTracciato::si;
    SceltaAvvisi avvisi;
    // Where the compiled files go, when they are to be kept: written there
    // straight from the model as one set. Without it nothing is written.
    platform::Folder* destinazione = nullptr;
    // Whether the model keeps the plan (ModoPiano::posato), lays it only as
    // it is written, or only measures it: the diagnostics are the same.
    ModoPiano modo_piano = ModoPiano::posato;
};

struct Diagnostiche {
    std::vector<Diagnostica> elenco;
    Compilazione compilazione;

    std::size_t quante(Gravita gravita) const;
};

Diagnostiche diagnostica(const CoppiaDescrizioni& coppia);

// "errore", "avviso", "nota".
std::string_view nome_gravita(Gravita gravita);

// "FILE:LINE:COL: avviso: MESSAGE [-Wname]", "FILE:LINE:COL: errore 8:
// MESSAGE", "FILE:LINE:COL: nota: MESSAGE"; without a line, "FILE: ...".
std::string in_riga(const Diagnostica& diagnostica);

// Bytes between single quotes, tabs and line ends written as \t, \r, \n.
std::string in_vista(std::string_view byte);

// "'segnal' diventa 'segnale'", "aggiungere '\r\n[fine]'".
std::string in_parole(const Correzione& correzione);

// One line for each fix of the diagnostic, each ended by a line end:
// "FILE:LINE:COL: correzione: 'segnal' diventa 'segnale'", or "... aggiungere
// '\r\n[fine]'" for an insertion; "" without fixes.
std::string in_righe_correzioni(const Diagnostica& diagnostica);

}  // namespace scenario::autore
