/*
 * Turns "-W" options into the set of warnings turned off, and words a count of values.
 */
#include "author/engine/diagnostic.h"

#include <algorithm>

namespace scenario::autore {

bool SceltaAvvisi::applica(std::string_view opzione) {
    if (!opzione.starts_with("-W")) {
        return false;
    }
    opzione.remove_prefix(2);
    const bool spegni = opzione.starts_with("no-");
    if (spegni) {
        opzione.remove_prefix(3);
    }
    // Looked up by name in the `avvisi` table; an unknown name leaves the set unchanged and
    // returns false.
    const auto voce = std::find_if(avvisi.begin(), avvisi.end(),
                                   [opzione](const VoceAvviso& v) { return v.nome == opzione; });
    if (voce == avvisi.end()) {
        return false;
    }
    if (spegni) {
        // Each option overrides earlier ones for its kind, so "-Wno-x" followed by "-Wx" leaves x
        // on.
        spenti_.insert(voce->avviso);
    } else {
        spenti_.erase(voce->avviso);
    }
    return true;
}

SceltaAvvisi SceltaAvvisi::nessuno() {
    // Every known kind starts off, so that later `applica` calls can turn single kinds back on.
    SceltaAvvisi scelta;
    for (const VoceAvviso& voce : avvisi) {
        scelta.spenti_.insert(voce.avviso);
    }
    return scelta;
}

std::string conta_valori(std::size_t n) {
    return std::to_string(n) + (n == 1 ? " valore" : " valori");
}

}  // namespace scenario::autore
