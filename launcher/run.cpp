/*
 * Carries out one run and turns each way it can end into a report in the window and an exit
 * status. avvia takes the scenario's identity, shows the window, then calls esegui_sequenza, which
 * writes the description files, then the crew documents held back and renamed together, then runs
 * the compiler and hands back its error code. A read failure code, a fatal error, descriptions
 * with no cells and any other exception each get their own report and status; a normal run gives
 * the window the full paths of its files.
 */
#include "launcher/run.h"

#include <exception>

#include "compiler/compiler.h"
#include "description/scenario_content.h"
#include "documents/slow_order.h"
#include "documents/train_sheet.h"

namespace scenario {

std::string testo_errore(std::string_view codice) {
    return " Errore n. " + std::string(codice);
}

std::string testo_guasto(const std::exception& failure) {
    // A FileError reports its operation, its path and its reason; any other exception gives only
    // its what() text.
    if (const auto* file = dynamic_cast<const platform::FileError*>(&failure)) {
        return "Impossibile completare l'operazione \"" + file->operation() + "\" sul file \"" +
               file->path() + "\": " + file->reason();
    }
    return std::string("Errore imprevisto: ") + failure.what();
}

std::string testo_non_scaricato(const platform::FileError& failure) {
    return "Avviso: i file sono al loro posto, ma l'operazione \"" + failure.operation() +
           "\" sulla cartella \"" + failure.path() + "\" non e' riuscita: " + failure.reason() +
           "; un'interruzione di corrente potrebbe ancora perderli";
}

int32_t esegui_sequenza(platform::Folder& cartella, const Identita& id) {
    dati_linea(cartella, id);
    dati_treno(cartella, id);
    // The crew documents are written in their order, then take their names
    // together, so that a failure leaves none of a new set beside the old.
    platform::HeldReplacements documenti(cartella);
    dati_note(documenti, id);
    dati_rallentamenti(documenti, id);
    dati_scheda(documenti, id);
    documenti.replace_held();
    Modello modello;
    modello.linea = id.linea;
    modello.treno = id.treno;
    // The compiler's result is read back from modello.codice_errore rather than returned by the
    // call.
    memorizza_percorso(modello, cartella, ConTracciato::si);
    return modello.codice_errore;
}

std::vector<std::string> file_lasciati(const Identita& id) {
    return {nome_note(id),           nome_rallentamenti(id),     nome_scheda_treno(id),
            nome_piano_compilato(id), nome_tabella_compilata(id), nome_celle_compilate(id)};
}

int avvia(Finestra& finestra, platform::Folder& cartella) {
    const Identita id = identita_scenario();
    finestra.mostra();
    try {
        // Only lettura_fallita ends the run here; any other code returned counts as a normal run.
        if (esegui_sequenza(cartella, id) == codice::lettura_fallita) {
            finestra.guasto("Descrizioni illeggibili: codice " +
                            std::to_string(codice::lettura_fallita) +
                            "; i file compilati non sono quelli dello scenario");
            return uscita::guasto;
        }
        std::vector<std::string> percorsi;
        // Paths keep file_lasciati's order: the three crew documents, then the three compiled
        // files.
        for (const std::string& nome : file_lasciati(id)) {
            percorsi.push_back(cartella.path_of(nome));
        }
        finestra.fatto(percorsi);
        return uscita::normale;
    } catch (const ErroreFatale& fatale) {
        finestra.errore(testo_errore(std::to_string(fatale.codice())));
        return uscita::errore_fatale;
    } catch (const SenzaCelle& vuoto) {
        finestra.guasto(vuoto.what());
        return uscita::senza_celle;
    } catch (const std::exception& failure) {
        finestra.guasto(testo_guasto(failure));
        return uscita::guasto;
    }
}

}  // namespace scenario
