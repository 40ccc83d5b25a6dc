#pragma once
// The author's files, read and written whole, for every front end that
// touches the disk: the commands, the language server and the viewer. A
// file that cannot be used is an ErroreFile, whose words say which and why.

#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/disk_folder.h"
#include "platform/folder.h"

namespace scenario::autore {

// A file that cannot be used: reported alone, nothing written.
class ErroreFile : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The most the tool reads of a file: far more than any description of the
// longest line the compiler takes (1000000 m: a curve at every metre would
// need some 30 MB) and than any compiled file (its plan is 20 MB).
inline constexpr std::uint64_t limite_lettura = std::uint64_t{64} << 20;

// The whole content of an author's file; ErroreFile if it cannot be read, is
// not a regular file (a device or a pipe would never end, or never begin) or
// holds more than `limite_lettura` bytes.
std::string leggi_file(const std::filesystem::path& file);

// Replaces a file whole with what `produce` makes, part by part; ErroreFile
// if it cannot be written, and the file is left as it was. What the name
// holds is treated by the one rule of every writer (platform/replacement.h):
// a file is replaced, a device written in place, anything else refused, a
// symbolic link among them. A folder that cannot be flushed once the file
// has its name is told on `errori`: the file is in place.
void scrivi_file(const std::filesystem::path& file, const platform::Folder::Produttore& produce,
                 std::ostream& errori);
void scrivi_file(const std::filesystem::path& file, std::string_view byte, std::ostream& errori);

// The warning of a folder whose new files are in place, but which could not
// be flushed to the disk after they took their names.
void avvisa_se_non_scaricata(const platform::DiskFolder& cartella, std::ostream& errori);

// The file an author names with -o: a symbolic link to a file stands for
// that file, which is replaced while the link stays. The names the tool
// gives its files in a folder are never read through a link: one there may
// lead anywhere, to a file the command has just read included.
std::filesystem::path file_dell_autore(const std::filesystem::path& file);

// What `produce` makes to the file of an -o option (through
// `file_dell_autore`), or to `uscita` without one or with "-". A stream that fails stops `produce` at that part, and is
// left failed for the caller to report.
void scrivi_uscita(const std::string* file, std::ostream& uscita, std::ostream& errori,
                   const platform::Folder::Produttore& produce);
void scrivi_uscita(const std::string* file, std::ostream& uscita, std::ostream& errori,
                   std::string_view byte);

// ErroreFile when the file to write is one of those read (the same file,
// under whatever name), before anything is written.
void rifiuta_se_letto(const std::filesystem::path& scritto,
                      std::span<const std::filesystem::path> letti);

}  // namespace scenario::autore
