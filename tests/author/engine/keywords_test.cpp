// The keyword table against the readers themselves: each keyword, written as
// the table spells it with as many values as the table gives it, is read by
// the compiler with exactly those values.

#include "author/engine/compilation.h"
#include "author/engine/keywords.h"

#include <gtest/gtest.h>

#include <string>

#include "author/command_line/dispatch.h"
#include "compiler/description_reader.h"
#include "description/file_names.h"

namespace scenario::autore {
namespace {

// A line "keyword, 1000, 0, 0, ...": a position of 1000 m where the first
// value is one, every other value 0, a text value "TESTO".
std::string riga_di(const ParolaChiave& parola) {
    std::string riga(parola.scritta);
    for (std::size_t i = 0; i < parola.campi.size(); ++i) {
        riga += parola.campi[i].larghezza == 0 ? ", TESTO" : i == 0 ? ", 1000" : ", 0";
    }
    return riga + "\r\n";
}

TEST(TabellaParoleChiave, SaysWhatTheReadersRead) {
    const std::string lunghezza = "lunghezza percorso, 1000\r\n";
    for (const ParolaChiave& parola : parole_chiave()) {
        const bool e_lunghezza = parola.parola == "percorso";
        std::string linea = "[generale]\r\n" + (e_lunghezza ? std::string() : lunghezza);
        std::string treno = "[generale]\r\n";
        if (parola.parte == Parte::generale) {
            linea += riga_di(parola) + "[curve]\r\n[fine]\r\n";
        } else if (parola.parte == Parte::caratteristiche) {
            linea += "[curve]\r\n" + riga_di(parola) + "[fine]\r\n";
        } else {
            linea += "[curve]\r\n[fine]\r\n";
            treno += riga_di(parola);
        }
        treno += "[fine]\r\n";
        TracceLettura tracce;
        (void)compila(linea, treno, identita_scenario(), ConTracciato::si, nullptr, &tracce);
        const TracciaLettura& campi =
            parola.descrizione() == Descrizione::treno ? tracce.treno : tracce.linea;
        std::size_t chiave = 0;
        while (chiave < campi.size() &&
               !(campi[chiave].ruolo == RuoloCampo::chiave && campi[chiave].byte == parola.scritta)) {
            ++chiave;
        }
        ASSERT_LT(chiave, campi.size()) << parola.scritta;
        EXPECT_TRUE(parola.trovata_in(campi[chiave].byte)) << parola.scritta;
        std::size_t valori = 0;
        for (std::size_t c = chiave + 1; c < campi.size() && campi[c].ruolo == RuoloCampo::valore; ++c) {
            EXPECT_EQ(campi[c].larghezza, parola.campi[valori].larghezza) << parola.scritta << " " << valori;
            ++valori;
        }
        EXPECT_EQ(valori, parola.campi.size()) << parola.scritta;
        // After them, the next line's header, read as a keyword field.
        ASSERT_LT(chiave + valori + 1, campi.size()) << parola.scritta;
        EXPECT_EQ(campi[chiave + valori + 1].byte.front(), '[') << parola.scritta;
    }
}

}  // namespace
}  // namespace scenario::autore
