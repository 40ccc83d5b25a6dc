#include "author/command_line/fixes.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <ostream>

#include "author/command_line/command_line.h"
#include "author/command_line/exit_status.h"
#include "author/engine/formatting.h"
#include "author/lsp/lsp_text.h"

namespace scenario::autore {

namespace {

namespace fs = std::filesystem;

// The byte a point of the text stands for, up to the end of its line (an
// insertion may go there); none for a point outside the text.
std::optional<std::size_t> byte_di(const std::vector<lsp::Riga>& righe, PuntoTesto punto) {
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
        if (inizio && fine && *fine >= *inizio && testo.substr(*inizio, *fine - *inizio) == c.prima) {
            poste.push_back({*inizio, *fine, &c});
        } else {
            ++uscita.scartate;
        }
    }
    std::stable_sort(poste.begin(), poste.end(),
                     [](const Posta& a, const Posta& b) { return a.inizio < b.inizio; });
    // In file order, each fix after the end of the one kept before it; two
    // insertions at one point would leave their order in doubt.
    std::vector<Posta> tenute;
    for (const Posta& p : poste) {
        if (!tenute.empty() && (p.inizio < tenute.back().fine ||
                                (p.inizio == tenute.back().inizio && p.inizio == p.fine))) {
            ++uscita.scartate;
            continue;
        }
        tenute.push_back(p);
    }
    uscita.testo = testo;
    for (auto p = tenute.rbegin(); p != tenute.rend(); ++p) {
        uscita.testo.replace(p->inizio, p->fine - p->inizio, p->correzione->testo);
    }
    for (const Posta& p : tenute) {
        uscita.applicate.push_back(*p.correzione);
    }
    return uscita;
}

namespace {

// One description named on the command line, with the fixes of its warnings.
struct DaCorreggere {
    std::string nome;  // as the author gave it
    std::string testo;
    GenereDescrizione genere;
    std::optional<std::vector<Correzione>> correzioni;  // once compiled
};

// Whether two files are the line and a train of one pair: in one folder, by
// the names the program gives a pair.
bool della_coppia(const DaCorreggere& linea, const DaCorreggere& treno) {
    const fs::path l(linea.nome);
    const fs::path t(treno.nome);
    return l.parent_path() == t.parent_path() &&
           identita_dai_nomi(l.filename().string(), t.filename().string()).has_value();
}

// Compiles a line with a train, either of them possibly the companion that
// stands for none, and keeps the fixes of the descriptions named.
void compila_coppia(DaCorreggere* linea, DaCorreggere* treno, const SceltaAvvisi& scelta, ConTracciato con_tracciato) {
    const std::string linea_compagna = compagna_di(GenereDescrizione::treno);
    const std::string treno_compagno = compagna_di(GenereDescrizione::linea);
    const std::string nome_linea = linea != nullptr ? linea->nome : nome_descrizione_linea(identita_scenario());
    const std::string nome_treno = treno != nullptr ? treno->nome : nome_descrizione_treno(identita_scenario());
    CoppiaDescrizioni coppia{linea != nullptr ? std::string_view(linea->testo) : linea_compagna, nome_linea,
                             treno != nullptr ? std::string_view(treno->testo) : treno_compagno, nome_treno,
                             identita_scenario(), con_tracciato, scelta};
    coppia.modo_piano = ModoPiano::misurato;
    const Diagnostiche diagnostiche = diagnostica(coppia);
    for (DaCorreggere* descrizione : {linea, treno}) {
        if (descrizione == nullptr || descrizione->correzioni) {
            continue;
        }
        descrizione->correzioni.emplace();
        for (const Diagnostica& d : diagnostiche.elenco) {
            if (d.file == descrizione->nome) {
                descrizione->correzioni->insert(descrizione->correzioni->end(), d.correzioni.begin(),
                                                d.correzioni.end());
            }
        }
    }
}

}  // namespace

int esegui_correggi(std::span<const std::string> argomenti, std::ostream& uscita, std::ostream& errori) {
    std::vector<std::string> altri;
    SceltaAvvisi scelta;
    bool solo_file = false;
    for (const std::string& argomento : argomenti) {
        solo_file = solo_file || argomento == "--";
        if (!solo_file && argomento.starts_with("-W")) {
            applica_avviso(scelta, argomento);
        } else {
            altri.push_back(argomento);
        }
    }
    static constexpr Opzione opzioni[] = {{"--senza-tracciato", false}};
    const Argomenti separati = separa(altri, "correggi", opzioni);
    if (separati.file.empty()) {
        throw ErroreUso("manca FILE");
    }
    std::vector<DaCorreggere> descrizioni;
    for (const std::string& nome : separati.file) {
        if (nome.empty()) {
            throw ErroreUso("FILE e' vuoto: \"\" non e' il nome di un file");
        }
        for (const DaCorreggere& prima : descrizioni) {
            std::error_code errore;
            if (fs::equivalent(prima.nome, nome, errore)) {
                throw ErroreFile(prima.nome + " e " + nome +
                                 " sono lo stesso file: le sue correzioni sarebbero applicate due volte");
            }
        }
        std::string testo = leggi_file(nome);
        const GenereDescrizione genere = genere_descrizione(fs::path(nome).filename().string(), testo);
        descrizioni.push_back({nome, std::move(testo), genere, std::nullopt});
    }
    const auto di_genere = [&descrizioni](GenereDescrizione genere) {
        std::vector<DaCorreggere*> scelte;
        for (DaCorreggere& d : descrizioni) {
            if (d.genere == genere) {
                scelte.push_back(&d);
            }
        }
        return scelte;
    };
    const std::vector<DaCorreggere*> linee = di_genere(GenereDescrizione::linea);
    const std::vector<DaCorreggere*> treni = di_genere(GenereDescrizione::treno);
    const ConTracciato con_tracciato = separati.ha("--senza-tracciato") ? ConTracciato::no : ConTracciato::si;
    // Pairs by their names first; a line and a train that are the only two
    // named form a pair whatever their names; any other is read with the
    // companion that stands for the description it lacks.
    for (DaCorreggere* treno : treni) {
        for (DaCorreggere* linea : linee) {
            if (della_coppia(*linea, *treno)) {
                compila_coppia(linea, treno, scelta, con_tracciato);
            }
        }
    }
    if (linee.size() == 1 && treni.size() == 1 && !linee[0]->correzioni) {
        compila_coppia(linee[0], treni[0], scelta, con_tracciato);
    }
    for (DaCorreggere& d : descrizioni) {
        if (!d.correzioni) {
            const bool linea = d.genere == GenereDescrizione::linea;
            compila_coppia(linea ? &d : nullptr, linea ? nullptr : &d, scelta, con_tracciato);
        }
    }
    for (const DaCorreggere& d : descrizioni) {
        const TestoCorretto corretto = applica(d.testo, *d.correzioni);
        if (corretto.applicate.empty()) {
            uscita << d.nome << ": nessuna correzione\n";
            continue;
        }
        scrivi_file(d.nome, corretto.testo, errori);
        const Diagnostica applicate{d.nome, 0, 0, Gravita::avviso, {}, {}, corretto.applicate};
        uscita << in_righe_correzioni(applicate) << d.nome << ": " << corretto.applicate.size()
               << (corretto.applicate.size() == 1 ? " correzione applicata" : " correzioni applicate") << '\n';
    }
    return stato::pulito;
}

}  // namespace scenario::autore
