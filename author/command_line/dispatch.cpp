#include "author/command_line/dispatch.h"

#include <algorithm>
#include <exception>
#include <ostream>

#include "author/command_line/command_line.h"
#include "author/command_line/commands.h"
#include "author/command_line/exit_status.h"
#include "author/version/tool_name.h"

namespace scenario::autore {

namespace {

// The status of a command whose output did not all reach its stream: a
// failure, said on the error stream while that can still be written.
int scritto(int stato_comando, std::ostream& uscita, std::ostream& errori) {
    uscita.flush();
    errori.flush();
    if (!uscita) {
        errori << nome_strumento << ": impossibile scrivere sull'uscita standard\n";
        errori.flush();
        return stato::fallito;
    }
    return errori ? stato_comando : stato::fallito;
}

}  // namespace

int esegui(std::span<const std::string> argomenti, std::ostream& uscita, std::ostream& errori) {
    const std::string prefisso = std::string(nome_strumento) + ": ";
    // Past "--" every argument is a file's name, even one that reads as -h.
    const auto fine_opzioni = std::find(argomenti.begin(), argomenti.end(), "--");
    const auto chiesto = [&argomenti, fine_opzioni](std::initializer_list<std::string_view> opzioni) {
        return std::any_of(argomenti.begin(), fine_opzioni, [opzioni](const std::string& a) {
            return std::find(opzioni.begin(), opzioni.end(), a) != opzioni.end();
        });
    };
    if (chiesto({"-h", "--help"})) {
        // After a command's name, that command's help alone.
        const Comando* comando = argomenti.empty() ? nullptr : comando_di_nome(argomenti.front());
        uscita << (comando != nullptr ? aiuto_comando(*comando) : aiuto());
        return scritto(stato::pulito, uscita, errori);
    }
    if (chiesto({"--version"})) {
        uscita << nome_strumento << ' ' << versione() << '\n';
        return scritto(stato::pulito, uscita, errori);
    }
    const Comando* comando = nullptr;
    try {
        if (argomenti.empty()) {
            throw ErroreUso("manca il comando");
        }
        comando = comando_di_nome(argomenti.front());
        if (comando == nullptr) {
            throw ErroreUso("comando sconosciuto \"" + argomenti.front() + "\"");
        }
        return scritto(comando->esegui(argomenti.subspan(1), uscita, errori), uscita, errori);
    } catch (const ErroreUso& errore) {
        errori << prefisso << errore.what() << '\n' << uso_breve(comando) << '\n';
    } catch (const ErroreFile& errore) {
        errori << prefisso << errore.what() << '\n';
    } catch (const std::exception& errore) {
        errori << prefisso << "errore interno: " << errore.what() << '\n';
    }
    return scritto(stato::fallito, uscita, errori);
}

}  // namespace scenario::autore
