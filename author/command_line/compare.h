#pragma once
// Two compiled scenarios compared in an author's words: the objects of the
// cells added, removed or changed, the stretches whose profile changed, the
// table's stations, signboard texts and settings, and the plan.

#include <iosfwd>
#include <span>
#include <string>
#include <vector>

#include "compiler/compiled_files.h"

namespace scenario::autore {

// One difference between the first scenario and the second, seen from the
// first: something the second has in more, in less, or with a field changed.
struct Cambiamento {
    enum class Azione { aggiunto, tolto, cambiato };
    Azione azione = Azione::cambiato;
    std::string genere;   // "segnale", "pendenza", "stazione", "impostazioni", "tracciato"...
    std::string dove;     // "a 1250 m (cella 25)", "da km 1.250 a km 2.000", "voce 3"
    std::string oggetto;  // the thing in words, as the first scenario has it (the second's when added)
    std::string campo;    // the field that changed; empty for a whole profile value
    std::string prima;    // the field's value in the first, and in the second
    std::string dopo;
    // A changed object as the second scenario has it, in words; empty for
    // anything else.
    std::string diventa;
};

// Every difference, cells first along the line, then the table, then the
// plan. Empty exactly when the two give the same compiled bytes.
std::vector<Cambiamento> confronto(const Compilati& primo, const Compilati& secondo);

// One line of text for a difference.
std::string in_parole(const Cambiamento& cambiamento);

// The command confronta: two folders of compiled scenarios, or two pairs of
// descriptions compiled in memory. Status 0 and nothing written when they
// are the same bytes, 1 with the differences otherwise.
int esegui_confronta(std::span<const std::string> argomenti, std::ostream& uscita,
                     std::ostream& errori);

}  // namespace scenario::autore
