// The playground page in a real browser: Debian's Chromium driven by
// playwright-core, the page opened from disk with every network request
// refused. What the page says and saves is held against the native tool's
// `check` and `compile` of the same bytes, and against lines written by hand.
//
// usage: node playground.test.mjs --pagina PLAYGROUND_HTML --strumento SCENARIO_TOOL
//                                 --linea-lunga LONG_LINE_WRITER
//
// Without Chromium, playwright-core (`npm ci` in this folder) or the page
// (`cmake --workflow --preset web`, with Debian's emscripten) the test is
// skipped (exit status 77), except in continuous integration, where it fails.

import { spawnSync, execFileSync } from 'node:child_process';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { after, before, test } from 'node:test';

const CHROMIUM = '/usr/bin/chromium';
const ARGOMENTI_CHROMIUM = [
  '--headless', '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
  '--disable-background-networking', '--disable-component-update', '--disable-sync',
];
const LINEA = 'Metropolitana di Orvalla Linea A Corvesca-Sarvedano_linea.txt';
const TRENO = 'Metropolitana di Orvalla Linea A Corvesca-Sarvedano_54-.txt';
const TRE_MB = 3 * 1024 * 1024;

function opzioni() {
  const valori = {};
  const argomenti = process.argv.slice(2);
  for (let i = 0; i + 1 < argomenti.length; i += 2) {
    valori[argomenti[i].replace(/^--/, '')] = argomenti[i + 1];
  }
  for (const nome of ['pagina', 'strumento', 'linea-lunga']) {
    if (!valori[nome]) {
      console.error(`manca --${nome}`);
      process.exit(2);
    }
    // The native tool runs in the folders of its files.
    valori[nome] = path.resolve(valori[nome]);
  }
  return valori;
}

function manca(perche) {
  if (process.env.CI) {
    console.error(`playground test cannot run in continuous integration: ${perche}`);
    process.exit(1);
  }
  console.log(`playground test skipped: ${perche}`);
  process.exit(77);
}

const o = opzioni();
if (!fs.existsSync(o.pagina)) {
  manca(`no ${o.pagina} (cmake --workflow --preset web, with emscripten: apt-get install emscripten)`);
}
if (!fs.existsSync(CHROMIUM)) {
  manca(`no ${CHROMIUM} (apt-get install chromium)`);
}
let chromium;
try {
  ({ chromium } = await import('playwright-core'));
} catch {
  manca(`no playwright-core (npm ci in ${path.dirname(new URL(import.meta.url).pathname)})`);
}

const cartella = fs.mkdtempSync(path.join(os.tmpdir(), 'scenario-playground-'));
const esempio = path.join(cartella, 'esempio');
const richiesteEsterne = [];
const erroriPagina = [];
let contesto;
let pagina;

// The native tool on files of `dove`, named bare as the page names them.
function strumento(dove, ...argomenti) {
  return spawnSync(o.strumento, argomenti, { cwd: dove, encoding: 'latin1' });
}

function editore(quale) {
  return pagina.locator(`.editore[data-descrizione="${quale}"]`);
}

function diagnostiche() {
  return pagina.locator('#elenco-avvisi li').allTextContents();
}

// Compiled since the last change, whatever was asked before.
function compilata() {
  return pagina.waitForFunction(() => document.getElementById('esito').getAttribute('aria-busy') === 'false',
    null, { timeout: 120000 });
}

// A file dropped on an editor.
async function lascia(quale, file) {
  const trasferimento = await pagina.evaluateHandle(([nome, byte]) => {
    const t = new DataTransfer();
    t.items.add(new File([new Uint8Array(byte)], nome));
    return t;
  }, [path.basename(file), [...fs.readFileSync(file)]]);
  await editore(quale).locator('textarea').dispatchEvent('drop', { dataTransfer: trasferimento });
}

// Files opened in the two editors, as an author picks them, or the train's
// dropped on its editor.
async function apri(fileLinea, fileTreno, { lasciaTreno = false } = {}) {
  await editore('linea').locator('input[type=file]').setInputFiles(fileLinea);
  if (lasciaTreno) {
    await lascia('treno', fileTreno);
  } else {
    await editore('treno').locator('input[type=file]').setInputFiles(fileTreno);
  }
  await pagina.waitForFunction(([l, t]) => {
    const nomi = [...document.querySelectorAll('.editore .nome')].map((e) => e.textContent);
    return nomi[0] === l && nomi[1] === t;
  }, [path.basename(fileLinea), path.basename(fileTreno)]);
  await compilata();
}

async function scarica(pulsante) {
  const [scaricato] = await Promise.all([pagina.waitForEvent('download'), pulsante.click()]);
  return { nome: scaricato.suggestedFilename(), byte: fs.readFileSync(await scaricato.path()) };
}

function stessiByte(avuti, attesi, nome) {
  const fino = Math.min(avuti.length, attesi.length);
  let i = 0;
  while (i < fino && avuti[i] === attesi[i]) { i++; }
  assert.ok(i === avuti.length && i === attesi.length,
    `${nome}: ${avuti.length} byte, attesi ${attesi.length}; primo byte diverso all'offset ${i}`);
}

// Every compiled file the page offers equals the one `compile` writes.
async function compilatiComeIlNativo(fileLinea, fileTreno) {
  const nativi = path.join(cartella, 'nativi');
  fs.rmSync(nativi, { recursive: true, force: true });
  fs.mkdirSync(nativi);
  // The page names the files of descriptions whose names tell no line and
  // train after this scenario; compile is told so.
  execFileSync(o.strumento, ['compile', fileLinea, fileTreno, '--linea', 'Metropolitana di Orvalla Linea A Corvesca-Sarvedano',
    '--treno', '54', '-o', nativi], { stdio: 'ignore' });
  const attesi = fs.readdirSync(nativi).sort();
  const pulsanti = pagina.locator('#compilati button');
  assert.deepEqual((await pulsanti.allTextContents()).sort(), attesi);
  for (let i = 0; i < attesi.length; i++) {
    const file = await scarica(pulsanti.nth(i));
    stessiByte(file.byte, fs.readFileSync(path.join(nativi, file.nome)), file.nome);
  }
}

function mediana(valori) {
  const ordinati = [...valori].sort((a, b) => a - b);
  return ordinati[Math.floor(ordinati.length / 2)];
}

// The caret put just after `dopo` on a line (from 1) of an editor.
function cursore(quale, riga, dopo) {
  return editore(quale).locator('textarea').evaluate((area, [r, testo]) => {
    const righe = area.value.split('\n');
    const inizio = righe.slice(0, r - 1).join('\n').length + (r > 1 ? 1 : 0);
    const dove = inizio + righe[r - 1].indexOf(testo) + testo.length;
    area.focus();
    area.setSelectionRange(dove, dove);
    return dove;
  }, [riga, dopo]);
}

function riga(quale, r) {
  return editore(quale).locator('textarea').evaluate((area, n) => area.value.split('\n')[n - 1], r);
}

before(async () => {
  fs.mkdirSync(esempio);
  execFileSync(o.strumento, ['esempio', '-o', esempio], { stdio: 'ignore' });
  contesto = await chromium.launchPersistentContext(path.join(cartella, 'profilo'), {
    executablePath: CHROMIUM, headless: true, args: ARGOMENTI_CHROMIUM, acceptDownloads: true,
    viewport: { width: 1600, height: 900 },
  });
  await contesto.route('**/*', (route) => {
    const indirizzo = route.request().url();
    if (indirizzo.startsWith('file:') || indirizzo.startsWith('data:') || indirizzo.startsWith('blob:')) {
      return route.continue();
    }
    richiesteEsterne.push(indirizzo);
    return route.abort();
  });
  contesto.on('weberror', (errore) => erroriPagina.push(errore.error().message));
  pagina = contesto.pages()[0] ?? await contesto.newPage();
  pagina.on('console', (messaggio) => {
    if (messaggio.type() === 'error') { erroriPagina.push(messaggio.text()); }
  });
  await pagina.goto('file://' + o.pagina);
  await compilata();
});

after(async () => {
  await contesto?.close();
  fs.rmSync(cartella, { recursive: true, force: true });
});

test('the page opens from disk, alone, under 3 MB, and this scenario gives no diagnostic', async () => {
  const byte = fs.statSync(o.pagina).size;
  assert.ok(byte < TRE_MB, `${byte} byte`);
  assert.equal(await editore('linea').locator('.nome').textContent(), LINEA);
  assert.equal(await editore('treno').locator('.nome').textContent(), TRENO);
  assert.deepEqual(await editore('linea').locator('textarea').inputValue(),
    fs.readFileSync(path.join(esempio, LINEA), 'latin1').replaceAll('\r\n', '\n'));
  assert.deepEqual(await diagnostiche(), []);
  assert.equal(await pagina.locator('.segno').count(), 0);
  assert.equal(await pagina.locator('#stazioni li').count(), 21);
  assert.match(await pagina.locator('#titolo').textContent(), /Metropolitana di Orvalla Linea A Corvesca-Sarvedano, treno 54/);
  assert.deepEqual(richiesteEsterne, []);
  assert.deepEqual(erroriPagina, []);
});

test('compiling and judging this scenario in the page takes at most 3 times the native check', async () => {
  const volte = 15;
  const nativo = [];
  for (let i = 0; i < volte; i++) {
    const inizio = process.hrtime.bigint();
    assert.equal(strumento(esempio, 'check', LINEA, TRENO).status, 0);
    nativo.push(Number(process.hrtime.bigint() - inizio) / 1e6);
  }
  const area = editore('treno').locator('textarea');
  for (let i = 0; i < volte; i++) {
    await area.dispatchEvent('input');
    await compilata();
  }
  const misure = (nome) => pagina.evaluate(([n, k]) =>
    performance.getEntriesByName(n).slice(-k).map((e) => e.duration), [nome, volte]);
  const nellaPagina = mediana(await misure('scenario-compilazione'));
  const disegno = mediana(await misure('scenario-disegno'));
  console.log(`this scenario: check ${mediana(nativo).toFixed(1)} ms native (the process), ` +
    `${nellaPagina.toFixed(1)} ms compiled and judged in the page, its drawing ${disegno.toFixed(1)} ms`);
  assert.ok(nellaPagina <= 3 * mediana(nativo), `${nellaPagina} ms, native ${mediana(nativo)} ms`);
});

test('a misspelt keyword is warned where check warns it, marked, and mending it clears it', async () => {
  await cursore('treno', 38, 'segnale');
  await pagina.keyboard.press('Backspace');
  await compilata();
  const atteso = `${TRENO}:38:1: avviso: 'segnal' non contiene nessuna parola chiave: la riga non e' letta; ` +
    "forse 'segnale'? [-Wparola-chiave-sconosciuta]";
  assert.deepEqual(await diagnostiche(), [atteso]);
  // The native tool on the same bytes.
  const modificata = path.join(cartella, 'modificata');
  fs.mkdirSync(modificata);
  fs.copyFileSync(path.join(esempio, LINEA), path.join(modificata, LINEA));
  const testo = await editore('treno').locator('textarea').inputValue();
  fs.writeFileSync(path.join(modificata, TRENO), Buffer.from(testo.replaceAll('\n', '\r\n'), 'latin1'));
  assert.equal(strumento(modificata, 'check', LINEA, TRENO).stderr.split('\n')[0], atteso);
  assert.equal(await editore('treno').locator('.segno.avviso[data-riga="38"]').count(), 1);
  assert.equal(await editore('linea').locator('.segno').count(), 0);

  // A click on the diagnostic puts the caret at its line and column.
  await editore('treno').locator('textarea').evaluate((area) => area.setSelectionRange(0, 0));
  await pagina.locator('#elenco-avvisi li').first().click();
  const inizioRiga = testo.split('\n').slice(0, 37).join('\n').length + 1;
  assert.equal(await editore('treno').locator('textarea').evaluate((area) => area.selectionStart), inizioRiga);

  // Keys the drawing takes for itself (+, 0, -) are the editor's while it is typed in.
  await cursore('treno', 38, 'segnal');
  const finestra = await pagina.locator('#finestra').textContent();
  await pagina.keyboard.type('e+0-');
  assert.match(await riga('treno', 38), /^segnale\+0-,/);
  assert.equal(await pagina.locator('#finestra').textContent(), finestra);
  for (let i = 0; i < 3; i++) { await pagina.keyboard.press('Backspace'); }
  await compilata();
  assert.match(await riga('treno', 38), /^segnale,/);
  assert.deepEqual(await diagnostiche(), []);
  assert.equal(await pagina.locator('.segno').count(), 0);
});

test('a file dropped with a UTF-8 letter is shown, warned as check warns, and saved in one byte a letter', async () => {
  const utf8 = path.join(cartella, 'utf8');
  fs.mkdirSync(utf8);
  const originale = fs.readFileSync(path.join(esempio, TRENO), 'latin1');
  assert.ok(originale.includes("VALCHIARA'"));
  fs.copyFileSync(path.join(esempio, LINEA), path.join(utf8, LINEA));
  fs.writeFileSync(path.join(utf8, 'treno.txt'), Buffer.from(originale.replace("VALCHIARA'", 'VALCHIAR\u00c0'), 'utf8'));
  await apri(path.join(utf8, LINEA), path.join(utf8, 'treno.txt'), { lasciaTreno: true });
  assert.match(await riga('treno', 15), /, VALCHIAR\u00c0$/);
  assert.equal(await editore('treno').locator('.codifica').textContent(), 'UTF-8');
  const atteso = "treno.txt:15:73: avviso: 'VALCHIAR\u00c0' ha caratteri UTF-8 di piu' byte: il simulatore mostra " +
    'ogni byte come una lettera [-Wtesto-non-a-un-byte]';
  assert.deepEqual(await diagnostiche(), [atteso]);
  const nativo = spawnSync(o.strumento, ['check', LINEA, 'treno.txt', '--linea', 'Metropolitana di Orvalla Linea A Corvesca-Sarvedano',
    '--treno', '54'], { cwd: utf8, encoding: 'utf8' });
  assert.equal(nativo.stderr.split('\n')[0], atteso);
  assert.equal(await editore('treno').locator('.segno.avviso[data-riga="15"]').count(), 1);

  const inUnByte = Buffer.from(originale.replace("VALCHIARA'", 'VALCHIAR\u00c0'), 'latin1');
  const salvata = await scarica(editore('treno').locator('button.scarica'));
  assert.equal(salvata.nome, 'treno.txt');
  stessiByte(salvata.byte, inUnByte, 'treno.txt');
  // The mark a UTF-8 file may open with is not saved as a character.
  fs.writeFileSync(path.join(utf8, 'con-segno.txt'), Buffer.concat([Buffer.from([0xef, 0xbb, 0xbf]),
    fs.readFileSync(path.join(utf8, 'treno.txt'))]));
  await lascia('treno', path.join(utf8, 'con-segno.txt'));
  await pagina.waitForFunction(() => document.querySelectorAll('.editore .nome')[1].textContent === 'con-segno.txt');
  stessiByte((await scarica(editore('treno').locator('button.scarica'))).byte, inUnByte, 'con-segno.txt');
});

test('the compiled files saved from the page are those of compile, for this scenario and generated lines', async () => {
  await pagina.reload();
  await compilata();
  await compilatiComeIlNativo(path.join(esempio, LINEA), path.join(esempio, TRENO));
  // The longest line the compiler takes, too, within the memory a tab has.
  for (const metri of [2000, 61000, 1000000]) {
    const generata = path.join(cartella, `linea-${metri}`);
    fs.mkdirSync(generata);
    execFileSync(o['linea-lunga'], [String(metri), generata]);
    await apri(path.join(generata, 'linea.txt'), path.join(generata, 'treno.txt'));
    assert.deepEqual(await diagnostiche(), [], `${metri} m`);
    await compilatiComeIlNativo(path.join(generata, 'linea.txt'), path.join(generata, 'treno.txt'));
  }
  assert.deepEqual(erroriPagina, []);
});
