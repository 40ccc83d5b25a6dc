/*
 * Parses a command's arguments into files and options, checks the names that compiled files take,
 * finds which compiled scenario a folder holds, and reads and writes the author's files whole.
 * separa builds an Argomenti that richiedi_file, identita_da and identita_nella_cartella then
 * query through ha and valore; the last two pass names through nome_valido and, when no option
 * picks a scenario, list the folder with scenari_nella_cartella. Reading goes through leggi_file
 * under limite_lettura. Writing goes through scrivi_file or scrivi_uscita, which hand a Produttore
 * to a platform::DiskFolder or a stream. Every refusal is an ErroreUso or ErroreFile carrying its
 * whole message.
 */
#include "author/command_line.h"

#include <algorithm>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "author/tool.h"
#include "author/spelling.h"
#include "platform/disk_folder.h"

namespace scenario::autore {

namespace fs = std::filesystem;

// Null when the option was not given; an option taken alone yields a pointer to an empty string,
// so presence and value stay distinct. The pointer stays valid as long as the Argomenti is neither
// changed nor destroyed.
const std::string* Argomenti::valore(std::string_view nome) const {
    const auto trovata = opzioni.find(nome);
    return trovata == opzioni.end() ? nullptr : &trovata->second;
}

// Walks the arguments once, left to right. An exact match in `ammesse` is an option; a value
// option also consumes the next argument whatever it looks like, so "-o --linea" gives -o the
// value "--linea". Anything else is a file, kept in order. A lone "-" is a file, since only text
// longer than one character that starts with '-' is taken for an unknown option.
Argomenti separa(std::span<const std::string> argomenti, std::string_view comando,
                 std::span<const Opzione> ammesse) {
    Argomenti separati;
    for (std::size_t i = 0; i < argomenti.size(); ++i) {
        const std::string& argomento = argomenti[i];
        // After "--" every argument is a file, even one that starts with "-".
        if (argomento == "--") {
            // Copies from the argument after "--" to the end, so a trailing "--" adds nothing and
            // "--" itself is never kept; the break stops any of them from being matched as an
            // option.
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
                // The closest allowed name that il_piu_vicino finds is added as a suggestion; an
                // empty result leaves the message without one.
                const std::string_view forse = il_piu_vicino(argomento, nomi);
                throw ErroreUso("opzione sconosciuta per " + std::string(comando) + ": " + argomento +
                                (forse.empty() ? "" : "; forse " + std::string(forse) + "?"));
            }
            separati.file.push_back(argomento);
            continue;
        }
        // A repeat is refused rather than overwritten, so the map holds at most one value per
        // option; files may repeat freely.
        if (separati.ha(argomento)) {
            throw ErroreUso("opzione ripetuta: " + argomento);
        }
        std::string valore;
        if (opzione->con_valore) {
            // The value must be a separate argument that follows; an option at the end of the list
            // has none.
            if (i + 1 >= argomenti.size()) {
                throw ErroreUso("manca il valore di " + argomento);
            }
            valore = argomenti[++i];
        }
        // An option without a value is stored with the empty string built above.
        separati.opzioni.emplace(argomento, std::move(valore));
    }
    return separati;
}

// Compares the number of files with the number of expected names. With {"FILE_LINEA",
// "FILE_TRENO"} and no file the message is "mancano FILE_LINEA e FILE_TRENO"; with one file only
// the names from that position on are listed, giving "manca FILE_TRENO". With three files the
// third is named as the excess. An empty `nomi` accepts no file at all.
void richiedi_file(const Argomenti& argomenti, std::initializer_list<std::string_view> nomi) {
    if (argomenti.file.size() < nomi.size()) {
        std::string mancanti;
        for (auto nome = nomi.begin() + static_cast<std::ptrdiff_t>(argomenti.file.size());
             nome != nomi.end(); ++nome) {
            mancanti += mancanti.empty() ? "" : " e ";
            mancanti += *nome;
        }
        // Singular or plural by how many names are missing; inside this branch the subtraction
        // cannot wrap.
        const bool uno = nomi.size() - argomenti.file.size() == 1;
        throw ErroreUso(std::string(uno ? "manca " : "mancano ") + mancanti);
    }
    if (argomenti.file.size() > nomi.size()) {
        throw ErroreUso("argomento in piu': \"" + argomenti.file[nomi.size()] + "\"");
    }
}

// Each check throws through `rifiuta`, so a later check only runs on a value that passed the
// earlier ones; a value that passes them all is returned unchanged.
std::string nome_valido(std::string_view opzione, const std::string& valore) {
    const auto rifiuta = [&](std::string_view perche) {
        throw ErroreUso("valore non valido per " + std::string(opzione) + ": \"" + valore +
                        "\": i file compilati prendono nome da questo valore, " +
                        std::string(perche));
    };
    if (valore.empty()) {
        rifiuta("che non puo' essere vuoto");
    }
    // Both '/' and '\' are refused on every platform, and the message quotes the first one found.
    if (const auto separatore = valore.find_first_of("/\\"); separatore != std::string::npos) {
        rifiuta("e \"" + valore.substr(separatore, 1) + "\" vi separerebbe una cartella");
    }
    if (valore.find('\0') != std::string::npos) {
        rifiuta("e il carattere nullo non puo' stare nel nome di un file");
    }
    return valore;
}

// Existence is tested before kind, so a missing path and a path that is not a folder get different
// messages.
void richiedi_cartella(const fs::path& cartella) {
    if (!fs::exists(cartella)) {
        throw ErroreFile("la cartella " + cartella.string() + " non esiste");
    }
    if (!fs::is_directory(cartella)) {
        throw ErroreFile(cartella.string() + " non e' una cartella");
    }
}

// Any entry ending in ".sim" with an '_' that is not its first character counts, whatever its
// kind. For "Roma_12.sim" the last '_' is at 4, so the line is "Roma" and the train is the 11 - 4
// - 5 = 2 characters after it, "12"; the 5 covers the '_' and ".sim". Since ".sim" holds no '_',
// that length cannot wrap. The error code turns a folder that cannot be read into an empty list.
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
    // Sorted by line, then train, so messages list the scenarios in the same order whatever order
    // the directory yields them in.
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

// Refuses a missing folder first, then returns at once if the cells file of `id` is present; only
// on a miss is the folder scanned to name what it holds instead.
void richiedi_scenario(const fs::path& cartella, const Identita& id) {
    richiedi_cartella(cartella);
    // With the error code, a status that cannot be read counts as absent and leads to the message
    // rather than an exception.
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
    // One other scenario is introduced by "; c'e' quello di", several by "; ci sono quelli di"
    // before the first and ", " before each of the rest.
    for (std::size_t i = 0; i < altri.size(); ++i) {
        const char* primo = altri.size() == 1 ? "; c'e' quello di " : "; ci sono quelli di ";
        messaggio += (i == 0 ? primo : ", ") + opzioni_di(altri[i]);
    }
    throw ErroreFile(messaggio);
}

// Starts from `predefinita` and overrides only the options given, each passed through nome_valido.
// The clash check then runs on the result, whichever source each of its two parts came from.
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

// Chooses in three steps: the options or the default scenario when its cells are present;
// otherwise the folder's only scenario; otherwise, with several, an ErroreUso listing them all. A
// folder with none, or one that cannot be read, yields the default identity, whose cells are then
// absent.
Identita identita_nella_cartella(const Argomenti& argomenti, const fs::path& cartella) {
    const Identita id = identita_da(argomenti);
    std::error_code errore;
    if (argomenti.ha("--linea") || argomenti.ha("--treno") ||
        fs::exists(cartella / nome_celle_compilate(id), errore)) {
        return id;
    }
    const std::vector<Identita> scenari = scenari_nella_cartella(cartella);
    if (scenari.size() == 1) {
        // Re-runs identita_da with the found scenario as the default; no option is given at this
        // point, so this only repeats the clash check on that scenario.
        return identita_da(argomenti, scenari.front());
    }
    if (scenari.size() > 1) {
        std::string messaggio = "nella cartella " + cartella.string() + " ci sono " +
                                std::to_string(scenari.size()) +
                                " scenari compilati: scegline uno con ";
        for (std::size_t i = 0; i < scenari.size(); ++i) {
            // The first choice has no separator, the last is joined with " o " and the others with
            // ", ": with three scenarios, "A, B o C".
            messaggio += (i == 0 ? "" : i + 1 == scenari.size() ? " o " : ", ") + opzioni_di(scenari[i]);
        }
        throw ErroreUso(messaggio);
    }
    return id;
}

namespace {

// A bare name such as "a.txt" has no parent, so the current folder "." is used.
platform::DiskFolder cartella_di(const fs::path& file) {
    return platform::DiskFolder(file.has_parent_path() ? file.parent_path() : fs::path("."));
}

// A content already whole, handed over at once.
platform::Folder::Produttore in_una_parte(std::string_view byte) {
    // The lambda keeps only the view, so the bytes must outlive the returned Produttore and every
    // call to it.
    return [byte](const platform::Folder::Parte& parte) { parte(byte); };
}

// Whole MiB, rounded down by the shift: 64 << 20 bytes prints "64 MiB".
std::string in_mib(std::uint64_t byte) {
    return std::to_string(byte >> 20) + " MiB";
}

}  // namespace

// The status is checked before reading, so a folder, device or pipe and an oversized file each get
// their own message; a path with no readable status skips both checks and is left to the read. The
// read is bounded by the same limit, and its FileError is rewrapped with the full path.
std::string leggi_file(const fs::path& file) {
    std::error_code errore;
    const fs::file_status stato = fs::status(file, errore);
    if (fs::exists(stato) && !fs::is_regular_file(stato)) {
        throw ErroreFile("impossibile leggere " + file.string() +
                         ": non e' un file regolare (una cartella, un dispositivo o una pipe)");
    }
    if (fs::is_regular_file(stato) && fs::file_size(file, errore) > limite_lettura) {
        throw ErroreFile("impossibile leggere " + file.string() + ": ha piu' di " +
                         in_mib(limite_lettura) + ", il massimo che lo strumento legge");
    }
    try {
        return cartella_di(file).read(file.filename().string(), limite_lettura);
    } catch (const platform::FileError& guasto) {
        throw ErroreFile("impossibile leggere " + file.string() + ": " + guasto.reason());
    }
}

// not_flushed() holds the failure of the last flush, if any; it is only a warning, because the
// files already carry their names.
void avvisa_se_non_scaricata(const platform::DiskFolder& cartella, std::ostream& errori) {
    if (const auto& guasto = cartella.not_flushed()) {
        errori << nome_strumento << ": avviso: file scritti al loro posto, ma impossibile scaricare "
               << "sul disco la cartella " << guasto->path() << ": " << guasto->reason()
               << "; un'interruzione di corrente potrebbe ancora perderli\n";
    }
}

// Works on the file's folder and bare name. The error message takes its path from the FileError
// itself. The flush warning comes only after a successful replacement, because a throw skips it.
void scrivi_file(const fs::path& file, const platform::Folder::Produttore& produce, std::ostream& errori) {
    platform::DiskFolder cartella = cartella_di(file);
    try {
        cartella.replace_parts(file.filename().string(), produce);
    } catch (const platform::FileError& guasto) {
        throw ErroreFile("impossibile scrivere " + guasto.path() + ": " + guasto.reason());
    }
    avvisa_se_non_scaricata(cartella, errori);
}

// Only a symbolic link whose target is a regular file is resolved, to its canonical path, so the
// target is replaced and the link kept. Any other name, including links to folders and links that
// lead nowhere, is returned as given.
fs::path file_dell_autore(const fs::path& file) {
    std::error_code errore;
    return fs::is_symlink(fs::symlink_status(file, errore)) && fs::is_regular_file(file, errore)
               ? fs::canonical(file, errore)
               : file;
}

void scrivi_file(const fs::path& file, std::string_view byte, std::ostream& errori) {
    scrivi_file(file, in_una_parte(byte), errori);
}

// A null `file` or "-" sends the output to `uscita`; any other name is resolved with
// file_dell_autore and replaced whole.
void scrivi_uscita(const std::string* file, std::ostream& uscita, std::ostream& errori,
                   const platform::Folder::Produttore& produce) {
    if (file != nullptr && *file != "-") {
        scrivi_file(file_dell_autore(*file), produce, errori);
        return;
    }
    // Thrown through `produce` to stop it: what it would make next could
    // not be written either.
    struct UscitaFallita {};
    // Only a catch-all inside `produce` could intercept this local type, so the first failed write
    // ends production and lands here.
    try {
        produce([&uscita](std::string_view parte) {
            if (!uscita.write(parte.data(), static_cast<std::streamsize>(parte.size()))) {
                throw UscitaFallita{};
            }
        });
    } catch (const UscitaFallita&) {
        // The stream stays failed; the command reports it.
    }
}

void scrivi_uscita(const std::string* file, std::ostream& uscita, std::ostream& errori,
                   std::string_view byte) {
    scrivi_uscita(file, uscita, errori, in_una_parte(byte));
}

// Compares files by identity, not by name, so a link or another spelling of a file that was read
// is refused. With the error code a comparison that fails, as for a file to write that does not
// exist yet, gives false and the write is allowed.
void rifiuta_se_letto(const fs::path& scritto, std::span<const fs::path> letti) {
    std::error_code errore;
    for (const fs::path& letto : letti) {
        if (fs::equivalent(scritto, letto, errore)) {
            throw ErroreFile(scritto.string() + " e' anche il file letto " + letto.string() +
                             ": scriverlo ne cancellerebbe il contenuto");
        }
    }
}

}  // namespace scenario::autore
