// The VS Code extension's TextMate grammar (editors/vscode), run by the
// engine VS Code uses (vscode-textmate with vscode-oniguruma) on this
// scenario's two descriptions: keywords, numbers, texts, section headers and
// comments each get their colour.
//
// usage: node grammar.test.mjs --grammatica GRAMMAR.json --dati DESCRIPTIONS_FOLDER
//
// Without the npm packages (`npm ci` in this folder) the test is skipped
// (exit status 77), except in continuous integration, where it fails.

import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { test } from 'node:test';

import { opzioni, pacchetti, require } from './comune.mjs';

const o = opzioni(['grammatica', 'dati']);
const [textmate, oniguruma] = pacchetti('grammar test', ['vscode-textmate', 'vscode-oniguruma']);
const wasm = fs.readFileSync(require.resolve('vscode-oniguruma/release/onig.wasm'));
await oniguruma.loadWASM(wasm.buffer.slice(wasm.byteOffset, wasm.byteOffset + wasm.byteLength));
const registro = new textmate.Registry({
  onigLib: Promise.resolve({
    createOnigScanner: (sorgenti) => new oniguruma.OnigScanner(sorgenti),
    createOnigString: (testo) => new oniguruma.OnigString(testo),
  }),
  loadGrammar: async () => textmate.parseRawGrammar(fs.readFileSync(o.grammatica, 'utf8'), o.grammatica),
});
const grammatica = await registro.loadGrammar('source.scenario');

// Every line of a file as [text, scope] pairs, the innermost scope of each token.
function colori(testo) {
  let stato = textmate.INITIAL;
  return testo.split(/\r\n/).map((riga) => {
    const r = grammatica.tokenizeLine(riga, stato);
    stato = r.ruleStack;
    return r.tokens
      .map((t) => [riga.slice(t.startIndex, t.endIndex), t.scopes[t.scopes.length - 1]])
      .filter(([pezzo]) => pezzo.trim() !== '');
  });
}

const linea = fs.readFileSync(path.join(o.dati, 'linea.txt'), 'latin1');
const treno = fs.readFileSync(path.join(o.dati, 'treno.txt'), 'latin1');

test('every line of both descriptions: the keyword field, each number and each text', () => {
  for (const testo of [linea, treno]) {
    for (const pezzi of colori(testo)) {
      if (pezzi.length === 0) {
        continue;
      }
      const [primo, colore] = pezzi[0];
      if (primo.startsWith('[')) {
        assert.deepEqual(pezzi, [[primo, 'entity.name.section.scenario']]);
        continue;
      }
      assert.equal(colore, 'keyword.other.scenario', primo);
      for (const [pezzo, scope] of pezzi.slice(1)) {
        const atteso = pezzo === ',' ? 'punctuation.separator.scenario'
          : /^-?\d+$/.test(pezzo) ? 'constant.numeric.scenario' : 'string.unquoted.scenario';
        assert.equal(scope, atteso, `${pezzo} in ${pezzi.map((p) => p[0]).join('')}`);
      }
    }
  }
});

test('the scenario\'s lines as an author sees them', () => {
  const righe = [
    ...colori(linea).slice(0, 2), ...colori(linea).slice(28, 29),
    ...colori(treno).slice(14, 15), ...colori(treno).slice(4, 5),
  ];
  assert.deepEqual(righe[0], [['[generale]', 'entity.name.section.scenario']]);
  assert.deepEqual(righe[1], [['lunghezza percorso', 'keyword.other.scenario'], [',', 'punctuation.separator.scenario'],
    ['22500', 'constant.numeric.scenario']]);
  assert.deepEqual(righe[2].map((p) => p[1]).slice(-1), ['string.unquoted.scenario']);
  assert.equal(righe[2].at(-1)[0], '(PONTE SUL TORBIO)');
  assert.deepEqual(righe[3].at(-1), ["VALCHIARA'", 'string.unquoted.scenario']);
  assert.deepEqual(righe[4].slice(2), [['17', 'constant.numeric.scenario'], ['10', 'constant.numeric.scenario'],
    ['0', 'constant.numeric.scenario']]);
});

test('comments, negative values and a header a keyword cannot be mistaken for', () => {
  const [commento, negativa, intestazione] = colori('- tratta nuova -\r\npendenza,  7000,   -4\r\n  [montagne]');
  assert.deepEqual(commento, [['- tratta nuova -', 'comment.line.scenario']]);
  assert.deepEqual(negativa.at(-1), ['-4', 'constant.numeric.scenario']);
  assert.deepEqual(intestazione, [['[montagne]', 'entity.name.section.scenario']]);
});
