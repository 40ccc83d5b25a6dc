#!/usr/bin/env python3
"""The editor extension's .vsix: check_vsix.py FILE.vsix NODE [scenario-tool.exe].

It holds the extension and nothing else (no node_modules, no sources): its
manifest, its grammar, its language configuration and one script in which
the language client is bundled, which Node loads with nothing beside it but
the editor's own module. Its file patterns claim the names the program gives
a pair of descriptions and no other file; any other description is claimed
by its first line. The Windows extension carries scenario-tool.exe."""

import fnmatch
import json
import re
import subprocess
import sys
import tempfile
import zipfile

vsix, node = sys.argv[1], sys.argv[2]
con_strumento = len(sys.argv) > 3
falliti = []


def verifica(condizione, che_cosa):
    if not condizione:
        falliti.append(che_cosa)


with zipfile.ZipFile(vsix) as archivio:
    nomi = set(archivio.namelist())
    attesi = {
        "[Content_Types].xml",
        "extension.vsixmanifest",
        "extension/package.json",
        "extension/LICENSE.txt",
        "extension/language-configuration.json",
        "extension/dist/extension.js",
        "extension/syntaxes/scenario.tmLanguage.json",
    }
    if con_strumento:
        attesi.add("extension/scenario-tool.exe")
    verifica(nomi == attesi, f"file del .vsix: {sorted(nomi)}")
    manifesto = json.loads(archivio.read("extension/package.json"))
    script = archivio.read("extension/dist/extension.js")
    if con_strumento and "extension/scenario-tool.exe" in nomi:
        verifica(archivio.read("extension/scenario-tool.exe") == open(sys.argv[3], "rb").read(),
                 "scenario-tool.exe del .vsix diverso da quello della build")

verifica(manifesto["main"] == "./dist/extension.js", f"main: {manifesto['main']}")
lingua = manifesto["contributes"]["languages"][0]
modelli = lingua["filenamePatterns"]
for nome, reclamato in [
    ("Metropolitana di Orvalla Linea A Corvesca-Sarvedano_linea.txt", True),
    ("Metropolitana di Orvalla Linea A Corvesca-Sarvedano_54-.txt", True),
    ("Linea B_7-.txt", True),
    ("note-.txt", False),
    ("appunti.txt", False),
    ("Linea B_7_note.txt", False),
    ("Linea B_7.sim", False),
]:
    verifica(any(fnmatch.fnmatchcase(nome, m) for m in modelli) == reclamato,
             f"{nome}: {'non ' if reclamato else ''}reclamato da {modelli}")
prima_riga = re.compile(lingua["firstLine"])
verifica(prima_riga.search("[generale]") is not None, "[generale] non riconosciuta")
verifica(prima_riga.search("[fine]") is None and prima_riga.search("x [generale]") is None,
         f"prima riga troppo larga: {lingua['firstLine']}")

# The script loads with the editor's module alone: a stand-in that answers
# anything. A module it asked for and did not carry would fail here.
with tempfile.NamedTemporaryFile("wb", suffix=".js") as file:
    file.write(script)
    file.flush()
    carica = r"""
const Module = require('module');
const carica = Module._load;
const finto = new Proxy(function () {}, { get: (o, k) => k === 'then' ? undefined : finto,
                                         apply: () => finto, construct: () => finto });
Module._load = (richiesta, ...resto) => richiesta === 'vscode' ? finto : carica(richiesta, ...resto);
const estensione = require(process.argv[1]);
if (typeof estensione.activate !== 'function' || typeof estensione.deactivate !== 'function') {
  throw new Error('activate e deactivate mancano');
}
"""
    esito = subprocess.run([node, "-e", carica, file.name], capture_output=True, text=True)
    verifica(esito.returncode == 0, f"lo script non si carica: {esito.stderr}")

for fallito in falliti:
    print(fallito)
sys.exit(1 if falliti else 0)
