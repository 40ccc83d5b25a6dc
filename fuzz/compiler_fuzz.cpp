// Fuzz target: a pair of descriptions through the whole compiler (readers,
// placement, code-change pass, stamping and compiled files), in a folder
// held in memory.
//
// Input layout: the first byte chooses the run flag (`con_tracciato` is its
// lowest bit, so "1" asks for the plan and "0" does not); the rest is the
// line description up to the first NUL byte, then the train description.
// Without a NUL byte there is no train description file at all.
//
// Outcomes that are not findings: a normal end with any known code; the
// fatal "1250"/"1251" (ErroreFatale) with no compiled file written; "no
// cells" (SenzaCelle) with a known code and no compiled file written. Any
// other exception leaving `memorizza_percorso` is a finding. The same input
// in the two other ways of treating the plan (laid as it is written, only
// measured) must end the same way, with the same record of errors and the
// same files, but for the plan file that only measuring never makes.
//
// A run that ends with code 0 is also decompiled: the descriptions the
// decompiler makes of its files must compile to the very same bytes.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "compiler/compiled_files.h"
#include "compiler/compiler.h"
#include "compiler/decompiler.h"
#include "description/file_names.h"
#include "fuzz/invariant.h"
#include "platform/memory_folder.h"

namespace scenario::fuzz {
namespace {

// A code a run may end with: none, or one of the table's but the fatal two,
// which end it by an exception instead.
bool codice_noto(int32_t numero) {
    const bool fatale =
        numero == codice::contrassegno_occupato || numero == codice::controllo_occupato;
    return numero == codice::nessuno || (!significato_codice(numero).empty() && !fatale);
}

bool nessun_compilato(const platform::MemoryFolder& cartella, const Identita& id) {
    return !cartella.exists(nome_piano_compilato(id)) &&
           !cartella.exists(nome_tabella_compilata(id)) && !cartella.exists(nome_celle_compilate(id));
}

// Nothing but the two descriptions and the three compiled files is ever
// in the folder.
void solo_file_attesi(const platform::MemoryFolder& cartella, const Identita& id) {
    for (const auto& [nome, contenuto] : cartella.files()) {
        verifica(nome == nome_descrizione_linea(id) || nome == nome_descrizione_treno(id) ||
                     nome == nome_piano_compilato(id) || nome == nome_tabella_compilata(id) ||
                     nome == nome_celle_compilate(id),
                 "unexpected file \"" + nome + "\" in the folder");
    }
}

// A compiled file read back with the compiler's own reader of its layout.
template <class Leggi>
auto riletto(std::string_view byte, Leggi leggi, const char* file) {
    try {
        return leggi(byte);
    } catch (const std::exception& guasto) {
        violato(std::string(file) + " file unreadable: " + guasto.what());
    }
}

// The compiled files of a run that ended normally.
void verifica_compilati(const Modello& modello, const platform::MemoryFolder& cartella,
                        const Identita& id) {
    verifica(codice_noto(modello.codice_errore),
             "unknown code " + std::to_string(modello.codice_errore));
    verifica(!modello.celle.empty(), "compiled without cells");
    const std::size_t celle = modello.celle.size();
    verifica(cartella.exists(nome_celle_compilate(id)), "no cell file");
    verifica(cartella.files().at(nome_celle_compilate(id)).size() == 15 * celle,
             "cell file is not 15 x (N + 1) bytes");
    verifica(riletto(cartella.files().at(nome_celle_compilate(id)), celle_dai_byte, "cell") ==
                 modello.celle,
             "cell file does not read back as the cells");
    verifica(cartella.exists(nome_tabella_compilata(id)), "no table file");
    verifica(riletto(cartella.files().at(nome_tabella_compilata(id)), tabella_dai_byte, "table") ==
                 modello.tabella,
             "table file does not read back as the table");

    // The length that sized the cells is the one in entry 84, unless a
    // later length line was refused (code 1) after the cells were made.
    const int32_t lunghezza = modello.tabella[voce::treno_e_linea].fine;
    const bool lunghezza_valida = modello.codice_errore != codice::lunghezza_eccessiva;
    if (lunghezza_valida) {
        verifica(modello.ultima_cella() == ultima_cella_per(lunghezza),
                 "N is not nearest((L + 7000) / 50)");
    }
    if (modello.con_tracciato == ConTracciato::no) {
        verifica(!cartella.exists(nome_piano_compilato(id)), "plan written without the flag");
        return;
    }
    verifica(cartella.exists(nome_piano_compilato(id)), "no plan file");
    const std::size_t metri =
        riletto(cartella.files().at(nome_piano_compilato(id)), tracciato_dai_byte, "plan").size();
    verifica(metri == modello.tracciato.size(), "plan file is not 2 values per metre");
    if (lunghezza_valida) {
        verifica(metri == static_cast<std::size_t>(lunghezza) + 7001,
                 "plan file is not 2 x (L + 7001) values");
    }
}

// The record of how a description was read: every field where it starts,
// lines never going back, columns from 1.
void verifica_traccia(const TracciaLettura& traccia) {
    int32_t riga = 1;
    for (std::size_t i = 0; i < traccia.size(); ++i) {
        const CampoLetto campo = traccia[i];
        verifica(campo.punto.riga >= riga, "a traced field's line went back");
        verifica(campo.punto.colonna >= 1, "a traced field's column is below 1");
        verifica(campo.larghezza == 0 || campo.larghezza == 8 || campo.larghezza == 16 ||
                     campo.larghezza == 32,
                 "a traced field's width is none of 8, 16, 32");
        riga = campo.punto.riga;
    }
}

// The files of a run with code 0 come back from their decompiled descriptions.
void verifica_decompilazione(const platform::MemoryFolder& cartella, const Identita& id) {
    Compilati compilati;
    compilati.celle = riletto(cartella.files().at(nome_celle_compilate(id)), celle_dai_byte, "cell");
    compilati.tabella =
        riletto(cartella.files().at(nome_tabella_compilata(id)), tabella_dai_byte, "table");
    if (cartella.exists(nome_piano_compilato(id))) {
        compilati.tracciato =
            riletto(cartella.files().at(nome_piano_compilato(id)), tracciato_dai_byte, "plan");
    }
    const auto differenza = prova_decompilazione(compilati, decompila(compilati), id);
    verifica(!differenza, differenza ? "decompiled descriptions compile to other bytes: " +
                                           differenza->file + ", record " +
                                           std::to_string(differenza->record) + ", field " +
                                           differenza->campo
                                     : "");
}

// How a run ended: normally (0), by a fatal code, or without cells (-1).
struct Corsa {
    int32_t fine = 0;
    std::vector<Segnalazione> segnalazioni;
    int32_t posizione = 0;
    std::map<std::string, std::string, std::less<>> file;
};

// The folder with the input's descriptions, and a model for them.
void prepara(std::string_view resto, platform::MemoryFolder& cartella, Modello& modello) {
    const Identita id = identita_scenario();
    const std::size_t taglio = resto.find('\0');
    cartella.replace(nome_descrizione_linea(id), resto.substr(0, taglio));
    if (taglio != std::string_view::npos) {
        cartella.replace(nome_descrizione_treno(id), resto.substr(taglio + 1));
    }
    modello.linea = id.linea;
    modello.treno = id.treno;
}

Corsa corsa(ModoPiano modo, ConTracciato con_tracciato, std::string_view resto) {
    platform::MemoryFolder cartella;
    Modello modello;
    prepara(resto, cartella, modello);
    modello.modo_piano = modo;
    Corsa esito;
    try {
        memorizza_percorso(modello, cartella, con_tracciato);
    } catch (const ErroreFatale& fatale) {
        esito.fine = fatale.codice();
    } catch (const SenzaCelle&) {
        esito.fine = -1;
    }
    esito.segnalazioni = modello.segnalazioni;
    esito.posizione = modello.posizione_errore;
    for (const auto& [nome, contenuto] : cartella.files()) {
        esito.file.emplace(nome, contenuto);
    }
    return esito;
}

void verifica_modi(ConTracciato con_tracciato, std::string_view resto) {
    const Corsa posato = corsa(ModoPiano::posato, con_tracciato, resto);
    Corsa misurato = corsa(ModoPiano::misurato, con_tracciato, resto);
    const Corsa alla_scrittura = corsa(ModoPiano::alla_scrittura, con_tracciato, resto);
    for (const Corsa* altra : {static_cast<const Corsa*>(&misurato), &alla_scrittura}) {
        verifica(altra->fine == posato.fine && altra->segnalazioni == posato.segnalazioni &&
                     altra->posizione == posato.posizione,
                 "another way of treating the plan ended otherwise");
    }
    verifica(alla_scrittura.file == posato.file, "a plan laid as it is written changed a file");
    verifica(!misurato.file.contains(nome_piano_compilato(identita_scenario())),
             "a measured plan was written");
    misurato.file.insert(posato.file.begin(), posato.file.end());
    verifica(misurato.file == posato.file, "a measured plan changed another file");
}

}  // namespace

void prova(uint8_t scelta, std::string_view resto) {
    const ConTracciato con_tracciato = (scelta & 1) != 0 ? ConTracciato::si : ConTracciato::no;
    const Identita id = identita_scenario();
    platform::MemoryFolder cartella;
    Modello modello;
    prepara(resto, cartella, modello);
    // The readers record how they read, as the author's tool asks them to.
    TracceLettura tracce;
    try {
        memorizza_percorso(modello, cartella, con_tracciato, &tracce);
        verifica_compilati(modello, cartella, id);
        if (modello.codice_errore == codice::nessuno) {
            verifica_decompilazione(cartella, id);
        }
    } catch (const ErroreFatale& fatale) {
        verifica(fatale.codice() == codice::contrassegno_occupato ||
                     fatale.codice() == codice::controllo_occupato,
                 "fatal code " + std::to_string(fatale.codice()));
        verifica(nessun_compilato(cartella, id), "compiled file written before a fatal error");
    } catch (const SenzaCelle& vuoto) {
        verifica(codice_noto(vuoto.codice()),
                 "unknown code " + std::to_string(vuoto.codice()));
        verifica(modello.celle.empty(), "\"no cells\" with cells");
        verifica(nessun_compilato(cartella, id), "compiled file written without cells");
    } catch (const std::exception& fuga) {
        violato(std::string("exception escaped the compiler: ") + fuga.what());
    }
    verifica_traccia(tracce.linea);
    verifica_traccia(tracce.treno);
    solo_file_attesi(cartella, id);
    // The line description is always read and deleted, except after 101.
    verifica(!cartella.exists(nome_descrizione_linea(id)), "line description left in the folder");
    verifica_modi(con_tracciato, resto);
}

}  // namespace scenario::fuzz
