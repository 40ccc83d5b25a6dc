#include "author/command_line/manual.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "author/command_line/commands.h"
#include "author/command_line/exit_status.h"
#include "author/version/tool_name.h"
#include "compiler/error_codes.h"

namespace scenario::autore {

namespace {

// A manual page is read in a terminal of 80 columns, its text indented by
// seven: a usage wrapped here stays within them.
constexpr std::size_t larghezza_manuale = 72;

// Six blanks begin each line of a command's paragraph in the help.
constexpr std::string_view rientro_spiegazione = "      ";

// Text as roff prints it: a backslash is roff's escape and "-" would be a
// hyphen, not the minus of an option; a line beginning with "." or "'"
// would be a request.
std::string letterale(std::string_view riga) {
    std::string testo;
    if (riga.starts_with('.') || riga.starts_with('\'')) {
        testo = "\\&";
    }
    for (const char c : riga) {
        if (c == '\\') {
            testo += "\\e";
        } else if (c == '-') {
            testo += "\\-";
        } else {
            testo += c;
        }
    }
    return testo;
}

// The help's text as roff: its sentences filled to the reader's width, a
// blank line a new paragraph, and the lines that line things up (indented,
// or an option and its meaning) kept as they are.
std::string in_roff(std::string_view testo) {
    std::string roff;
    bool allineato = false;
    while (!testo.empty()) {
        const std::size_t fine = std::min(testo.find('\n'), testo.size());
        const std::string_view riga = testo.substr(0, fine);
        testo.remove_prefix(std::min(fine + 1, testo.size()));
        const bool da_allineare = riga.starts_with(' ') || riga.starts_with('-');
        if (allineato && !da_allineare) {
            roff += ".fi\n";
            allineato = false;
        }
        if (riga.empty()) {
            roff += ".PP\n";
            continue;
        }
        if (da_allineare && !allineato) {
            roff += ".nf\n";
            allineato = true;
        }
        roff += letterale(riga) + "\n";
    }
    return allineato ? roff + ".fi\n" : roff;
}

// A command's paragraph without the help's indent.
std::string senza_rientro(std::string_view spiegazione) {
    std::string testo;
    while (!spiegazione.empty()) {
        const std::size_t fine = std::min(spiegazione.find('\n'), spiegazione.size());
        std::string_view riga = spiegazione.substr(0, fine);
        if (riga.starts_with(rientro_spiegazione)) {
            riga.remove_prefix(rientro_spiegazione.size());
        }
        testo.append(riga).append("\n");
        spiegazione.remove_prefix(std::min(fine + 1, spiegazione.size()));
    }
    return testo;
}

// ---- bash completion ---------------------------------------------------

// The extensions of the files an argument wants, from the word that stands
// for it in a usage (none for a folder); nothing when it is no file.
std::optional<std::vector<std::string>> estensioni_di(std::string_view segnaposto) {
    if (segnaposto.starts_with("CARTELLA")) {
        return std::vector<std::string>{};
    }
    if (segnaposto == "FILE_LINEA" || segnaposto == "FILE_TRENO") {
        return std::vector<std::string>{"txt"};
    }
    if (segnaposto == "FILE_CELLE") {
        return std::vector<std::string>{"dat"};
    }
    if (segnaposto == "FILE") {
        return std::vector<std::string>{"dat", "sim"};
    }
    if (segnaposto.starts_with("FILE.")) {
        return std::vector<std::string>{std::string(segnaposto.substr(std::string_view("FILE.").size()))};
    }
    return std::nullopt;
}

std::string completa_file(const std::vector<std::string>& estensioni) {
    std::string riga = "_scenario_tool_file \"$cur\"";
    for (const std::string& estensione : estensioni) {
        riga += " " + estensione;
    }
    return riga;
}

// What the value of an option wants: one of its words, a file, or nothing
// to offer for a name or a number.
std::string completa_valore(std::string_view segnaposto) {
    if (segnaposto.find('|') != std::string_view::npos) {
        std::string parole(segnaposto);
        std::replace(parole.begin(), parole.end(), '|', ' ');
        return "COMPREPLY=($(compgen -W \"" + parole + "\" -- \"$cur\"))";
    }
    const auto estensioni = estensioni_di(segnaposto);
    return estensioni ? completa_file(*estensioni) : "COMPREPLY=()";
}

// A command's usage taken apart: its options, with what each one's value
// wants, and what its files want.
struct Forma {
    std::vector<std::string> opzioni;
    std::vector<std::pair<std::string, std::string>> valori;  // option, completion
    std::optional<std::vector<std::string>> file;             // the extensions its files want
};

void aggiungi_unico(std::vector<std::string>& elenco, std::string voce) {
    if (std::find(elenco.begin(), elenco.end(), voce) == elenco.end()) {
        elenco.push_back(std::move(voce));
    }
}

Forma forma_di(std::string_view uso) {
    Forma forma;
    for (std::string_view pezzo : pezzi_di(uso)) {
        if (pezzo == "|") {
            continue;
        }
        if (!pezzo.starts_with('[') && !pezzo.starts_with('-')) {
            if (const auto estensioni = estensioni_di(pezzo)) {
                forma.file = forma.file.value_or(std::vector<std::string>{});
                for (const std::string& estensione : *estensioni) {
                    aggiungi_unico(*forma.file, estensione);
                }
            }
            continue;
        }
        if (pezzo.starts_with('[')) {
            pezzo = pezzo.substr(1, pezzo.size() - 2);
        }
        const std::size_t spazio = pezzo.find(' ');
        const std::string_view nome = pezzo.substr(0, spazio);
        if (nome == "-WNOME" || nome == "-Wno-NOME") {
            const std::string_view prefisso = nome.substr(0, nome.size() - std::string_view("NOME").size());
            for (const VoceAvviso& avviso : avvisi) {
                forma.opzioni.push_back(std::string(prefisso) + std::string(avviso.nome));
            }
            continue;
        }
        const bool gia_vista = std::find(forma.opzioni.begin(), forma.opzioni.end(), nome) != forma.opzioni.end();
        aggiungi_unico(forma.opzioni, std::string(nome));
        if (spazio != std::string_view::npos && !gia_vista) {
            forma.valori.emplace_back(nome, completa_valore(pezzo.substr(spazio + 1)));
        }
    }
    for (const char* comune : {"--help", "--version", "--"}) {
        aggiungi_unico(forma.opzioni, comune);
    }
    return forma;
}

std::string unite(const std::vector<std::string>& parole, std::string_view separatore) {
    std::string testo;
    for (const std::string& parola : parole) {
        testo.append(testo.empty() ? "" : separatore).append(parola);
    }
    return testo;
}

constexpr std::string_view inizio_completamento = R"(# bash completion of scenario-tool: its commands, their options, the names
# of the warnings and the files each argument wants.

# The folders, and the files ending in one of the extensions given.
_scenario_tool_file() {
    local cur=$1 estensione IFS=$'\n'
    shift
    COMPREPLY=($(compgen -d -- "$cur"))
    for estensione; do
        COMPREPLY+=($(compgen -f -X "!*.$estensione" -- "$cur"))
    done
    compopt -o filenames 2>/dev/null
}

_scenario_tool() {
    local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD-1]}
    COMPREPLY=()
)";

}  // namespace

std::string pagina_manuale(std::string_view documenti) {
    const ParteAiuto parti = parti_aiuto();
    std::string pagina = ".TH SCENARIO\\-TOOL 1 \"\" \"" + letterale(nome_strumento) + " " +
                         std::string(versione()) + "\" \"Comandi dell'utente\"\n";
    pagina += ".SH NOME\n" + letterale(nome_strumento) +
              " \\- compila le descrizioni di una linea e di un treno e mostra i file compilati\n";
    pagina += ".SH SINTASSI\n";
    for (const Comando& comando : comandi()) {
        pagina += ".B " + letterale(nome_strumento) + " " + std::string(comando.nome) + "\n" +
                  letterale(comando.uso) + "\n.br\n";
    }
    pagina += ".B " + letterale(nome_strumento) + "\n" + letterale("--help | --version") + "\n";
    pagina += ".SH DESCRIZIONE\n" + in_roff(parti.descrizione);
    pagina += ".PP\nDove il progetto e' installato, i suoi documenti sono in\n" + letterale(documenti) + ".\n";
    pagina += ".SH COMANDI\n";
    for (const Comando& comando : comandi()) {
        pagina += ".SS " + std::string(comando.nome) + "\n.nf\n" +
                  letterale(a_capo(std::string(comando.nome), comando.uso, larghezza_manuale)) +
                  "\n.fi\n.PP\n" + in_roff(senza_rientro(comando.spiegazione));
    }
    pagina += ".SH OPZIONI\n" + in_roff(parti.opzioni_comuni);
    pagina += ".SH NOTE\n" + in_roff(parti.note);
    pagina += ".SH VEDI ANCHE\n.BR scenario (1)\n";
    return pagina;
}

std::string completamento_bash() {
    std::vector<std::string> nomi;
    for (const Comando& comando : comandi()) {
        nomi.emplace_back(comando.nome);
    }
    nomi.insert(nomi.end(), {"--help", "--version"});
    std::string script(inizio_completamento);
    script += "    if ((COMP_CWORD == 1)); then\n        COMPREPLY=($(compgen -W \"" + unite(nomi, " ") +
              "\" -- \"$cur\"))\n        return\n    fi\n    case ${COMP_WORDS[1]} in\n";
    for (const Comando& comando : comandi()) {
        const Forma forma = forma_di(comando.uso);
        script += "    " + std::string(comando.nome) + ")\n        case $prev in\n";
        for (const auto& [opzione, completa] : forma.valori) {
            script += "        " + opzione + ") " + completa + "; return ;;\n";
        }
        script += "        esac\n        if [[ $cur == -* ]]; then\n            COMPREPLY=($(compgen -W \"" +
                  unite(forma.opzioni, " ") + "\" -- \"$cur\"))\n        else\n";
        script += "            " + (forma.file ? completa_file(*forma.file) : std::string("COMPREPLY=()")) +
                  "\n        fi\n        ;;\n";
    }
    script += "    esac\n}\ncomplete -F _scenario_tool " + std::string(nome_strumento) + "\n";
    return script;
}

}  // namespace scenario::autore
