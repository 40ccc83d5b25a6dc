/*
 * Reads and writes the author's files through a platform DiskFolder opened on the file's own
 * folder, turning each platform FileError into an ErroreFile that names the file and the reason.
 * Reading checks the file's status before anything is read, refusing what is not a regular file
 * and what exceeds limite_lettura. Writing hands a producer of parts to replace_parts, then warns
 * on the error stream when the folder could not be flushed. scrivi_uscita chooses between an -o
 * file and a stream, and rifiuta_se_letto keeps an output from landing on an input.
 */
#include "author/files/author_files.h"

#include <ostream>
#include <string>
#include <system_error>

#include "author/version/tool_name.h"

namespace scenario::autore {

namespace fs = std::filesystem;

namespace {

// A name without a folder, such as "out.txt", is taken in "." so that the folder and the bare file
// name can be handed to DiskFolder separately.
platform::DiskFolder cartella_di(const fs::path& file) {
    return platform::DiskFolder(file.has_parent_path() ? file.parent_path() : fs::path("."));
}

// A content already whole, handed over at once.
platform::Folder::Produttore in_una_parte(std::string_view byte) {
    // The view is captured, not the bytes: the caller's buffer must outlive the producer.
    return [byte](const platform::Folder::Parte& parte) { parte(byte); };
}

std::string in_mib(std::uint64_t byte) {
    // Whole mebibytes, rounded down: limite_lettura, 64 << 20 bytes, shows as "64 MiB".
    return std::to_string(byte >> 20) + " MiB";
}

}  // namespace

std::string leggi_file(const fs::path& file) {
    std::error_code errore;
    // The error is not checked: a status that cannot be taken is neither existing nor regular, so
    // both tests below pass and the read itself reports the failure.
    const fs::file_status stato = fs::status(file, errore);
    if (fs::exists(stato) && !fs::is_regular_file(stato)) {
        throw ErroreFile("impossibile leggere " + file.string() +
                         ": non e' un file regolare (una cartella, un dispositivo o una pipe)");
    }
    // The size is checked before anything is loaded, so an oversized file is refused without
    // reading it; the same limit also goes to read.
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

void avvisa_se_non_scaricata(const platform::DiskFolder& cartella, std::ostream& errori) {
    // The warning is written only when not_flushed holds a failure; the files are already in
    // place, so this is a warning and not an ErroreFile.
    if (const auto& guasto = cartella.not_flushed()) {
        errori << nome_strumento << ": avviso: file scritti al loro posto, ma impossibile scaricare "
               << "sul disco la cartella " << guasto->path() << ": " << guasto->reason()
               << "; un'interruzione di corrente potrebbe ancora perderli\n";
    }
}

void scrivi_file(const fs::path& file, const platform::Folder::Produttore& produce, std::ostream& errori) {
    platform::DiskFolder cartella = cartella_di(file);
    try {
        // The file is replaced by its bare name within its folder; the error message carries the
        // path the platform reports.
        cartella.replace_parts(file.filename().string(), produce);
    } catch (const platform::FileError& guasto) {
        throw ErroreFile("impossibile scrivere " + guasto.path() + ": " + guasto.reason());
    }
    // Reached only after a successful replacement: a thrown ErroreFile skips the flush warning.
    avvisa_se_non_scaricata(cartella, errori);
}

fs::path file_dell_autore(const fs::path& file) {
    std::error_code errore;
    // Only a symbolic link whose target is a regular file is resolved, to its canonical path, so
    // the target is replaced and the link is kept; a plain file, a dangling link or a link to a
    // folder keep the name as given.
    return fs::is_symlink(fs::symlink_status(file, errore)) && fs::is_regular_file(file, errore)
               ? fs::canonical(file, errore)
               : file;
}

void scrivi_file(const fs::path& file, std::string_view byte, std::ostream& errori) {
    scrivi_file(file, in_una_parte(byte), errori);
}

void scrivi_uscita(const std::string* file, std::ostream& uscita, std::ostream& errori,
                   const platform::Folder::Produttore& produce) {
    // A null pointer and "-" both mean the stream.
    if (file != nullptr && *file != "-") {
        scrivi_file(file_dell_autore(*file), produce, errori);
        return;
    }
    // Thrown through `produce` to stop it: what it would make next could
    // not be written either.
    struct UscitaFallita {};
    try {
        produce([&uscita](std::string_view parte) {
            // Each part goes straight to the stream; the first failed write throws out of produce,
            // so no later part is made.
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

void rifiuta_se_letto(const fs::path& scritto, std::span<const fs::path> letti) {
    std::error_code errore;
    for (const fs::path& letto : letti) {
        // The error is not checked: a file that does not exist yet is equivalent to nothing, so a
        // new output passes.
        if (fs::equivalent(scritto, letto, errore)) {
            throw ErroreFile(scritto.string() + " e' anche il file letto " + letto.string() +
                             ": scriverlo ne cancellerebbe il contenuto");
        }
    }
}

}  // namespace scenario::autore
