// scenario-tool lsp driven through the JSON-RPC client library editors use
// (vscode-languageserver-protocol, over vscode-jsonrpc): the scenario's
// descriptions opened with a mistake, corrected, explained, completed and
// outlined, the protocol's errors, and the time a change takes to be answered.
//
// usage: node lsp.test.mjs --strumento SCENARIO_TOOL --dati DESCRIPTIONS_FOLDER
//
// Without the npm packages (`npm ci` in this folder) the test is skipped
// (exit status 77), except in continuous integration, where it fails.

import { spawn } from 'node:child_process';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { after, before, test } from 'node:test';
import { pathToFileURL } from 'node:url';

import { opzioni, pacchetti } from './comune.mjs';

const o = opzioni(['strumento', 'dati']);
const [rpc] = pacchetti('language server test', ['vscode-languageserver-protocol/node']);
const cartella = fs.mkdtempSync(path.join(os.tmpdir(), 'scenario-lsp-'));
const lineaTesto = fs.readFileSync(path.join(o.dati, 'linea.txt'), 'latin1');
const trenoTesto = fs.readFileSync(path.join(o.dati, 'treno.txt'), 'latin1');
const lineaUri = `file://${path.join(cartella, 'Orvalla_linea.txt')}`;
const trenoUri = `file://${path.join(cartella, 'Orvalla_54-.txt')}`;
const SBAGLIATA = trenoTesto.replace('stazione,    1300,', 'stazione,    1325,');

let server;
let connessione;
const pubblicate = [];   // every publishDiagnostics, in order
const attese = [];       // { condizione, risolvi }

function quando(condizione, ms = 10000) {
  const trovata = pubblicate.find(condizione);
  if (trovata) {
    return Promise.resolve(trovata);
  }
  return new Promise((risolvi, rifiuta) => {
    const timer = setTimeout(() => rifiuta(new Error('no such diagnostics in time')), ms);
    attese.push({ condizione, risolvi: (p) => { clearTimeout(timer); risolvi(p); } });
  });
}

before(async () => {
  server = spawn(o.strumento, ['lsp', '--stdio'], { stdio: ['pipe', 'pipe', 'inherit'] });
  connessione = rpc.createProtocolConnection(
    new rpc.StreamMessageReader(server.stdout), new rpc.StreamMessageWriter(server.stdin));
  connessione.onNotification(rpc.PublishDiagnosticsNotification.type, (p) => {
    pubblicate.push(p);
    for (let i = attese.length - 1; i >= 0; --i) {
      if (attese[i].condizione(p)) {
        attese.splice(i, 1)[0].risolvi(p);
      }
    }
  });
  connessione.listen();
});

after(() => {
  connessione?.dispose();
  if (server && server.exitCode === null) {
    server.kill();
  }
  fs.rmSync(cartella, { recursive: true, force: true });
});

test('initialize tells what the server does', async () => {
  const risposta = await connessione.sendRequest(rpc.InitializeRequest.type, {
    processId: process.pid, rootUri: `file://${cartella}`, capabilities: {},
  });
  assert.equal(risposta.serverInfo.name, 'scenario-tool');
  assert.equal(risposta.capabilities.textDocumentSync.change, rpc.TextDocumentSyncKind.Full);
  assert.equal(risposta.capabilities.hoverProvider, true);
  assert.equal(risposta.capabilities.documentSymbolProvider, true);
  assert.equal(risposta.capabilities.documentFormattingProvider, true);
  assert.equal(risposta.capabilities.documentRangeFormattingProvider, true);
  await connessione.sendNotification(rpc.InitializedNotification.type, {});
});

test('a mistake in the unsaved train is marked on its line, and its correction clears it', async () => {
  await connessione.sendNotification(rpc.DidOpenTextDocumentNotification.type, {
    textDocument: { uri: lineaUri, languageId: 'scenario-linea', version: 1, text: lineaTesto },
  });
  await connessione.sendNotification(rpc.DidOpenTextDocumentNotification.type, {
    textDocument: { uri: trenoUri, languageId: 'scenario-treno', version: 1, text: SBAGLIATA },
  });
  const errore = await quando((p) => p.uri === trenoUri && p.diagnostics.length > 0);
  // The error at the position field, then a note on where the reading stopped.
  assert.deepEqual(errore.diagnostics.map((d) => [d.range.start.line, d.range.start.character, d.code, d.severity]), [
    [14, 13, 8, rpc.DiagnosticSeverity.Error], [14, 13, 8, rpc.DiagnosticSeverity.Information],
  ]);
  assert.equal(errore.diagnostics[0].message,
    'errore 8: posizione della stazione non multipla di 50 (posizione 1325 m)');
  // Opened alone, the line was checked alone and said so; with its train beside it, it has nothing to mark.
  await quando((p) => p.uri === lineaUri && p.diagnostics.length === 0);

  await connessione.sendNotification(rpc.DidChangeTextDocumentNotification.type, {
    textDocument: { uri: trenoUri, version: 2 }, contentChanges: [{ text: trenoTesto }],
  });
  const corretta = await quando((p) => p.uri === trenoUri && p.version === 2);
  assert.deepEqual(corretta.diagnostics, []);
  // Nothing was written beside the descriptions.
  assert.deepEqual(fs.readdirSync(cartella), []);
});

test('hover explains the signal at 1850 m and where it landed', async () => {
  const risposta = await connessione.sendRequest(rpc.HoverRequest.type, {
    textDocument: { uri: trenoUri }, position: { line: 37, character: 2 },
  });
  assert.equal(risposta.contents.kind, 'markdown');
  for (const atteso of ['| posizione | 1850 m |', '- cella 38: segnale', '- preavviso sulle celle 36, 34, 32, 30',
    'cambio di codice 180']) {
    assert.ok(risposta.contents.value.includes(atteso), `${atteso} in ${risposta.contents.value}`);
  }
});

test('completion and the outline', async () => {
  const completamenti = await connessione.sendRequest(rpc.CompletionRequest.type, {
    textDocument: { uri: trenoUri }, position: { line: 37, character: 0 },
  });
  const segnale = completamenti.items.find((v) => v.label === 'segnale');
  assert.equal(segnale.insertTextFormat, rpc.InsertTextFormat.Snippet);
  assert.ok(segnale.textEdit.newText.startsWith('segnale, ${1:posizione}, ${2:sx}'));

  const simboli = await connessione.sendRequest(rpc.DocumentSymbolRequest.type, { textDocument: { uri: trenoUri } });
  const stazioni = simboli.find((s) => s.name === '[stazioni]');
  assert.equal(stazioni.children.length, 21);
  assert.equal(stazioni.children[1].name, "VALCHIARA'");
});

test('signature help on a station line marks the field under the cursor', async () => {
  const aiuto = await connessione.sendRequest(rpc.SignatureHelpRequest.type, {
    textDocument: { uri: trenoUri }, position: { line: 14, character: 18 },
  });
  assert.equal(aiuto.activeParameter, 1);
  assert.equal(aiuto.signatures[0].parameters.length, 17);
  assert.deepEqual(aiuto.signatures[0].parameters[1], { label: [21, 25], documentation: '8 bit, da 0 a 255' });
});

test('inlay hints tell a station its zone, and definition goes from a signal to the slowdown that asked its code change', async () => {
  const suggeriti = await connessione.sendRequest('textDocument/inlayHint', {
    textDocument: { uri: trenoUri }, range: { start: { line: 14, character: 0 }, end: { line: 14, character: 0 } },
  });
  assert.ok(suggeriti.some((h) => h.position.line === 14 && h.label === 'zona 1150-1450 m'), JSON.stringify(suggeriti));
  const luoghi = await connessione.sendRequest('textDocument/definition', {
    textDocument: { uri: trenoUri }, position: { line: 37, character: 12 },
  });
  assert.deepEqual(luoghi.map((l) => [l.uri, l.range.start.line]), [[trenoUri, 35]]);
});

test('an unknown method gets the protocol error, and the server goes on', async () => {
  await assert.rejects(connessione.sendRequest('scenario/sconosciuto', {}),
    (e) => e.code === rpc.ErrorCodes.MethodNotFound);
  const simboli = await connessione.sendRequest(rpc.DocumentSymbolRequest.type, { textDocument: { uri: lineaUri } });
  assert.ok(simboli.length > 0);
});

test('time from a change to its diagnostics', async () => {
  const tempi = [];
  for (let v = 3; v < 43; ++v) {
    const inizio = process.hrtime.bigint();
    await connessione.sendNotification(rpc.DidChangeTextDocumentNotification.type, {
      textDocument: { uri: trenoUri, version: v }, contentChanges: [{ text: v % 2 ? SBAGLIATA : trenoTesto }],
    });
    await quando((p) => p.uri === trenoUri && p.version === v);
    tempi.push(Number(process.hrtime.bigint() - inizio) / 1e6);
  }
  tempi.sort((a, b) => a - b);
  console.log(`change answered in ${tempi[Math.floor(tempi.length / 2)].toFixed(1)} ms (median), ` +
    `${tempi[tempi.length - 1].toFixed(1)} ms (slowest) over ${tempi.length} changes`);
});

test('a misspelt keyword gets a quick fix that edits it', async () => {
  await connessione.sendNotification(rpc.DidChangeTextDocumentNotification.type, {
    textDocument: { uri: trenoUri, version: 100 },
    contentChanges: [{ text: trenoTesto.replace('segnale,    1850', 'segnal,    1850') }],
  });
  await quando((p) => p.uri === trenoUri && p.version === 100);
  const azioni = await connessione.sendRequest(rpc.CodeActionRequest.type, {
    textDocument: { uri: trenoUri },
    range: { start: { line: 37, character: 0 }, end: { line: 37, character: 0 } },
    context: { diagnostics: [] },
  });
  assert.equal(azioni.length, 1);
  assert.equal(azioni[0].kind, rpc.CodeActionKind.QuickFix);
  assert.deepEqual(azioni[0].edit.changes[trenoUri], [
    { range: { start: { line: 37, character: 0 }, end: { line: 37, character: 6 } }, newText: 'segnale' },
  ]);
});

test('names with accents, escaped as the client escapes them, are found on disk and shown as they are', async () => {
  const accentata = fs.mkdtempSync(path.join(os.tmpdir(), 'scenario-lsp-citt\u00e0-'));
  fs.writeFileSync(path.join(accentata, 'Citt\u00e0_linea.txt'), lineaTesto, 'latin1');
  const treno = pathToFileURL(path.join(accentata, 'Citt\u00e0_54-.txt')).href;
  const solo = pathToFileURL(path.join(accentata, '\u00c9tna_3-.txt')).href;
  assert.ok(treno.endsWith('/Citt%C3%A0_54-.txt'), treno);
  try {
    for (const uri of [treno, solo]) {
      await connessione.sendNotification(rpc.DidOpenTextDocumentNotification.type, {
        textDocument: { uri, languageId: 'scenario-treno', version: 1, text: SBAGLIATA },
      });
    }
    // Read against its line on disk: the error and its note, no word of a missing line.
    const conLinea = await quando((p) => p.uri === treno);
    assert.deepEqual(conLinea.diagnostics.map((d) => [d.range.start.line, d.code, d.severity]), [
      [14, 8, rpc.DiagnosticSeverity.Error], [14, 8, rpc.DiagnosticSeverity.Information],
    ]);
    const senzaLinea = await quando((p) => p.uri === solo);
    assert.equal(senzaLinea.diagnostics.at(-1).message, 'manca la descrizione della linea (NOME_linea.txt ' +
      "accanto a \u00c9tna_3-.txt): il treno e' controllato da solo, su una linea vuota di 1000000 m");
  } finally {
    for (const uri of [treno, solo]) {
      await connessione.sendNotification(rpc.DidCloseTextDocumentNotification.type, { textDocument: { uri } });
    }
    fs.rmSync(accentata, { recursive: true, force: true });
  }
});

test('formatting gives the edits of the lines it lays out, a range those of its own lines', async () => {
  const uri = `file://${path.join(cartella, 'Valle_3-.txt')}`;
  await connessione.sendNotification(rpc.DidOpenTextDocumentNotification.type, {
    textDocument: { uri, languageId: 'scenario-treno', version: 1,
      text: '[generale]\r\nnumero vetture,6\r\nsabbia,  1\r\n[fine]\r\n' },
  });
  const riga = (n, newText) => ({ range: { start: { line: n, character: 0 }, end: { line: n + 1, character: 0 } }, newText });
  const options = { tabSize: 4, insertSpaces: true };
  try {
    assert.deepEqual(await connessione.sendRequest(rpc.DocumentFormattingRequest.type, { textDocument: { uri }, options }),
      [riga(1, 'numero vetture, 6\r\n'), riga(2, 'sabbia, 1\r\n')]);
    assert.deepEqual(await connessione.sendRequest(rpc.DocumentRangeFormattingRequest.type, {
      textDocument: { uri }, range: { start: { line: 2, character: 0 }, end: { line: 2, character: 3 } }, options,
    }), [riga(2, 'sabbia, 1\r\n')]);
  } finally {
    await connessione.sendNotification(rpc.DidCloseTextDocumentNotification.type, { textDocument: { uri } });
  }
});

test('shutdown and exit end the server with status 0', async () => {
  await connessione.sendRequest(rpc.ShutdownRequest.type);
  const fine = new Promise((risolvi) => server.on('exit', risolvi));
  await connessione.sendNotification(rpc.ExitNotification.type);
  assert.equal(await fine, 0);
});
