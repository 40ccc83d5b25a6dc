#include "author/engine/formatting.h"

#include <algorithm>
#include <map>
#include <memory>
#include <tuple>
#include <utility>
#include <vector>

#include "author/engine/compilation.h"
#include "compiler/error_codes.h"
#include "description/file_names.h"

namespace scenario::autore {

namespace {

constexpr std::string_view fine_riga = "\r\n";
constexpr char spazio = ' ';

// One line of the text: its bytes without the line end, and whether it had
// one (the last line of a file may not).
struct Riga {
    std::string_view contenuto;
    bool terminata = false;
};

// The lines as the reader counts them: CR LF, a lone CR or a lone LF ends one.
std::vector<Riga> righe_di(std::string_view testo) {
    std::vector<Riga> righe;
    std::size_t inizio = 0;
    while (inizio < testo.size()) {
        const std::size_t fine = testo.find_first_of("\r\n", inizio);
        if (fine == std::string_view::npos) {
            righe.push_back({testo.substr(inizio), false});
            break;
        }
        righe.push_back({testo.substr(inizio, fine - inizio), true});
        const bool cr_lf = testo[fine] == '\r' && fine + 1 < testo.size() && testo[fine + 1] == '\n';
        inizio = fine + (cr_lf ? 2 : 1);
    }
    return righe;
}

std::string_view senza_spazi_prima(std::string_view testo) {
    const std::size_t primo = testo.find_first_not_of(spazio);
    return primo == std::string_view::npos ? std::string_view{} : testo.substr(primo);
}

std::string_view senza_spazi_dopo(std::string_view testo) {
    const std::size_t ultimo = testo.find_last_not_of(spazio);
    return ultimo == std::string_view::npos ? std::string_view{} : testo.substr(0, ultimo + 1);
}

std::vector<std::string_view> pezzi_tra_virgole(std::string_view contenuto) {
    std::vector<std::string_view> pezzi;
    std::size_t inizio = 0;
    for (std::size_t virgola = contenuto.find(','); virgola != std::string_view::npos;
         virgola = contenuto.find(',', inizio)) {
        pezzi.push_back(contenuto.substr(inizio, virgola - inizio));
        inizio = virgola + 1;
    }
    pezzi.push_back(contenuto.substr(inizio));
    return pezzi;
}

// Whether the piece of the line between two commas holds the field read
// there and nothing else but blanks the reader skips: those before it, and
// for a number those after it.
bool pezzo_del_campo(std::string_view pezzo, const CampoLetto& campo) {
    const std::string_view resto = senza_spazi_prima(pezzo);
    if (campo.larghezza == 0) {
        return resto == campo.byte;
    }
    return resto.starts_with(campo.byte) &&
           senza_spazi_prima(resto.substr(campo.byte.size())).empty();
}

std::string minuscole(std::string_view testo) {
    std::string uscita(testo);
    std::transform(uscita.begin(), uscita.end(), uscita.begin(), [](char c) {
        return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    });
    return uscita;
}

// A keyword line to lay out: its keyword, its values and the columns they go
// in, those of its keyword within its section.
struct RigaDaImpaginare {
    std::string_view chiave;
    std::vector<const CampoLetto*> valori;
    std::size_t colonne = 0;
};

std::string numero_riga(std::size_t indice) {
    return "riga " + std::to_string(indice + 1) + ": ";
}

}  // namespace

GenereDescrizione genere_descrizione(std::string_view nome, std::string_view testo) {
    if (nome.ends_with("_linea.txt")) {
        return GenereDescrizione::linea;
    }
    if (nome.ends_with("-.txt")) {
        return GenereDescrizione::treno;
    }
    return contiene(testo, "lunghezza percorso") ? GenereDescrizione::linea : GenereDescrizione::treno;
}

std::string compagna_di(GenereDescrizione genere) {
    if (genere == GenereDescrizione::linea) {
        return "[generale]\r\n[fine]\r\n";
    }
    return "[generale]\r\nlunghezza percorso, " + std::to_string(lunghezza_massima) + "\r\n[fine]\r\n";
}

Formattazione impagina(std::string_view testo, const TracciaLettura& traccia) {
    const std::vector<Riga> righe = righe_di(testo);
    // The fields read again from the trace, line by line, then looked at
    // through pointers that stay put once every line holds its own.
    std::vector<std::vector<CampoLetto>> letti(righe.size());
    for (std::size_t k = 0; k < traccia.size(); ++k) {
        const CampoLetto campo = traccia[k];
        const auto indice = static_cast<std::size_t>(campo.punto.riga - 1);
        if (indice < righe.size()) {
            letti[indice].push_back(campo);
        }
    }
    std::vector<std::vector<const CampoLetto*>> campi_per_riga(righe.size());
    for (std::size_t i = 0; i < righe.size(); ++i) {
        for (const CampoLetto& campo : letti[i]) {
            campi_per_riga[i].push_back(&campo);
        }
    }

    // The keyword lines, each with the columns of its keyword in its section.
    std::map<std::size_t, RigaDaImpaginare> da_impaginare;
    std::map<std::pair<std::string, std::string>, std::vector<std::size_t>> larghezze;
    std::map<std::size_t, std::pair<std::string, std::string>> gruppo_di;
    std::string sezione;
    for (std::size_t i = 0; i < righe.size(); ++i) {
        const std::string_view contenuto = righe[i].contenuto;
        const std::vector<const CampoLetto*>& campi = campi_per_riga[i];
        if (senza_spazi_prima(contenuto).starts_with('[')) {
            sezione = minuscole(senza_spazi_dopo(senza_spazi_prima(contenuto)));
        }
        if (campi.empty()) {
            continue;
        }
        if (campi.front()->ruolo == RuoloCampo::commento && contenuto.find(',') != std::string_view::npos) {
            return {std::string(testo), numero_riga(i) + "un commento con una virgola: quel che la segue e' "
                                        "letto come un campo a parte; toglila o scrivila altrove"};
        }
        if (campi.front()->ruolo == RuoloCampo::valore) {
            return {std::string(testo), numero_riga(i) + "comincia con un valore, \"" + std::string(campi.front()->byte) +
                                        "\", della parola chiave di una riga prima: a quella riga "
                                        "manca un valore"};
        }
        // A line of keyword fields alone (a title before "[generale]", read
        // and passed over) is kept as it is: only a value's neighbours matter.
        const bool con_valori = std::any_of(campi.begin() + 1, campi.end(),
                                            [](const CampoLetto* c) { return c->ruolo == RuoloCampo::valore; });
        for (std::size_t k = 1; con_valori && k < campi.size(); ++k) {
            if (campi[k]->ruolo != RuoloCampo::valore) {
                return {std::string(testo), numero_riga(i) + "il campo \"" + std::string(campi[k]->byte) +
                                            "\" e' letto come parola chiave: la riga ha un valore "
                                            "in piu'"};
            }
        }
        const std::vector<std::string_view> pezzi = pezzi_tra_virgole(contenuto);
        if (campi.front()->ruolo != RuoloCampo::chiave || pezzi.size() < 2 || pezzi.size() != campi.size()) {
            continue;
        }
        bool allineata = true;
        for (std::size_t k = 0; k < pezzi.size(); ++k) {
            allineata = allineata && pezzo_del_campo(pezzi[k], *campi[k]);
        }
        if (!allineata) {
            continue;
        }
        RigaDaImpaginare riga{senza_spazi_dopo(senza_spazi_prima(pezzi.front())), {campi.begin() + 1, campi.end()}};
        auto gruppo = std::make_pair(sezione, minuscole(riga.chiave));
        std::vector<std::size_t>& colonne = larghezze[gruppo];
        colonne.resize(std::max(colonne.size(), riga.valori.size()));
        for (std::size_t k = 0; k < riga.valori.size(); ++k) {
            if (riga.valori[k]->larghezza != 0) {
                colonne[k] = std::max(colonne[k], riga.valori[k]->byte.size());
            }
        }
        gruppo_di.emplace(i, std::move(gruppo));
        da_impaginare.emplace(i, std::move(riga));
    }

    std::string uscita;
    uscita.reserve(testo.size() + testo.size() / 4);
    for (std::size_t i = 0; i < righe.size(); ++i) {
        const auto trovata = da_impaginare.find(i);
        if (trovata == da_impaginare.end()) {
            uscita += righe[i].contenuto;
        } else {
            const RigaDaImpaginare& riga = trovata->second;
            const std::vector<std::size_t>& colonne = larghezze.at(gruppo_di.at(i));
            uscita += riga.chiave;
            for (std::size_t k = 0; k < riga.valori.size(); ++k) {
                const CampoLetto& valore = *riga.valori[k];
                const std::size_t larghezza = valore.larghezza == 0 ? 0 : colonne[k];
                uscita += ',';
                uscita.append(1 + larghezza - std::min(larghezza, valore.byte.size()), spazio);
                uscita += valore.byte;
            }
        }
        if (righe[i].terminata) {
            uscita += fine_riga;
        }
    }
    return {std::move(uscita), std::nullopt};
}

namespace {

// What a compilation gives that a layout must not change: the compiled
// files' bytes, each code with its position and cause (where in the text it
// was read changes with the layout, and is left out), and every field read.
struct Esito {
    std::vector<std::pair<std::string, std::string>> file;
    std::vector<std::tuple<int32_t, std::optional<int32_t>, CausaLettura>> codici;
    std::optional<int32_t> fatale;
    // Every field read: what it was read as, and its value or its text.
    std::vector<std::tuple<RuoloCampo, int32_t, int64_t, std::string>> campi;

    bool operator==(const Esito&) const = default;
};

struct Lettura {
    Esito esito;
    // The traces hold the bytes their fields point into: kept where they
    // were made, never moved.
    std::unique_ptr<TracceLettura> tracce = std::make_unique<TracceLettura>();
    const TracciaLettura& traccia() const { return linea ? tracce->linea : tracce->treno; }
    bool linea = true;
    std::optional<Segnalazione> errore;  // the first error of the file itself
};

Lettura leggi(std::string_view testo, GenereDescrizione genere) {
    const Identita id = identita_scenario();
    const std::string compagna = compagna_di(genere);
    const bool linea = genere == GenereDescrizione::linea;
    Lettura lettura;
    lettura.linea = linea;
    TracceLettura& tracce = *lettura.tracce;
    // The curve lines are read and measured, but the plan is not laid: it
    // follows from the fields read alone, which the proof compares one by one.
    const Compilazione compilazione =
        compila(linea ? testo : std::string_view(compagna), linea ? std::string_view(compagna) : testo, id,
                ConTracciato::si, nullptr, &tracce, ModoPiano::misurato);
    for (const std::string& nome : file_compilati(compilazione, id)) {
        lettura.esito.file.emplace_back(nome, compilazione.cartella.read(nome));
    }
    const std::string nome_file = linea ? nome_descrizione_linea(id) : nome_descrizione_treno(id);
    for (const Segnalazione& s : compilazione.modello.segnalazioni) {
        lettura.esito.codici.emplace_back(s.codice, s.posizione, s.causa);
        // Every error of the file stops its reading but a chainage reference
        // that is not a multiple, which is only recorded.
        if (s.file == nome_file && s.codice != codice::progressiva_non_multipla && !lettura.errore) {
            lettura.errore = s;
        }
    }
    lettura.esito.fatale = compilazione.fatale;
    const TracciaLettura& traccia = lettura.traccia();
    for (std::size_t k = 0; k < traccia.size(); ++k) {
        const CampoLetto campo = traccia[k];
        // A keyword field loses the blanks after it in the layout; they were
        // never part of a keyword.
        const std::string_view byte =
            campo.ruolo == RuoloCampo::valore ? std::string_view(campo.byte) : senza_spazi_dopo(campo.byte);
        lettura.esito.campi.emplace_back(campo.ruolo, campo.larghezza, campo.valore, std::string(byte));
    }
    return lettura;
}

// Where the reading of the text stopped on an error, if it did.
std::optional<std::string> lettura_fermata(const Lettura& lettura) {
    const TracciaLettura& traccia = lettura.traccia();
    if (traccia.oltre_la_fine()) {
        return "la lettura chiede un campo oltre la fine del file";
    }
    for (std::size_t k = 0; k < traccia.size(); ++k) {
        if (const CampoLetto campo = traccia[k]; campo.fuori_misura) {
            return numero_riga(static_cast<std::size_t>(campo.punto.riga - 1)) + "la lettura si ferma su \"" +
                   std::string(campo.byte) + "\", un numero fuori misura";
        }
    }
    if (const std::optional<Segnalazione>& errore = lettura.errore) {
        const std::string dove =
            errore->punto.riga > 0 ? numero_riga(static_cast<std::size_t>(errore->punto.riga - 1)) : std::string();
        return dove + "la lettura si ferma con l'errore " + std::to_string(errore->codice) +
               " (scenario-tool check lo spiega)";
    }
    return std::nullopt;
}

}  // namespace

Formattazione formatta(std::string_view testo, GenereDescrizione genere) {
    const Lettura prima = leggi(testo, genere);
    if (std::optional<std::string> fermata = lettura_fermata(prima)) {
        return {std::string(testo), std::move(fermata)};
    }
    Formattazione una = impagina(testo, prima.traccia());
    if (una.motivo || una.testo == testo) {
        return una;
    }
    const Lettura dopo = leggi(una.testo, genere);
    if (dopo.esito != prima.esito) {
        return {std::string(testo), "impaginata, compilerebbe in altro modo"};
    }
    if (impagina(una.testo, dopo.traccia()).testo != una.testo) {
        return {std::string(testo), "impaginata una seconda volta, cambierebbe ancora"};
    }
    return una;
}

}  // namespace scenario::autore
