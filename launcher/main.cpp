// The scenario program: takes no input, writes every file of the scenario
// into its own folder, and ends.

#include <iostream>

#include "launcher/run.h"
#include "launcher/window.h"
#include "platform/disk_folder.h"

int main() {
    scenario::platform::report_writes_past_size_limit();
    auto finestra = scenario::apri_finestra();
    try {
        scenario::platform::DiskFolder cartella(scenario::platform::program_folder());
        // A second run in the same folder waits for this one to end, so that
        // neither deletes or replaces what the other is reading.
        const scenario::platform::FolderLock una_corsa_alla_volta(cartella.folder());
        const int stato = scenario::avvia(*finestra, cartella);
        if (const auto& guasto = cartella.not_flushed()) {
            std::cerr << scenario::testo_non_scaricato(*guasto) << '\n';
        }
        return stato;
    } catch (const std::exception& failure) {
        finestra->guasto(scenario::testo_guasto(failure));
        return scenario::uscita::guasto;
    }
}
