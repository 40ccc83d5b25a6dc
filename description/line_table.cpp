/*
 * Turns a table of lines into file bytes, each line followed by CR LF, and writes them over a
 * whole folder file.
 */
#include "description/line_table.h"

namespace scenario {

std::string testo_righe(std::span<const std::string_view> righe) {
    std::string testo;
    for (std::string_view riga : righe) {
        // Entries after the marker are never written; a table without one is written whole.
        if (riga == fine_del_file) {
            break;
        }
        testo += riga;
        testo += "\r\n";
    }
    return testo;
}

std::string testo_righe(const std::vector<std::string>& righe) {
    std::vector<std::string_view> tabella(righe.begin(), righe.end());
    // A made line whose text equals the marker stops the text there.
    tabella.push_back(fine_del_file);
    return testo_righe(tabella);
}

void scrivi_righe(platform::Folder& cartella, std::string_view nome,
                  std::span<const std::string_view> righe) {
    cartella.replace(nome, testo_righe(righe));
}

}  // namespace scenario
