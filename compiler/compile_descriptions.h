#pragma once
// The compiler as a function of the two descriptions' texts: the model they
// make, its codes, what the compiled files would hold and which descriptions
// the program would use up, all without a folder. The program's run is this
// function between reading its folder and writing to it (compiler.h); the
// author's tool and the proof of a decompilation compile texts they hold in
// memory through it, so that what they see is what the program writes.

#include <cstdint>
#include <optional>

#include "compiler/description_reader.h"
#include "compiler/track_model.h"
#include "description/file_names.h"

namespace scenario {

struct OpzioniCompilazione {
    ConTracciato con_tracciato = ConTracciato::si;
    // Whether the model keeps the plan it lays: the codes, the positions and
    // the compiled bytes are the same in every mode.
    ModoPiano modo_piano = ModoPiano::posato;
    // Receives how each description was read, field by field, when given.
    // A trace is held in place by whoever wants it, as the fields it gives
    // back point into the bytes it keeps.
    TracceLettura* tracce = nullptr;
};

// How one compilation ended. The compiled files are those of `modello`
// (file_da_scrivere, compiled_files.h) when `da_scrivere` holds; otherwise
// the program writes none and leaves the earlier ones as they were.
struct EsitoCompilazione {
    // Stamped with the markers and check codes when they could be, as the
    // compiled files hold it; the codes recorded are in its `segnalazioni`.
    Modello modello;
    // 1250 or 1251, when a check slot was already taken: the run stops.
    std::optional<int32_t> fatale;
    Consumate consumate;

    bool senza_celle() const { return modello.celle.empty(); }
    bool da_scrivere() const { return !senza_celle() && !fatale; }
};

// The readers, the code-change pass and the stamping, in the program's
// order, on a model of its own named after `id`; nothing of an earlier
// compilation reaches it. The texts must outlive the call only.
EsitoCompilazione compila_descrizioni(const Identita& id, TestoDescrizione linea,
                                      TestoDescrizione treno, const OpzioniCompilazione& opzioni = {});

}  // namespace scenario
