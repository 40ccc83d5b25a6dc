// The manual page made from the table of commands: it holds every word of
// the help, in order, and no line of text that roff would take for one of
// its requests.

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "author/command_line/commands.h"
#include "author/command_line/manual.h"

namespace scenario::autore {
namespace {

// Words as a reader meets them: every run of blanks one space.
std::string parole(std::string_view testo) {
    std::string risultato;
    for (const char c : testo) {
        const bool spazio = c == ' ' || c == '\n';
        if (spazio && (risultato.empty() || risultato.back() == ' ')) {
            continue;
        }
        risultato += spazio ? ' ' : c;
    }
    return risultato;
}

// The page's text without its requests and with roff's escapes read back.
std::string testo_della_pagina(const std::string& pagina) {
    std::istringstream righe(pagina);
    std::string testo;
    for (std::string riga; std::getline(righe, riga);) {
        if (riga.starts_with('.')) {
            continue;
        }
        for (std::size_t i = 0; i < riga.size(); ++i) {
            if (riga.compare(i, 2, "\\-") == 0) {
                testo += '-';
                ++i;
            } else if (riga.compare(i, 2, "\\e") == 0) {
                testo += '\\';
                ++i;
            } else if (riga.compare(i, 2, "\\&") == 0) {
                ++i;
            } else {
                testo += riga[i];
            }
        }
        testo += '\n';
    }
    return parole(testo);
}

TEST(Manuale, ThePageHoldsTheWholeHelp) {
    const std::string pagina = pagina_manuale("/usr/share/doc/pacchetto");
    const std::string testo = testo_della_pagina(pagina);
    const ParteAiuto parti = parti_aiuto();
    std::size_t dove = 0;
    const auto segue = [&](std::string_view pezzo) {
        const std::size_t trovato = testo.find(parole(pezzo), dove);
        EXPECT_NE(trovato, std::string::npos) << pezzo;
        dove = trovato == std::string::npos ? dove : trovato;
    };
    segue(parti.descrizione);
    segue("/usr/share/doc/pacchetto");
    for (const Comando& comando : comandi()) {
        segue(comando.uso);
        segue(comando.spiegazione);
    }
    segue(parti.opzioni_comuni);
    segue(parti.note);
}

// Only the page's own requests begin a line with "." or "'"; a line of text
// that did would vanish from the page.
TEST(Manuale, NoLineOfTextIsARequest) {
    std::istringstream righe(pagina_manuale("/usr/share/doc/pacchetto"));
    for (std::string riga; std::getline(righe, riga);) {
        EXPECT_FALSE(riga.starts_with('\''));
        if (riga.starts_with('.')) {
            const std::string richiesta = riga.substr(0, riga.find(' '));
            EXPECT_TRUE(richiesta == ".TH" || richiesta == ".SH" || richiesta == ".SS" || richiesta == ".B" ||
                        richiesta == ".BR" || richiesta == ".PP" ||
                        richiesta == ".nf" || richiesta == ".fi" || richiesta == ".br")
                << riga;
        }
    }
}

}  // namespace
}  // namespace scenario::autore
