#include "author/command_line/decompile.h"

#include <filesystem>
#include <ostream>

#include "author/command_line/command_line.h"
#include "author/command_line/exit_status.h"
#include "author/command_line/inspection.h"
#include "author/version/tool_name.h"
#include "description/file_names.h"

namespace scenario::autore {

namespace {

namespace fs = std::filesystem;

std::string numero(std::size_t n) {
    return std::to_string(n);
}

// The record of a file in the file's own words.
std::string record_di(const std::string& file, std::size_t record) {
    // A file ending in _linea.dat is counted in plan values and a .sim file in entries; any other
    // name is read as a cells file, with the metres codifica::metro_tratto gives for that record.
    if (file.ends_with("_linea.dat")) {
        return "valore " + numero(record) + " del tracciato";
    }
    if (file.ends_with(".sim")) {
        return "voce " + numero(record);
    }
    return "cella " + numero(record) + " (" +
           std::to_string(codifica::metro_tratto(static_cast<int32_t>(record))) + " m)";
}

}  // namespace

std::string messaggio_differenza(const Differenza& d) {
    switch (d.genere) {
    case Differenza::Genere::valore:
        return d.file + ": byte " + numero(d.byte) + ": " + record_di(d.file, d.record) +
               ", campo " + d.campo + ": compilate, le descrizioni scritte danno un altro valore";
    // Here record holds the count of records read before the files part, not an index.
    case Differenza::Genere::lunghezza:
        return d.file + ": byte " + numero(d.byte) + ": compilate, le descrizioni scritte danno un " +
               "file di altra lunghezza, che si separa dopo " + numero(d.record) + " record";
    case Differenza::Genere::fatale:
        return d.file + ": byte " + numero(d.byte) + ": " + record_di(d.file, d.record) +
               ", campo " + d.campo + ": compilate, le descrizioni scritte si fermano con " +
               "l'errore fatale " + std::to_string(d.fatale) + " e non danno file compilati";
    case Differenza::Genere::senza_celle:
        return d.file + ": compilate, le descrizioni scritte non danno celle";
    }
    // Reached only when genere holds none of the four listed values.
    return d.file;
}

int esegui_decompile(std::span<const std::string> argomenti, std::ostream& uscita,
                     std::ostream& errori) {
    static constexpr Opzione opzioni[] = {{"-o", true}, {"--linea", true}, {"--treno", true}};
    const Argomenti separati = separa(argomenti, "decompile", opzioni);
    richiedi_file(separati, {"CARTELLA"});
    const Identita id = identita_nella_cartella(separati, separati.file.front());
    const std::string* cartella_uscita = separati.valore("-o");
    const fs::path destinazione = cartella_uscita != nullptr ? fs::path(*cartella_uscita) : fs::path(".");
    // Checked before reading anything, so an unusable -o fails before any work.
    richiedi_cartella(destinazione);
    // A compiled file that cannot be read or does not follow its layout
    // ends the command here, before anything is written.
    // A plan of another line is named and left out: the descriptions then
    // have no curves, and the command ends with status 1.
    int stato_lettura = stato::pulito;
    // compilati_della_cartella may raise stato_lettura through the reference, for instance to 1
    // when a plan of another line is left out.
    const Compilati compilati = compilati_della_cartella(separati.file.front(), id, errori, stato_lettura);
    const Descrizioni descrizioni = decompila(compilati);
    const std::optional<Differenza> differenza = prova_decompilazione(compilati, descrizioni, id);
    const fs::path linea = destinazione / nome_descrizione_linea(id);
    const fs::path treno = destinazione / nome_descrizione_treno(id);
    // Written before the difference is reported, so an author gets the nearest descriptions even
    // when they do not match.
    scrivi_file(linea, descrizioni.linea, errori);
    scrivi_file(treno, descrizioni.treno, errori);
    if (differenza) {
        // The file named as the author named its folder.
        Differenza nel_percorso = *differenza;
        // Joins the file name with the folder as typed, so the message points at a path the author
        // recognises.
        nel_percorso.file = (fs::path(separati.file.front()) / differenza->file).string();
        errori << nome_strumento << ": " << messaggio_differenza(nel_percorso) << '\n'
               << nome_strumento << ": scritte lo stesso le descrizioni piu' vicine trovate, "
               << linea.string() << " e " << treno.string() << '\n';
        // A difference gives 1 regardless of stato_lettura.
        return stato::errori;
    }
    uscita << "scritte " << linea.string() << " e " << treno.string()
           << ": compilate danno gli stessi byte dei file compilati\n";
    // Here stato_lettura is either 0 or whatever status the reading raised.
    return stato_lettura;
}

}  // namespace scenario::autore
