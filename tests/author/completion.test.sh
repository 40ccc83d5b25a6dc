#!/usr/bin/env bash
# The tool's bash completion, as bash runs it: completion.test.sh SCRIPT.
# Each case is a command line being typed and what completing its last word
# offers, sorted, in a folder with one file of each kind.
set -uo pipefail
source "$1"
cartella=$(mktemp -d)
trap 'rm -rf "$cartella"' EXIT
cd "$cartella" || exit 1
mkdir sotto
touch A_linea.txt A_54-.txt A_54.dat A_54.sim disegno.svg pagina.html note.md

falliti=0
caso() {
    local atteso=$1 riga=$2
    read -ra COMP_WORDS <<<"$riga"
    [[ $riga == *' ' ]] && COMP_WORDS+=('')
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMPREPLY=()
    _scenario_tool
    local offerto
    offerto=$(printf '%s\n' "${COMPREPLY[@]}" | sort | paste -sd' ')
    if [[ $offerto != "$atteso" ]]; then
        echo "\"$riga\": offerto \"$offerto\", atteso \"$atteso\""
        falliti=1
    fi
}

caso "check compile confronta correggi"          "scenario-tool c"
caso "--help"                                    "scenario-tool --he"
caso "A_54-.txt A_linea.txt sotto"               "scenario-tool compile "
caso "A_54.dat A_54.sim sotto"                   "scenario-tool dump "
caso "A_54.dat sotto"                            "scenario-tool profile "
caso "sotto"                                     "scenario-tool plot "
caso "disegno.svg sotto"                         "scenario-tool plot sotto -o "
caso "pagina.html sotto"                         "scenario-tool view sotto -o "
caso "sotto"                                     "scenario-tool compile A_linea.txt A_54-.txt -o "
caso ""                                          "scenario-tool compile A_linea.txt A_54-.txt --linea "
caso "json sarif testo"                          "scenario-tool check A_linea.txt A_54-.txt --formato "
caso "-Wno-valori-in-piu -Wno-valori-mancanti"   "scenario-tool compile -Wno-valori"
caso "--senza-tracciato"                         "scenario-tool view --senza"
caso "--senza-margine"                           "scenario-tool plot --senza"
caso "--stdio"                                   "scenario-tool lsp --s"
caso "json testo"                                "scenario-tool confronta sotto sotto --formato "
exit $falliti
