/*
 * Applies the fixes that diagnostics carry to a description's text, and runs the "correggi"
 * command, which compiles a line and train pair and writes each description back with its own
 * fixes. applica maps each fix's line and column points to byte offsets, keeps only fixes whose
 * text still matches, orders them and drops those that overlap, then replaces from the end of the
 * text backwards. esegui_correggi gathers the -W options, reads both files, diagnoses the pair
 * once, and applies to each file only the fixes of the diagnostics that name it.
 */
#include "author/fixes.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <ostream>

#include "author/command_line.h"
#include "author/lsp_text.h"
#include "author/tool.h"

namespace scenario::autore {

namespace {

namespace fs = std::filesystem;

// The byte a point of the text stands for, up to the end of its line (an
// insertion may go there); none for a point outside the text.
std::optional<std::size_t> byte_di(const std::vector<lsp::Riga>& righe, PuntoTesto punto) {
    // Lines and columns count from 1. Column lunghezza + 1 is the point just past the line's last
    // byte: on a line starting at byte 10 with length 5, column 6 gives byte 15 and column 7 gives
    // none.
    if (punto.riga < 1 || static_cast<std::size_t>(punto.riga) > righe.size() || punto.colonna < 1) {
        return std::nullopt;
    }
    const lsp::Riga& riga = righe[static_cast<std::size_t>(punto.riga - 1)];
    const auto colonna = static_cast<std::size_t>(punto.colonna - 1);
    if (colonna > riga.lunghezza) {
        return std::nullopt;
    }
    return riga.inizio + colonna;
}

}  // namespace

TestoCorretto applica(std::string_view testo, std::span<const Correzione> correzioni) {
    struct Posta {
        std::size_t inizio;
        std::size_t fine;
        const Correzione* correzione;
    };
    const std::vector<lsp::Riga> righe = lsp::righe_di(testo);
    std::vector<Posta> poste;
    TestoCorretto uscita;
    for (const Correzione& c : correzioni) {
        const auto inizio = byte_di(righe, c.inizio);
        const auto fine = byte_di(righe, c.fine);
        // A fix is kept only when both points fall in the text, it does not run backwards, and the
        // bytes between them are still c.prima; any other fix is counted as discarded.
        if (inizio && fine && *fine >= *inizio && testo.substr(*inizio, *fine - *inizio) == c.prima) {
            poste.push_back({*inizio, *fine, &c});
        } else {
            ++uscita.scartate;
        }
    }
    // The sort is stable, so fixes with the same start keep the order they were given in, and the
    // first of them is the one kept.
    std::stable_sort(poste.begin(), poste.end(),
                     [](const Posta& a, const Posta& b) { return a.inizio < b.inizio; });
    // In file order, each fix after the end of the one kept before it; two
    // insertions at one point would leave their order in doubt.
    std::vector<Posta> tenute;
    for (const Posta& p : poste) {
        // A fix may start exactly where the kept one ends. It is discarded when it starts inside
        // that one, or when it is an insertion at the kept one's start: with [4,4) kept, another
        // [4,4) is dropped, while [4,6) is kept.
        if (!tenute.empty() && (p.inizio < tenute.back().fine ||
                                (p.inizio == tenute.back().inizio && p.inizio == p.fine))) {
            ++uscita.scartate;
            continue;
        }
        tenute.push_back(p);
    }
    uscita.testo = testo;
    // Each replacement changes the text only from its own start on, so working from the last fix
    // back leaves the offsets of the earlier ones valid.
    for (auto p = tenute.rbegin(); p != tenute.rend(); ++p) {
        uscita.testo.replace(p->inizio, p->fine - p->inizio, p->correzione->testo);
    }
    for (const Posta& p : tenute) {
        uscita.applicate.push_back(*p.correzione);
    }
    return uscita;
}

int esegui_correggi(std::span<const std::string> argomenti, std::ostream& uscita, std::ostream& errori) {
    std::vector<std::string> altri;
    SceltaAvvisi scelta;
    bool solo_file = false;
    for (const std::string& argomento : argomenti) {
        // From "--" on, every argument, "--" included, goes on to separa, even one that starts
        // with -W.
        solo_file = solo_file || argomento == "--";
        if (!solo_file && argomento.starts_with("-W")) {
            applica_avviso(scelta, argomento);
        } else {
            altri.push_back(argomento);
        }
    }
    static constexpr Opzione opzioni[] = {{"--senza-tracciato", false}};
    const Argomenti separati = separa(altri, "correggi", opzioni);
    richiedi_file(separati, {"FILE_LINEA", "FILE_TRENO"});
    const fs::path linea = separati.file[0];
    const fs::path treno = separati.file[1];
    std::error_code errore;
    // The error is not checked: when either file is missing the two are not equivalent, and
    // leggi_file reports it.
    if (fs::equivalent(linea, treno, errore)) {
        throw ErroreFile(linea.string() + " e " + treno.string() +
                         " sono lo stesso file: le correzioni dell'una descrizione cambierebbero "
                         "l'altra");
    }
    const std::string testo_linea = leggi_file(linea);
    const std::string testo_treno = leggi_file(treno);
    CoppiaDescrizioni coppia{testo_linea, separati.file[0], testo_treno, separati.file[1],
                             identita_scenario(), separati.ha("--senza-tracciato") ? 0 : 1, scelta};
    coppia.modo_piano = ModoPiano::misurato;
    const Diagnostiche diagnostiche = diagnostica(coppia);
    // Fixes are matched by the names given on the command line, the same names the pair was
    // diagnosed under.
    for (const auto& [file, testo] : {std::pair{&separati.file[0], &testo_linea},
                                      std::pair{&separati.file[1], &testo_treno}}) {
        std::vector<Correzione> correzioni;
        for (const Diagnostica& d : diagnostiche.elenco) {
            if (d.file == *file) {
                correzioni.insert(correzioni.end(), d.correzioni.begin(), d.correzioni.end());
            }
        }
        const TestoCorretto corretto = applica(*testo, correzioni);
        // A file with no fix applied is left unwritten and only reported.
        if (corretto.applicate.empty()) {
            uscita << *file << ": nessuna correzione\n";
            continue;
        }
        scrivi_file(*file, corretto.testo, errori);
        // A diagnostic of no line, made only to list the applied fixes through
        // in_righe_correzioni.
        const Diagnostica applicate{*file, 0, 0, Gravita::avviso, {}, {}, corretto.applicate};
        uscita << in_righe_correzioni(applicate) << *file << ": "
               << corretto.applicate.size()
               << (corretto.applicate.size() == 1 ? " correzione applicata" : " correzioni applicate")
               << '\n';
    }
    return stato::pulito;
}

}  // namespace scenario::autore
