#!/usr/bin/env node
// The SARIF log of `check --formato sarif` through the SARIF validator: a
// pair of descriptions in a folder whose name has a blank and a letter
// outside ASCII, with warnings that carry fixes and that quote a letter of
// the descriptions' single-byte set, must give a log with no error or warning.
//
// usage: node validate.test.mjs --strumento SCENARIO_TOOL
//
// Without the validator (`npm ci` in this folder) the test is skipped (exit
// status 77), except in continuous integration, where it fails.

import { execFileSync, spawnSync } from 'node:child_process';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const qui = path.dirname(fileURLToPath(import.meta.url));
const validatore = path.join(qui, 'node_modules', '.bin', 'sarif-multitool');
const indice = process.argv.indexOf('--strumento');
if (indice < 0 || !process.argv[indice + 1]) {
  console.error('manca --strumento');
  process.exit(2);
}
const strumento = process.argv[indice + 1];

if (!fs.existsSync(validatore)) {
  const perche = `no ${validatore} (npm ci --prefix tests/author/sarif)`;
  if (process.env.CI) {
    console.error(`SARIF test cannot run in continuous integration: ${perche}`);
    process.exit(1);
  }
  console.log(`SARIF test skipped: ${perche}`);
  process.exit(77);
}

const cartella = fs.mkdtempSync(path.join(os.tmpdir(), 'sarif-'));
try {
  const descrizioni = path.join(cartella, 'linea à');
  execFileSync(strumento, ['esempio', '-o', descrizioni, '--linea', 'Collina', '--treno', '7']);
  const linea = path.join(descrizioni, 'Collina_linea.txt');
  const treno = path.join(descrizioni, 'Collina_7-.txt');
  const testo = fs.readFileSync(treno, 'latin1')
    .replace('segnale,    1850', 'segnal,    1850')
    .replace('rallentamento,    2000,    60,  350', 'rallentamento,    2000,    60,\t350')
    .replace('segnale,    3400', 'segnalè,    3400');
  fs.writeFileSync(treno, testo, 'latin1');
  const check = spawnSync(strumento, ['check', linea, treno, '--formato', 'sarif'], { encoding: 'utf8' });
  assert.equal(check.status, 0, check.stderr);
  const log = JSON.parse(check.stdout);
  const risultati = log.runs[0].results;
  assert.ok(risultati.some((r) => r.fixes), 'a result with fixes');
  assert.ok(risultati.some((r) => r.message.text.includes("'segnalè'")), 'the name decoded');

  const file_log = path.join(cartella, 'check.sarif');
  fs.writeFileSync(file_log, check.stdout);
  const esito = spawnSync(validatore, ['validate', file_log, '-o', path.join(cartella, 'esito.sarif')],
    { encoding: 'utf8' });
  assert.equal(esito.status, 0, esito.stdout + esito.stderr);
  const errori = esito.stdout.split('\n').filter((riga) => / error [A-Z]+[0-9]+:/.test(riga));
  assert.deepEqual(errori, []);
  const avvisi = esito.stdout.split('\n').filter((riga) => / warning [A-Z]+[0-9]+:/.test(riga));
  assert.deepEqual(avvisi, []);
  console.log('SARIF log valid');
} finally {
  fs.rmSync(cartella, { recursive: true, force: true });
}
