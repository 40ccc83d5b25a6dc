// Writes the tool's manual page and its bash completion, made from the table
// of commands, when the tool is built: manual_main MANUALE COMPLETAMENTO
// CARTELLA_DOCUMENTI.

#include <fstream>
#include <iostream>
#include <string>

#include "author/command_line/manual.h"

namespace {

bool scrivi(const char* percorso, const std::string& testo) {
    std::ofstream file(percorso, std::ios::binary);
    file << testo;
    file.close();
    if (!file) {
        std::cerr << "impossibile scrivere " << percorso << '\n';
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::cerr << "uso: manual_main MANUALE COMPLETAMENTO CARTELLA_DOCUMENTI\n";
        return 2;
    }
    const bool scritti = scrivi(argv[1], scenario::autore::pagina_manuale(argv[3])) &&
                         scrivi(argv[2], scenario::autore::completamento_bash());
    return scritti ? 0 : 1;
}
