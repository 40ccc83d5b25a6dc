#!/usr/bin/env bash
# git diff of compiled files read as text through the tool's dump, with the
# driver the authors' guide gives: git_diff.test.sh TOOL. Two commits of one
# scenario, the second with a gradient and a signboard's text edited.
set -uo pipefail
strumento=$1
# Without git the test is skipped, except in continuous integration.
if ! command -v git >/dev/null; then
    echo "no git (apt-get install git)"
    [[ -n ${CI:-} ]] && exit 1
    exit 77
fi
cartella=$(mktemp -d)
trap 'rm -rf "$cartella"' EXIT
cd "$cartella" || exit 1
git init -q . || exit 1
git config user.name autore && git config user.email autore@example.invalid
git config diff.scenario.textconv "\"$strumento\" dump"
printf '*.dat diff=scenario\n*.sim diff=scenario\n' >.gitattributes

"$strumento" esempio -o sorgenti --linea A --treno 54 >/dev/null || exit 1
"$strumento" compile sorgenti/A_linea.txt sorgenti/A_54-.txt || exit 1
git add . && git commit -qm prima || exit 1
sed -i 's/pendenza,  3000,   3/pendenza,  3000,   4/; s/PONTE SUL TORBIO/PONTE SUL TEVERE/' sorgenti/A_linea.txt
"$strumento" compile sorgenti/A_linea.txt sorgenti/A_54-.txt || exit 1
git add . && git commit -qm dopo || exit 1

differenze=$(git diff HEAD~1 HEAD -- A_54.dat A_54.sim)
falliti=0
atteso() {
    if ! grep -qE "$1" <<<"$differenze"; then
        echo "manca una riga come: $1"
        falliti=1
    fi
}
# Gradient 3 and 4 per mille are stored as 103 and 104, from cell 60 (3000 m).
atteso '^-cella=60 .*pendenza=103 '
atteso '^\+cella=60 .*pendenza=104 '
atteso '^-voce=80 .*nome="\(PONTE SUL TORBIO\)"'
atteso '^\+voce=80 .*nome="\(PONTE SUL TEVERE\)"'
if grep -q '^Binary files' <<<"$differenze"; then
    echo "git li legge ancora come binari"
    falliti=1
fi
[[ $falliti == 0 ]] || printf '%s\n' "$differenze" | head -40
exit $falliti
