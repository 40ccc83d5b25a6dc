/*
 * Parses a command's arguments into files and options and checks the names that compiled files
 * take and the scenario a folder holds, turning each refusal into an ErroreUso or ErroreFile with
 * its whole message. separa fills an Argomenti that richiedi_file, identita_da and
 * identita_nella_cartella then query through ha and valore. Names from --linea and --treno pass
 * through nome_valido, whose messages show control characters as \xNN via visibile. When no option
 * picks a scenario, scenari_nella_cartella lists the folder's tables to choose from or to name.
 * applica_avviso hands a -W option to SceltaAvvisi and suggests the closest warning name when it
 * is refused.
 */
#include "author/command_line/command_line.h"

#include <algorithm>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "author/engine/spelling.h"
#include "author/engine/warnings.h"
#include "platform/disk_folder.h"

namespace scenario::autore {

namespace fs = std::filesystem;

// Null when the option is absent; an option taken alone yields a pointer to an empty string.
const std::string* Argomenti::valore(std::string_view nome) const {
    const auto trovata = opzioni.find(nome);
    return trovata == opzioni.end() ? nullptr : &trovata->second;
}

// Options are matched exactly against `ammesse`; a value option takes the next argument whatever
// it is, so "-o --linea" sets -o to "--linea". A lone "-" is a file, since only longer text
// starting with '-' counts as an unknown option, which is refused with the closest allowed name
// when one is found.
Argomenti separa(std::span<const std::string> argomenti, std::string_view comando,
                 std::span<const Opzione> ammesse) {
    Argomenti separati;
    for (std::size_t i = 0; i < argomenti.size(); ++i) {
        const std::string& argomento = argomenti[i];
        // After "--" every argument is a file, even one that starts with "-".
        if (argomento == "--") {
            separati.file.insert(separati.file.end(), argomenti.begin() + static_cast<std::ptrdiff_t>(i) + 1,
                                 argomenti.end());
            break;
        }
        const auto opzione = std::find_if(ammesse.begin(), ammesse.end(),
                                          [&](const Opzione& o) { return o.nome == argomento; });
        if (opzione == ammesse.end()) {
            if (argomento.size() > 1 && argomento.front() == '-') {
                std::vector<std::string_view> nomi;
                for (const Opzione& o : ammesse) {
                    nomi.push_back(o.nome);
                }
                const std::string_view forse = il_piu_vicino(argomento, nomi);
                throw ErroreUso("opzione sconosciuta per " + std::string(comando) + ": " + argomento +
                                (forse.empty() ? "" : "; forse " + std::string(forse) + "?"));
            }
            separati.file.push_back(argomento);
            continue;
        }
        // Refusing repeats keeps one value per option in the map; files may repeat.
        if (separati.ha(argomento)) {
            throw ErroreUso("opzione ripetuta: " + argomento);
        }
        std::string valore;
        if (opzione->con_valore) {
            if (i + 1 >= argomenti.size()) {
                throw ErroreUso("manca il valore di " + argomento);
            }
            valore = argomenti[++i];
        }
        separati.opzioni.emplace(argomento, std::move(valore));
    }
    return separati;
}

// Missing names are listed from the first unfilled position: with {"FILE_LINEA", "FILE_TRENO"} and
// one file the message is "manca FILE_TRENO". An excess names the first extra argument.
void richiedi_file(const Argomenti& argomenti, std::initializer_list<std::string_view> nomi) {
    if (argomenti.file.size() < nomi.size()) {
        std::string mancanti;
        for (auto nome = nomi.begin() + static_cast<std::ptrdiff_t>(argomenti.file.size());
             nome != nomi.end(); ++nome) {
            mancanti += mancanti.empty() ? "" : " e ";
            mancanti += *nome;
        }
        const bool uno = nomi.size() - argomenti.file.size() == 1;
        throw ErroreUso(std::string(uno ? "manca " : "mancano ") + mancanti);
    }
    if (argomenti.file.size() > nomi.size()) {
        throw ErroreUso("argomento in piu': \"" + argomenti.file[nomi.size()] + "\"");
    }
    // An empty name would be taken for the current folder.
    for (std::size_t i = 0; i < argomenti.file.size(); ++i) {
        if (argomenti.file[i].empty()) {
            throw ErroreUso(std::string(nomi.begin()[i]) + " e' vuoto: \"\" non e' il nome di un file");
        }
    }
}

namespace {

// ASCII control codes, below 0x20 and DEL; bytes of 0x80 and above, as in UTF-8 letters, pass.
bool di_controllo(char c) {
    const auto codice = static_cast<unsigned char>(c);
    return codice < 0x20 || codice == 0x7F;
}

// The value as a message can show it on its line: a control character
// as \xNN.
std::string visibile(std::string_view valore) {
    constexpr std::string_view cifre = "0123456789ABCDEF";
    std::string uscita;
    for (const char c : valore) {
        if (di_controllo(c)) {
            const auto codice = static_cast<unsigned char>(c);
            uscita += "\\x";
            uscita += cifre[codice >> 4];
            uscita += cifre[codice & 0xF];
        } else {
            uscita += c;
        }
    }
    return uscita;
}

}  // namespace

// The checks run in order and each one throws, so the space check can read front() and back() only
// because an empty value was refused first. The value is shown through visibile, so a control
// character in it cannot break the message's line.
std::string nome_valido(std::string_view opzione, const std::string& valore) {
    const auto rifiuta = [&](std::string_view perche) {
        throw ErroreUso("valore non valido per " + std::string(opzione) + ": \"" + visibile(valore) +
                        "\": i file compilati prendono nome da questo valore, " +
                        std::string(perche));
    };
    if (valore.empty()) {
        rifiuta("che non puo' essere vuoto");
    }
    if (const auto separatore = valore.find_first_of("/\\"); separatore != std::string::npos) {
        rifiuta("e \"" + valore.substr(separatore, 1) + "\" vi separerebbe una cartella");
    }
    // Covers the null character along with every other control byte; the reason shows the first
    // one found as \xNN.
    if (const auto controllo = std::find_if(valore.begin(), valore.end(), di_controllo);
        controllo != valore.end()) {
        rifiuta("e il carattere di controllo " + visibile(std::string(1, *controllo)) +
                " non puo' stare nel nome di un file");
    }
    // A name the author would not see in a listing, nor type back.
    if (valore.front() == ' ' || valore.back() == ' ') {
        rifiuta("che non puo' cominciare ne' finire con uno spazio");
    }
    return valore;
}

void richiedi_cartella(const fs::path& cartella) {
    if (!fs::exists(cartella)) {
        throw ErroreFile("la cartella " + cartella.string() + " non esiste");
    }
    if (!fs::is_directory(cartella)) {
        throw ErroreFile(cartella.string() + " non e' una cartella");
    }
}

// For "Roma_12.sim" the last '_' is at 4: the line is "Roma" and the train is the 11 - 4 - 5 = 2
// characters after it, "12", the 5 being the '_' plus ".sim". A folder that cannot be read gives
// an empty list.
std::vector<Identita> scenari_nella_cartella(const fs::path& cartella) {
    // Each compiled scenario has its table, NOME_NUMERO.sim; the train's
    // number is taken as what follows the last "_".
    std::vector<Identita> scenari;
    std::error_code errore;
    for (const auto& voce : fs::directory_iterator(cartella, errore)) {
        const std::string nome = voce.path().filename().string();
        const std::size_t separatore = nome.rfind('_');
        if (nome.ends_with(".sim") && separatore != std::string::npos && separatore > 0) {
            scenari.push_back({nome.substr(0, separatore),
                               nome.substr(separatore + 1, nome.size() - separatore - 5)});
        }
    }
    // Line, then train, so messages list the scenarios in the same order whatever order the
    // directory yields.
    std::sort(scenari.begin(), scenari.end(), [](const Identita& a, const Identita& b) {
        return std::tie(a.linea, a.treno) < std::tie(b.linea, b.treno);
    });
    return scenari;
}

namespace {

// The options that name a scenario of the folder, for a message.
std::string opzioni_di(const Identita& id) {
    return "--linea \"" + id.linea + "\" --treno \"" + id.treno + "\"";
}

}  // namespace

void richiedi_scenario(const fs::path& cartella, const Identita& id) {
    richiedi_cartella(cartella);
    std::error_code errore;
    if (fs::exists(cartella / nome_celle_compilate(id), errore)) {
        return;
    }
    const std::vector<Identita> altri = scenari_nella_cartella(cartella);
    std::string messaggio = "nella cartella " + cartella.string() + " non c'e' lo scenario compilato della linea \"" +
                            id.linea + "\" e del treno \"" + id.treno + "\" (manca " +
                            nome_celle_compilate(id) + ")";
    if (altri.empty()) {
        messaggio += "; nessun altro scenario compilato vi si trova (NOME_NUMERO.sim)";
    }
    for (std::size_t i = 0; i < altri.size(); ++i) {
        const char* primo = altri.size() == 1 ? "; c'e' quello di " : "; ci sono quelli di ";
        messaggio += (i == 0 ? primo : ", ") + opzioni_di(altri[i]);
    }
    throw ErroreFile(messaggio);
}

Identita identita_da(const Argomenti& argomenti, const Identita& predefinita) {
    Identita id = predefinita;
    if (const std::string* linea = argomenti.valore("--linea")) {
        id.linea = nome_valido("--linea", *linea);
    }
    if (const std::string* treno = argomenti.valore("--treno")) {
        id.treno = nome_valido("--treno", *treno);
    }
    // With the train named "linea" the cells would take the line plan's name.
    if (nome_celle_compilate(id) == nome_piano_compilato(id)) {
        throw ErroreUso("il treno \"" + id.treno +
                        "\" darebbe alle celle il nome del file del tracciato");
    }
    return id;
}

// With neither option and no cells for the default scenario, the folder's only scenario is taken;
// with none, the default is returned with its cells absent.
Identita identita_nella_cartella(const Argomenti& argomenti, const fs::path& cartella) {
    const Identita id = identita_da(argomenti);
    std::error_code errore;
    if (argomenti.ha("--linea") || argomenti.ha("--treno") ||
        fs::exists(cartella / nome_celle_compilate(id), errore)) {
        return id;
    }
    const std::vector<Identita> scenari = scenari_nella_cartella(cartella);
    if (scenari.size() == 1) {
        return identita_da(argomenti, scenari.front());
    }
    if (scenari.size() > 1) {
        std::string messaggio = "nella cartella " + cartella.string() + " ci sono " +
                                std::to_string(scenari.size()) +
                                " scenari compilati: scegline uno con ";
        for (std::size_t i = 0; i < scenari.size(); ++i) {
            // The separators give "A, B o C" for three scenarios.
            messaggio += (i == 0 ? "" : i + 1 == scenari.size() ? " o " : ", ") + opzioni_di(scenari[i]);
        }
        throw ErroreUso(messaggio);
    }
    return id;
}

// An option that SceltaAvvisi::applica accepts ends here. Otherwise the prefix is stripped to
// compare with the bare names in `avvisi`: "-Wno-" loses five characters and anything else its
// first two, so both "-Wno-curva" and "-Wcurva" give "curva". A suggestion is rebuilt with the
// prefix the author typed.
void applica_avviso(SceltaAvvisi& scelta, const std::string& opzione) {
    if (scelta.applica(opzione)) {
        return;
    }
    std::string messaggio = "avviso sconosciuto \"" + opzione + "\"";
    const bool spegne = opzione.starts_with("-Wno-");
    const std::string_view nome = std::string_view(opzione).substr(spegne ? 5 : 2);
    std::vector<std::string_view> nomi;
    for (const VoceAvviso& voce : avvisi) {
        nomi.push_back(voce.nome);
    }
    if (const std::string_view forse = il_piu_vicino(nome, nomi); !forse.empty()) {
        messaggio += "; forse " + std::string(spegne ? "-Wno-" : "-W") + std::string(forse) + "?";
    }
    throw ErroreUso(messaggio);
}

}  // namespace scenario::autore
