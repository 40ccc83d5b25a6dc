/*
 * Holds the table of the tool's commands, each with its name, usage line, explanation and the
 * function that runs it, and builds every help text from that table. comando_di_nome finds a
 * command by name. aiuto joins the fixed texts with each command's heading and explanation;
 * aiuto_comando and uso_breve give one command's usage, and parti_aiuto hands out the fixed texts
 * alone. Usage lines are wrapped by a_capo, which splits them with pezzi_di so that a bracketed
 * option is never broken across lines. The order of elenco_comandi is the order in which the
 * commands appear in every listing.
 */
#include "author/command_line/commands.h"

#include <algorithm>
#include <vector>

#include "author/command_line/command_line.h"
#include "author/command_line/compare.h"
#include "author/command_line/compile_command.h"
#include "author/command_line/decompile.h"
#include "author/command_line/example.h"
#include "author/command_line/fixes.h"
#include "author/command_line/format_command.h"
#include "author/command_line/inspection.h"
#include "author/command_line/view.h"
#include "author/lsp/lsp.h"
#include "author/version/tool_name.h"

namespace scenario::autore {

namespace {

// Accepts only --stdio and no file, so any other argument ends with ErroreUso before the server
// starts; the error stream is not used. Responses go to `uscita`, and the value servi_standard
// returns is returned as the command's result.
int esegui_lsp(std::span<const std::string> argomenti, std::ostream& uscita, std::ostream&) {
    // Editors' clients add "--stdio" to say which streams to use: these are the only ones.
    static constexpr Opzione opzioni[] = {{"--stdio", false}};
    richiedi_file(separa(argomenti, "lsp", opzioni), {});
    return lsp::servi_standard(uscita);
}

// Each entry is name, usage, explanation and function. The explanation is printed as written,
// already indented six spaces, while the usage is rewrapped by a_capo. Every function takes the
// arguments that follow the command's name, the output stream and the error stream.
constexpr Comando elenco_comandi[] = {
    {"esempio", "[-o CARTELLA] [--linea NOME] [--treno NUMERO]",
     R"(      scrive le due descrizioni di questo scenario con gli stessi byte che
      scrive il programma, un punto di partenza da copiare e modificare: la
      linea in NOME_linea.txt e il treno in NOME_NUMERO-.txt, i nomi che il
      programma da' a una coppia di descrizioni (compile e check ne prendono
      la linea e il treno dei file compilati). Un file che c'e' gia' non e'
      mai sostituito.
      -o CARTELLA         dove scriverle (predefinita: la cartella corrente;
                          creata se manca)
      --linea, --treno    il NOME e il NUMERO dei due file (predefiniti
                          quelli di questo scenario)
)",
     esegui_esempio},
    {"compile",
     "FILE_LINEA FILE_TRENO [-o CARTELLA] [--linea NOME] [--treno NUMERO] [--senza-tracciato] "
     "[-WNOME] [-Wno-NOME] [--avvisi-come-errori] [--formato testo|json|sarif]",
     R"(      legge le due descrizioni, posa i cambi di codice e scrive i file
      compilati nella CARTELLA: il tracciato NOME_linea.dat, la tabella
      NOME_NUMERO.sim e le celle NOME_NUMERO.dat, ciascuno sostituito per
      intero. Dopo un errore fatale, o se la descrizione della linea non crea
      le celle, la CARTELLA resta com'era.
      -o CARTELLA         cartella, gia' esistente, dei file compilati
                          (predefinita: la cartella corrente)
      --linea NOME        nome della linea, da cui prendono nome i file
                          compilati; senza "/" ne' "\". Predefinito: il NOME
                          dei file delle descrizioni quando si chiamano
                          NOME_linea.txt e NOME_NUMERO-.txt; con altri nomi
                          --linea e --treno vanno dati
      --treno NUMERO      numero del treno; senza "/" ne' "\". Predefinito:
                          il NUMERO dei file delle descrizioni, come sopra
      --senza-tracciato   compila senza tracciato: le righe delle curve non
                          sono lette e il file del tracciato non e' scritto
      -WNOME, -Wno-NOME   da' o non da' gli avvisi di quel NOME (tutti sono
                          dati; i nomi sono in docs/authors-guide.md)
      --avvisi-come-errori  stato di uscita 1 anche per un solo avviso
      --formato FORMATO   testo (predefinito: una riga ciascuno sull'errore
                          standard), json o sarif (SARIF 2.1.0), sull'uscita
                          standard
)",
     esegui_compile},
    {"check",
     "FILE_LINEA FILE_TRENO [--linea NOME] [--treno NUMERO] [--senza-tracciato] [-WNOME] "
     "[-Wno-NOME] [--avvisi-come-errori] [--formato testo|json|sarif]",
     R"(      legge e controlla le due descrizioni come compile, senza scrivere
      nulla; le altre opzioni come per compile.
)",
     esegui_check},
    {"correggi", "FILE... [--senza-tracciato] [-WNOME] [-Wno-NOME]",
     R"(      applica a ogni descrizione, della linea o di un treno, le correzioni
      dei suoi avvisi, quelle sicure (una parola chiave scritta male con una
      sola parola vicina, le maiuscole di una parola chiave che va in
      minuscolo, una tabulazione al posto di uno spazio, una lettera UTF-8
      che ha il suo byte, il "[fine]" mancante), e dice ciascuna; un file da
      correggere e' sostituito per intero, come compile sostituisce i suoi.
      Ogni descrizione e' letta con la sua compagna tra i FILE (NOME_linea.txt
      e NOME_NUMERO-.txt nella stessa cartella, o le sole due date, una linea
      e un treno), altrimenti da sola; e' una linea se lo dice il nome o se ha
      "lunghezza percorso". Le opzioni come per check.
)",
     esegui_correggi},
    {"dump", "FILE [--json]",
     R"(      scrive un file compilato in chiaro: un record per riga, ogni campo con
      il suo nome. Il file e' riconosciuto dal nome: NOME_linea.dat e' il
      tracciato, NOME.sim la tabella, un altro NOME.dat le celle.
      --json              un oggetto JSON con l'elenco dei record
)",
     [](std::span<const std::string> argomenti, std::ostream& uscita, std::ostream&) {
         // esegui_dump takes no error stream, so the lambda adapts it to the common signature.
         return esegui_dump(argomenti, uscita);
     }},
    {"profile", "FILE_CELLE [--csv]",
     R"(      una riga per cella del FILE_CELLE: km dall'origine della linea
      all'inizio della cella (cella k = k x 0,05 km), i metri dove la
      descrizione pone l'oggetto della cella, pendenza, limite di velocita' in
      km/h, aderenza, tipo di tratto (montagna), segno di avvicinamento
      (preavviso), se la cella e' nel margine oltre la fine della linea, e gli
      oggetti della cella in parole. Se accanto c'e' la tabella (lo stesso
      nome con .sim), stazioni e cartelli hanno il loro nome e ogni stazione,
      con o senza cella di fermata, sta nella cella della sua posizione.
      --csv               in CSV, con una riga di intestazione
)",
     esegui_profile},
    {"plot", "CARTELLA [-o FILE.svg] [--linea NOME] [--treno NUMERO] [--senza-margine]",
     R"(      disegna in SVG lo scenario compilato nella CARTELLA: la pianta della
      linea, nord in alto, con stazioni, segnali, rallentamenti e cambi di
      codice, e sotto il grafico di pendenza e limite di velocita' lungo la
      linea. Ogni oggetto sta dove la descrizione lo pone. La fine della linea
      e' segnata; oltre, i 7000 m di margine di celle e tracciato sono piu'
      chiari. Senza il file del tracciato disegna solo il grafico.
      Un tracciato di una linea di lunghezza diversa da quella della tabella
      (rimasto da una compilazione precedente) e' segnalato e non disegnato,
      con stato 1.
      -o FILE.svg         file del disegno, sostituito per intero; un
                          dispositivo e' scritto cosi' com'e', una pipe
                          rifiutata; "-" e' l'uscita standard (predefinito:
                          l'uscita standard)
      --linea, --treno    i nomi dei file compilati, come per compile
                          (predefiniti: quelli di questo scenario se c'e',
                          se no quelli dell'unico scenario della CARTELLA)
      --senza-margine     si ferma alla fine della linea: il margine non e'
                          disegnato
)",
     esegui_plot},
    {"view",
     "CARTELLA [-o FILE.html] [--linea NOME] [--treno NUMERO] | --watch FILE_LINEA FILE_TRENO "
     "[-o FILE.html] [--porta N] [--linea NOME] [--treno NUMERO] [--senza-tracciato]",
     R"(      scrive lo scenario compilato nella CARTELLA come una pagina HTML
      interattiva, in un solo file che non chiede nulla alla rete: la pianta,
      nord in alto, e sotto pendenza e limite di velocita' sullo stesso asse
      dei km. Ingrandimento con la rotella (attorno al puntatore) o i
      pulsanti, spostamento trascinando; passando sopra una cella o un
      oggetto si legge quello che ne dice profile, con la voce della tabella
      della stazione; elenco delle stazioni, un interruttore per ogni genere
      di oggetto, la fine della linea segnata e il margine oltre la fine
      mostrato come margine.
      Con --watch compila le due descrizioni e serve la pagina su 127.0.0.1
      (alla porta data, o a una libera), scrivendo l'indirizzo; a ogni
      salvataggio di uno dei due file compila di nuovo e la pagina aperta si
      ridisegna da se'. Gli errori compaiono nella pagina, accanto all'ultimo
      disegno senza errori. Finisce con Ctrl-C; non scrive nulla se non il
      FILE.html dato con -o.
      -o FILE.html        file della pagina, sostituito per intero; un
                          dispositivo e' scritto cosi' com'e', una pipe
                          rifiutata; "-" e' l'uscita standard (predefinito:
                          l'uscita standard; con --watch e' scritto di nuovo
                          a ogni disegno, e "-" non vale)
      --porta N           porta di --watch su 127.0.0.1 (predefinita: una
                          libera)
      --linea, --treno    i nomi dei file compilati, come per plot
      --senza-tracciato   con --watch, compila senza tracciato
)",
     esegui_view},
    {"decompile", "CARTELLA [-o CARTELLA_USCITA] [--linea NOME] [--treno NUMERO]",
     R"(      scrive le due descrizioni dello scenario compilato nella CARTELLA (i
      file nominati come per plot; senza il file del tracciato non ci sono
      curve), nella forma delle descrizioni di questo scenario: la linea in
      NOME_linea.txt e il treno in NOME_NUMERO-.txt, ciascuno sostituito per
      intero. Poi le compila di nuovo e confronta i file ottenuti con quelli
      della CARTELLA: stato 0 se sono gli stessi byte; se no dice il primo
      file, byte, record e campo diverso e finisce con stato 1, avendo
      scritto lo stesso le descrizioni piu' vicine trovate. Un file compilato
      troncato o incoerente e' segnalato come da dump, senza scrivere nulla.
      -o CARTELLA_USCITA  cartella, gia' esistente, delle descrizioni
                          (predefinita: la cartella corrente)
      --linea, --treno    i nomi dei file compilati e delle descrizioni, come
                          per plot
)",
     esegui_decompile},
    {"confronta",
     "CARTELLA_A CARTELLA_B | FILE_LINEA_A FILE_TRENO_A FILE_LINEA_B FILE_TRENO_B [--linea NOME] "
     "[--treno NUMERO] [--formato testo|json]",
     R"(      confronta due scenari compilati (due cartelle, i file nominati come
      per plot) o due coppie di descrizioni, compilate in memoria: una riga
      per ogni differenza di B da A, lungo la linea. Oggetti delle celle
      (segnali, rallentamenti, cambi di codice, indicatori, cartelli, fermate)
      in piu', in meno o cambiati, con il campo, da che valore a che valore
      e dove; i tratti in cui cambiano pendenza, limite di velocita',
      aderenza o tipo di tratto, da km a km; le stazioni, i testi dei
      cartelli e le impostazioni della tabella; i metri del tracciato che
      cambiano. Nulla e stato 0 se sono gli stessi byte, stato 1 se no.
      --linea, --treno    i nomi dei file compilati, come per plot, o quelli
                          delle descrizioni, come per compile
      --formato FORMATO   testo (predefinito) o json
)",
     esegui_confronta},
    {"formatta", "FILE... [--controlla]",
     R"(      riscrive ogni FILE, descrizione della linea o del treno, nella sola
      impaginazione delle descrizioni (docs/description-format.md): i valori
      di ogni parola chiave in colonne allineate nella sua sezione, righe
      chiuse da CR LF; commenti, intestazioni e ordine delle righe restano.
      Ogni file e' sostituito per intero come compile sostituisce i suoi, e
      solo se compilato da' gli stessi byte e codici di prima. Un file la cui
      lettura si ferma su un errore, o che impaginato si leggerebbe in altro
      modo (un commento con una virgola, un valore letto come parola
      chiave), resta com'era, con il motivo, e lo stato di uscita e' 1. "-"
      legge l'ingresso standard e scrive l'uscita standard.
      --controlla         non scrive nulla: nomina ogni file da impaginare,
                          e lo stato di uscita e' 1 se ce n'e' uno
)",
     esegui_formatta},
    {"lsp", "[--stdio]",
     R"(      server di linguaggio (Language Server Protocol) per gli editor, su
      ingresso e uscita standard: a ogni modifica compila in memoria la
      descrizione con la sua compagna (NOME_linea.txt e ogni NOME_NUMERO-.txt
      nella stessa cartella) e mostra gli errori sotto il testo; spiega la
      riga sotto il cursore e dove cade nelle celle, completa le parole
      chiave con i loro campi e da' lo schema del file. Non scrive nulla.
      --stdio             accettata e senza effetto: e' la sola via
)",
     esegui_lsp},
};

// Opens the full help; parti_aiuto also hands it out alone.
constexpr std::string_view sintassi =
    R"(uso: scenario-tool COMANDO ARGOMENTI [OPZIONI]
     scenario-tool --help | --version
)";

// Follows the syntax in the full help, before the list of commands.
constexpr std::string_view descrizione_strumento =
    R"(Compila la descrizione di una linea e quella di un treno con lo stesso
compilatore del programma dello scenario, e dice dove sono gli errori; mostra
che cosa c'e' nei file compilati. Il formato delle due descrizioni (ogni
parola chiave e ogni campo con unita' e limiti, le regole delle celle, ogni
codice di errore) e' spiegato in docs/description-format.md, tra i sorgenti
del progetto.
)";

// Appended after the commands in the full help and after each command's own help; its leading and
// trailing blank lines set it apart from the texts around it.
constexpr std::string_view opzioni_comuni =
    R"(
opzioni di ogni comando:
  -h, --help          mostra questo aiuto
  --version           scrive la versione
  --                  fine delle opzioni: quello che segue e' un file, anche
                      se comincia con "-"

)";

// Closes the full help, after the common options. It is fixed text, not built from the table, so
// the exit statuses it lists for each command have to be kept in step by hand.
constexpr std::string_view note =
    R"(Le descrizioni e i file compilati letti devono essere file regolari di al
piu' 64 MiB. Un file compilato e' sostituito solo quando il nuovo e' completo
e scritto sul disco; i tre file di una compilazione cambiano insieme.

I file FILE_LINEA e FILE_TRENO non sono mai cambiati ne' cancellati: il
compilatore lavora su copie in una cartella sua. Solo correggi li riscrive.

check e compile scrivono errori, note e avvisi cosi', nell'ordine dei file,
con la riga e la colonna (da 1, in byte) del campo di cui parlano:
  FILE:RIGA:COLONNA: errore CODICE: SIGNIFICATO (posizione N m)
  FILE:RIGA:COLONNA: nota: CHE COSA NON E' STATO LETTO
  FILE:RIGA:COLONNA: avviso: SIGNIFICATO [-WNOME]
  FILE:RIGA:COLONNA: correzione: 'PRIMA' diventa 'DOPO'
e in fondo quanti errori e avvisi. Una correzione segue l'avviso che ripara,
dove quello che si voleva scrivere non e' in dubbio; correggi le applica.
L'ultima riga di errore e' il codice della compilazione; gli errori fatali
(1250, 1251) sono alla riga che ha messo l'oggetto della cella 1, nella
descrizione da cui viene (senza riga se la cella 1 e' vuota). Un avviso
dice dove la descrizione e' letta diversamente da come appare (valori in
meno o in piu', parola chiave sconosciuta, numero che non e' un numero...).

Un file compilato troncato o incoerente e' segnalato con il byte dove smette
di seguire la sua forma:
  scenario-tool: FILE: byte N: CHE COSA NON VA

stato di uscita:
  0   nessun errore
  1   errori nelle descrizioni o nella posa (con compile i file compilati sono
      scritti lo stesso, come fa il programma), o avvisi con
      --avvisi-come-errori; con plot e view, un tracciato di un'altra linea
      lasciato fuori dal disegno; con decompile, descrizioni che compilate
      non danno gli stessi byte; con confronta, scenari diversi
  2   errore fatale (1250, 1251), file illeggibile, file compilato troncato,
      incoerente o piu' corto della linea piu' corta, uscita che non si puo'
      scrivere, o uso sbagliato
)";

// Widest line a_capo aims for; a single piece wider than the space left on a fresh line is placed
// alone and may exceed it.
constexpr std::size_t larghezza_aiuto = 79;

}  // namespace

// Splits a usage line on spaces outside square brackets, so "FILE [-o CARTELLA] [--json]" gives
// "FILE", "[-o CARTELLA]" and "[--json]", while a lone "|" is a piece like any word. The depth
// count keeps nested brackets whole, and runs of spaces give no empty pieces.
std::vector<std::string_view> pezzi_di(std::string_view uso) {
    std::vector<std::string_view> pezzi;
    std::size_t inizio = 0;
    int parentesi = 0;
    // Running up to i == size flushes the last piece, which no space follows.
    for (std::size_t i = 0; i <= uso.size(); ++i) {
        if (i == uso.size() || (uso[i] == ' ' && parentesi == 0)) {
            if (i > inizio) {
                pezzi.push_back(uso.substr(inizio, i - inizio));
            }
            inizio = i + 1;
        } else if (uso[i] == '[') {
            ++parentesi;
        } else if (uso[i] == ']') {
            --parentesi;
        }
    }
    return pezzi;
}

// Greedy wrapping: each piece is appended after one space, and a piece that would end past
// `larghezza` starts a new line indented by the length of `testa`. With testa "  dump", 6 columns,
// continuation lines start at column 6, so the options line up after the name.
std::string a_capo(std::string testa, std::string_view uso, std::size_t larghezza) {
    const std::size_t rientro = testa.size();
    std::size_t colonna = rientro;
    for (const std::string_view pezzo : pezzi_di(uso)) {
        // `colonna > rientro` means the line already holds a piece; without it, a first piece too
        // wide to fit would leave an empty line behind.
        if (colonna + 1 + pezzo.size() > larghezza && colonna > rientro) {
            testa.append("\n").append(rientro, ' ');
            colonna = rientro;
        }
        testa.append(" ").append(pezzo);
        colonna += 1 + pezzo.size();
    }
    return testa;
}

namespace {

// "  NOME USO", the lines after the first lined up after the name.
std::string intestazione(const Comando& comando) {
    // The trailing newline puts the explanation on its own line below the heading.
    return a_capo("  " + std::string(comando.nome), comando.uso, larghezza_aiuto) + "\n";
}

}  // namespace

// A view of the static table, valid for the whole run.
std::span<const Comando> comandi() {
    return elenco_comandi;
}

// Linear search by exact name; an unknown name gives null, which the caller has to check before
// use.
const Comando* comando_di_nome(std::string_view nome) {
    const auto trovato = std::find_if(std::begin(elenco_comandi), std::end(elenco_comandi),
                                      [nome](const Comando& c) { return c.nome == nome; });
    return trovato == std::end(elenco_comandi) ? nullptr : trovato;
}

// Order: syntax, the tool's description, "comandi:", then for each command a blank line, its
// wrapped heading and its explanation, and finally the common options and the notes.
std::string aiuto() {
    std::string testo = std::string(sintassi) + "\n" + std::string(descrizione_strumento) + "\ncomandi:\n";
    for (const Comando& comando : elenco_comandi) {
        testo.append("\n").append(intestazione(comando)).append(comando.spiegazione);
    }
    return testo.append(opzioni_comuni).append(note);
}

// One command's help: its usage from uso_breve, a blank line, its explanation and the common
// options, without the tool's description or the notes.
std::string aiuto_comando(const Comando& comando) {
    return uso_breve(&comando) + "\n\n" + std::string(comando.spiegazione) + std::string(opzioni_comuni);
}

// The four fixed texts in the order aiuto uses them, without the list of commands.
ParteAiuto parti_aiuto() {
    return {sintassi, descrizione_strumento, opzioni_comuni, note};
}

// With a command: "uso: ", the tool's name, the command's name and its usage, wrapped so
// continuation lines align after the command's name.
std::string uso_breve(const Comando* comando) {
    if (comando != nullptr) {
        return a_capo("uso: " + std::string(nome_strumento) + " " + std::string(comando->nome), comando->uso,
                      larghezza_aiuto);
    }
    // Without a command, a single sentence naming every command and then pointing to --help; it
    // holds no brackets, so it wraps between words.
    std::string tutti = std::string(nome_strumento) + " COMANDO ..., COMANDO uno tra";
    for (const Comando& c : elenco_comandi) {
        // Comparing the address with the array's start singles out the first command, which takes
        // a space instead of ", ".
        tutti.append(&c == elenco_comandi ? " " : ", ").append(c.nome);
    }
    // The heading "uso:" is four columns wide, so continuation lines are indented four spaces.
    return a_capo("uso:", tutti.append("; ").append(nome_strumento).append(" --help spiega tutto"),
                  larghezza_aiuto);
}

}  // namespace scenario::autore
