// The viewer's page in a real browser: Debian's Chromium driven by
// playwright-core, through the page of this scenario, the page of the
// longest line the compiler takes, and the page of `view --watch` while its
// descriptions are edited.
//
// usage: node view.test.mjs --strumento SCENARIO_TOOL --linea-lunga LONG_LINE_WRITER
//                           --dati DESCRIPTIONS_FOLDER --schermate SCREENSHOT_FOLDER
//
// Without Chromium or playwright-core (`npm ci` in this folder) the test is
// skipped (exit status 77), except in continuous integration, where it fails.

import { spawn, execFileSync } from 'node:child_process';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { after, before, test } from 'node:test';
import { pathToFileURL } from 'node:url';

const CHROMIUM = '/usr/bin/chromium';
const ARGOMENTI_CHROMIUM = [
  '--headless', '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
  '--disable-background-networking', '--disable-component-update', '--disable-sync',
];
// The descriptions' file names tell no line and train: those of this scenario.
const NOMI = ['--linea', 'Metropolitana di Orvalla Linea A Corvesca-Sarvedano', '--treno', '54'];
const STAZIONI = [
  'CORVESCA', "VALCHIARA'", 'ROSSAVELLA', 'MARCO TESSITORE', 'PIANO SERENO',
  'CORTE DEI MERLAI', 'PORTA SALICE ORTENSE', 'ARCO DI PIETRALUNA', 'COLLI SERENI',
  'PIAZZA LAVINA', 'PONTE VALLE', 'SAN BASILIDE', 'FERLANI', 'GIARDINO DEL PERO',
  'SORVELO', 'CORTESELLA', 'MALVASINI', 'TORNEA', 'VERDANIO', 'BRENTIO', 'SARVEDANO',
];

function opzioni() {
  const valori = {};
  const argomenti = process.argv.slice(2);
  for (let i = 0; i + 1 < argomenti.length; i += 2) {
    valori[argomenti[i].replace(/^--/, '')] = argomenti[i + 1];
  }
  for (const nome of ['strumento', 'linea-lunga', 'dati', 'schermate']) {
    if (!valori[nome]) {
      console.error(`manca --${nome}`);
      process.exit(2);
    }
  }
  return valori;
}

async function playwright() {
  const manca = (perche) => {
    if (process.env.CI) {
      console.error(`browser test cannot run in continuous integration: ${perche}`);
      process.exit(1);
    }
    console.log(`browser test skipped: ${perche}`);
    process.exit(77);
  };
  if (!fs.existsSync(CHROMIUM)) {
    manca(`no ${CHROMIUM} (apt-get install chromium)`);
  }
  try {
    return await import('playwright-core');
  } catch {
    return manca(`no playwright-core (npm ci in ${path.dirname(new URL(import.meta.url).pathname)})`);
  }
}

const o = opzioni();
const { chromium } = await playwright();
const cartella = fs.mkdtempSync(path.join(os.tmpdir(), 'scenario-view-'));
fs.mkdirSync(o.schermate, { recursive: true });
const richiesteEsterne = [];
const erroriPagina = [];
const processi = [];  // each view --watch started, ended here if a test stopped early
let contesto;
let pagina;

function strumento(...argomenti) {
  return execFileSync(o.strumento, argomenti, { stdio: ['ignore', 'pipe', 'pipe'] }).toString();
}

// A frame drawn after everything asked so far.
function quadro(p) {
  return p.evaluate(() => new Promise((fatto) => requestAnimationFrame(() => requestAnimationFrame(fatto))));
}

function tacche(p) {
  return p.locator('#asse-km .tacca-km').allTextContents();
}

function centro(b) {
  return { x: b.x + b.width / 2, y: b.y + b.height / 2 };
}

before(async () => {
  const compilati = path.join(cartella, 'compilati');
  fs.mkdirSync(compilati);
  strumento('compile', path.join(o.dati, 'linea.txt'), path.join(o.dati, 'treno.txt'), ...NOMI, '-o', compilati);
  strumento('view', compilati, '-o', path.join(cartella, 'scenario.html'));
  contesto = await chromium.launchPersistentContext(path.join(cartella, 'profilo'), {
    executablePath: CHROMIUM, headless: true, args: ARGOMENTI_CHROMIUM,
    viewport: { width: 1400, height: 900 },
  });
  // The page must need nothing from any network: every request but the
  // page's own file, and the watch server on this machine, is refused.
  await contesto.route('**/*', (route) => {
    const indirizzo = route.request().url();
    if (indirizzo.startsWith('file:') || indirizzo.startsWith('data:') || indirizzo.startsWith('http://127.0.0.1:')) {
      return route.continue();
    }
    richiesteEsterne.push(indirizzo);
    return route.abort();
  });
  contesto.on('weberror', (errore) => erroriPagina.push(errore.error().message));
  pagina = contesto.pages()[0] ?? await contesto.newPage();
  await pagina.goto('file://' + path.join(cartella, 'scenario.html'));
  await pagina.waitForFunction(() => performance.getEntriesByName('scenario-disegnato').length > 0);
});

after(async () => {
  for (const processo of processi) {
    processo.kill('SIGKILL');
  }
  await contesto?.close();
  fs.rmSync(cartella, { recursive: true, force: true });
});

test('the 21 stations are listed, in order', async () => {
  assert.deepEqual(await pagina.locator('#stazioni li .nome').allTextContents(), STAZIONI);
});

test('the whole line shows its end and the margin beyond it', async () => {
  await pagina.screenshot({ path: path.join(o.schermate, 'vista-linea-intera.png') });
  assert.match(await pagina.locator('#fine-linea-grafico').textContent(), /fine della linea/);
  assert.match(await pagina.locator('#margine-grafico').textContent(), /margine oltre la fine della linea/);
  assert.match(await pagina.locator('#fine-linea-piano').textContent(), /fine della linea \(km 22\.500\)/);
  assert.equal(await pagina.locator('#margine-piano').count(), 1);
});

test('the whole line has km labels along its plan, clear of the stations\' names and of each other', async () => {
  const riquadri = (selettore) => pagina.locator(selettore).evaluateAll((elementi) =>
    elementi.map((e) => { const r = e.getBoundingClientRect(); return [r.left, r.top, r.right, r.bottom]; }));
  const km = await riquadri('#tacche-piano .km-piano');
  const nomi = await riquadri('.nome-stazione');
  assert.ok(km.length >= 4, `${km.length} km labels`);
  const incrociano = (a, b) => a[0] < b[2] && b[0] < a[2] && a[1] < b[3] && b[1] < a[3];
  km.forEach((a, i) => {
    nomi.forEach((b) => assert.ok(!incrociano(a, b), `km label ${i} covers a station's name`));
    km.slice(i + 1).forEach((b) => assert.ok(!incrociano(a, b), `km label ${i} covers another`));
  });
});

test('zooming with the wheel over the chart makes the km ticks finer', async () => {
  const prima = await tacche(pagina);
  assert.ok(prima.includes('0') && prima.includes('20'), prima.join(' '));
  const area = await pagina.locator('#area-grafico').boundingBox();
  await pagina.mouse.move(area.x + area.width * 0.25, area.y + area.height / 2);
  for (let i = 0; i < 5; i++) {
    await pagina.mouse.wheel(0, -400);
    await quadro(pagina);
  }
  const dopo = await tacche(pagina);
  assert.notDeepEqual(dopo, prima);
  // Finer steps need decimals of km.
  assert.ok(dopo.length >= 3 && dopo.every((t) => t.includes('.')), dopo.join(' '));
  // The arrow keys move along the line, 0 shows it whole again.
  const finestra = await pagina.locator('#finestra').textContent();
  await pagina.keyboard.press('ArrowRight');
  await quadro(pagina);
  assert.notEqual(await pagina.locator('#finestra').textContent(), finestra);
  await pagina.keyboard.press('0');
  await quadro(pagina);
  assert.deepEqual(await tacche(pagina), prima);
});

test('jumping to a station centres it in the chart and in the plan', async () => {
  await pagina.click('#stazioni button[data-stazione="PIAZZA LAVINA"]');
  await quadro(pagina);
  assert.equal(await pagina.locator('#finestra').textContent(), 'km 12.850 - 14.850');
  const area = await pagina.locator('#area-grafico').boundingBox();
  const linea = await pagina.locator('#grafico line[data-stazione="PIAZZA LAVINA"]').boundingBox();
  assert.ok(Math.abs(centro(linea).x - centro(area).x) < 2, `${centro(linea).x} ${centro(area).x}`);
  const piano = await pagina.locator('#piano').boundingBox();
  const simbolo = await pagina.locator('#piano .stazione[data-stazione="PIAZZA LAVINA"] circle').boundingBox();
  assert.ok(Math.abs(centro(simbolo).x - centro(piano).x) < 2 && Math.abs(centro(simbolo).y - centro(piano).y) < 2,
    `${JSON.stringify(centro(simbolo))} ${JSON.stringify(centro(piano))}`);
  assert.match(await pagina.locator('#pannello').textContent(), /Stazione PIAZZA LAVINA/);
});

test('hovering the signal at 1850 m shows cell 38 and its values', async () => {
  await pagina.click(`#stazioni button[data-stazione="VALCHIARA'"]`);
  await quadro(pagina);
  for (const vista of ['#grafico', '#piano']) {
    await pagina.mouse.move(0, 0);
    await pagina.hover(`${vista} .simbolo[data-genere="segnali"][data-celle="38"]`);
    const testo = await pagina.locator('#pannello').innerText();
    assert.match(testo, /cella 38, km 1\.900/, vista);
    assert.match(testo, /pendenza\s+5\b/, vista);
    assert.match(testo, /km\/h\s+90\b/, vista);
    assert.match(testo, /aderenza\s+100\b/, vista);
    assert.match(testo, /montagna\s+3\b/, vista);
    assert.match(testo, /oggetti\s+segnale s1\/d1 4\/2 sx\/dx 2\/2/, vista);
  }
  await pagina.screenshot({ path: path.join(o.schermate, 'vista-valchiara.png') });
});

test('hovering the track shows the cell under the pointer, the stop cell its table entry', async () => {
  const corvesca = await pagina.locator('#grafico .simbolo[data-genere="stazioni"][data-celle="6"]').boundingBox();
  await pagina.mouse.move(centro(corvesca).x, centro(corvesca).y);
  const testo = await pagina.locator('#pannello').innerText();
  assert.match(testo, /cella 6, km 0\.300/);
  assert.match(testo, /fermata della stazione 1: CORVESCA/);
  assert.match(testo, /voce 1 della tabella/);
  assert.match(testo, /nome\s+CORVESCA/);
  // The chart's background, halfway along cell 30.
  const area = await pagina.locator('#area-grafico').boundingBox();
  const x = await pagina.evaluate(({ x0, w }) => {
    const testoFinestra = document.getElementById('finestra').textContent.match(/[\d.]+/g).map(Number);
    return x0 + ((1.525 - testoFinestra[0]) / (testoFinestra[1] - testoFinestra[0])) * w;
  }, { x0: area.x, w: area.width });
  await pagina.mouse.move(x, area.y + 10);
  assert.match(await pagina.locator('#pannello').innerText(), /cella 30, km 1\.500/);
});

test('symbols that share a place stay apart, and each kind can be hidden', async () => {
  const centri = async () => (await pagina.locator('#piano .simbolo:not(.stazione)').evaluateAll((simboli) =>
    simboli.map((s) => { const b = s.firstElementChild.getBoundingClientRect(); return [b.x + b.width / 2, b.y + b.height / 2]; })));
  for (const passo of ['vicino', 'lontano']) {
    if (passo === 'lontano') {
      await pagina.click('#tutta');
      await quadro(pagina);
    }
    const punti = await centri();
    assert.ok(punti.length > 5, passo);
    for (let i = 0; i < punti.length; i++) {
      for (let j = i + 1; j < punti.length; j++) {
        const d = Math.hypot(punti[i][0] - punti[j][0], punti[i][1] - punti[j][1]);
        assert.ok(d >= 5, `${passo}: symbols ${i} and ${j} ${d.toFixed(1)} px apart`);
      }
    }
  }
  assert.ok(await pagina.locator('#grafico .simbolo[data-genere="segnali"]').count() > 0);
  await pagina.uncheck('#interruttori input[data-genere="segnali"]');
  await quadro(pagina);
  assert.equal(await pagina.locator('.simbolo[data-genere="segnali"]').count(), 0);
  await pagina.check('#interruttori input[data-genere="segnali"]');
});

test('compiled without the plan, the page draws the chart and says why there is no plan', async () => {
  const senza = path.join(cartella, 'senza-piano');
  fs.mkdirSync(senza);
  strumento('compile', path.join(o.dati, 'linea.txt'), path.join(o.dati, 'treno.txt'), ...NOMI, '-o', senza,
    '--senza-tracciato');
  strumento('view', senza, '-o', path.join(senza, 'pagina.html'));
  const p = await contesto.newPage();
  await p.goto('file://' + path.join(senza, 'pagina.html'));
  assert.match(await p.locator('#piano').textContent(), /Nessun tracciato/);
  const piano = await p.locator('#piano').boundingBox();
  await p.mouse.move(centro(piano).x, centro(piano).y);
  await p.mouse.wheel(0, -400);
  await p.mouse.down();
  await p.mouse.move(centro(piano).x + 50, centro(piano).y + 20);
  await p.mouse.up();
  await quadro(p);
  assert.equal(await p.locator('#stazioni li').count(), 21);
  assert.ok((await tacche(p)).length > 3);
  await p.close();
});

test('the page of the 1000000 m line stays small and opens and zooms quickly', async () => {
  const lunga = path.join(cartella, 'lunga');
  fs.mkdirSync(lunga);
  execFileSync(o['linea-lunga'], ['1000000', lunga]);
  strumento('compile', path.join(lunga, 'linea.txt'), path.join(lunga, 'treno.txt'), ...NOMI, '-o', lunga);
  const file = path.join(lunga, 'lunga.html');
  strumento('view', lunga, '-o', file);
  const byte = fs.statSync(file).size;
  assert.ok(byte < 10 * 1024 * 1024, `${byte} bytes`);

  const p = await contesto.newPage();
  await p.goto('file://' + file);
  await p.waitForFunction(() => performance.getEntriesByName('scenario-disegnato').length > 0);
  const apertura = await p.evaluate(() => performance.getEntriesByName('scenario-disegnato')[0].startTime);
  // Twenty steps of the wheel over the chart. For each, the time the page's
  // script takes in the frame that draws it (from the frame's start to the
  // end of its callbacks), and the time to the next frame, which stays near
  // a sixtieth of a second while drawing keeps up.
  const area = await p.locator('#area-grafico').boundingBox();
  const zoom = await p.evaluate(async ({ x, y }) => {
    const grafico = document.getElementById('grafico');
    const quadro = () => new Promise((fatto) => requestAnimationFrame((t) => fatto([t, performance.now()])));
    let script = 0, intervallo = 0;
    for (let i = 0; i < 20; i++) {
      grafico.dispatchEvent(new WheelEvent('wheel', { deltaY: -300, clientX: x, clientY: y, bubbles: true, cancelable: true }));
      const [inizio, fine] = await quadro();
      const [dopo] = await quadro();
      script += fine - inizio;
      intervallo += dopo - inizio;
    }
    return { script: script / 20, intervallo: intervallo / 20 };
  }, centro(area));
  const punti = await p.evaluate(() => document.getElementById('linea-piano').getAttribute('d').split(/[ML]/).length);
  console.log(`1000000 m line: page ${(byte / 1e6).toFixed(2)} MB, drawn ${apertura.toFixed(0)} ms after navigation began, ` +
    `a zoom step ${zoom.script.toFixed(1)} ms of script, frames ${zoom.intervallo.toFixed(1)} ms apart, ${punti} points of the plan drawn`);
  fs.writeFileSync(path.join(o.schermate, 'linea-lunga.json'),
    JSON.stringify({ byte, apertura_ms: apertura, zoom_script_ms: zoom.script, zoom_quadri_ms: zoom.intervallo, punti_del_piano: punti }, null, 2));
  assert.ok(apertura < 10000, `${apertura} ms`);
  assert.ok(zoom.intervallo < 500, `${zoom.intervallo} ms`);
  await p.screenshot({ path: path.join(o.schermate, 'vista-linea-lunga.png') });
  await p.close();
});

// Starts `view --watch` and gives its address once it is printed.
function sorveglia(argomenti) {
  const processo = spawn(o.strumento, ['view', '--watch', ...argomenti], { stdio: ['ignore', 'pipe', 'pipe'] });
  processi.push(processo);
  let errori = '';
  processo.stderr.on('data', (d) => { errori += d; });
  const indirizzo = new Promise((fatto, fallito) => {
    let uscita = '';
    processo.stdout.on('data', (d) => {
      uscita += d;
      const trovato = uscita.match(/http:\/\/127\.0\.0\.1:\d+\//);
      if (trovato) { fatto(trovato[0]); }
    });
    processo.on('exit', (stato) => fallito(new Error(`view --watch ended with ${stato}: ${errori}`)));
  });
  const fine = new Promise((fatto) => processo.on('exit', (stato, segnale) => fatto({ stato, segnale, errori: () => errori })));
  return { processo, indirizzo, fine };
}

test('view --watch redraws the open page on each save and shows a mistake beside the last good drawing', async () => {
  const autore = path.join(cartella, 'autore');
  fs.mkdirSync(autore);
  const linea = path.join(autore, 'linea.txt');
  const treno = path.join(autore, 'treno.txt');
  fs.copyFileSync(path.join(o.dati, 'linea.txt'), linea);
  fs.copyFileSync(path.join(o.dati, 'treno.txt'), treno);
  const copia = path.join(autore, 'pagina.html');
  const server = sorveglia([linea, treno, '-o', copia]);
  const indirizzo = await server.indirizzo;

  const p = await contesto.newPage();
  await p.goto(indirizzo);
  assert.deepEqual(await p.locator('#stazioni li .nome').allTextContents(), STAZIONI);
  assert.equal(await p.locator('#diagnostiche').isHidden(), true);

  // A station renamed: the open page shows it within two seconds.
  const buono = fs.readFileSync(treno, 'latin1');
  const rinominato = buono.replace("VALCHIARA'", 'VALCHIARA NUOVA');
  let inizio = Date.now();
  fs.writeFileSync(treno, rinominato, 'latin1');
  await p.locator('#stazioni button[data-stazione="VALCHIARA NUOVA"]').waitFor({ timeout: 2000 });
  const ridisegno = Date.now() - inizio;
  console.log(`view --watch: the page showed the edit ${ridisegno} ms after the save`);
  assert.match(fs.readFileSync(copia, 'utf8'), /VALCHIARA NUOVA/);

  // A mistake: its diagnostic appears, the drawing stays the last good one.
  inizio = Date.now();
  fs.writeFileSync(treno, rinominato.replace('stazione,    1300,', 'stazione,    1325,'), 'latin1');
  const diagnostica = p.locator('#elenco-diagnostiche li.errore');
  await diagnostica.waitFor({ timeout: 2000 });
  assert.match(await diagnostica.textContent(),
    /treno\.txt:15:14: errore 8: posizione della stazione non multipla di 50 \(posizione 1325 m\)/);
  assert.match(await p.locator('#nota').textContent(), /ultima compilazione senza errori/);
  assert.equal(await p.locator('#stazioni li').count(), 21);
  assert.equal(await p.locator('#stazioni button[data-stazione="VALCHIARA NUOVA"]').count(), 1);
  await p.screenshot({ path: path.join(o.schermate, 'vista-sorvegliata-errore.png') });

  // Mended: the diagnostics go.
  fs.writeFileSync(treno, buono, 'latin1');
  await p.locator('#diagnostiche').waitFor({ state: 'hidden', timeout: 2000 });
  await p.locator(`#stazioni button[data-stazione="VALCHIARA'"]`).waitFor({ timeout: 2000 });
  await p.close();

  // Ctrl-C ends it cleanly, and it wrote nothing in the author's folder but
  // the page asked for.
  server.processo.kill('SIGINT');
  const fine = await server.fine;
  assert.equal(fine.stato, 0, fine.errori());
  assert.match(fine.errori(), /fine\n$/);
  assert.deepEqual(fs.readdirSync(autore).sort(), ['linea.txt', 'pagina.html', 'treno.txt']);
});

test('names, file names and diagnostics that hold markup stay text, in the page written and in the served one', async () => {
  // What would turn the rest of the page into script (a file name holds no
  // "</script>", a station's name does), and the two characters older
  // scripts take for line ends.
  const ostile = '<!--<script> \u2028\u2029';
  const autore = path.join(cartella, `ostile ${ostile}`);
  const compilati = path.join(autore, 'compilati');
  fs.mkdirSync(compilati, { recursive: true });
  const linea = path.join(autore, 'linea.txt');
  const treno = path.join(autore, `treno ${ostile}.txt`);
  fs.copyFileSync(path.join(o.dati, 'linea.txt'), linea);
  fs.writeFileSync(treno, fs.readFileSync(path.join(o.dati, 'treno.txt'), 'latin1')
    .replace('CORVESCA', '<!--<script>')
    .replace('ROSSAVELLA', '</script><!--')
    .replace('segnale,    1850', 'segnal,    1850'), 'latin1');
  const nomi = ['<!--<script>', "VALCHIARA'", '</script><!--', ...STAZIONI.slice(3)];
  const disegnata = (p) => p.waitForFunction(() => performance.getEntriesByName('scenario-disegnato').length > 0);
  // The page's own two script elements, and nothing the data made.
  const soloLaPagina = async (p) => {
    assert.equal(await p.locator('script').count(), 2);
    assert.equal(await p.evaluate(() => document.createTreeWalker(document, NodeFilter.SHOW_COMMENT).nextNode()), null);
  };

  strumento('compile', linea, treno, ...NOMI, '-o', compilati);
  const file = path.join(autore, 'pagina.html');
  strumento('view', compilati, '-o', file);
  const p = await contesto.newPage();
  await p.goto(pathToFileURL(file).href);
  await disegnata(p);
  assert.deepEqual(await p.locator('#stazioni li .nome').allTextContents(), nomi);
  await soloLaPagina(p);

  const server = sorveglia([linea, treno]);
  await p.goto(await server.indirizzo);
  await disegnata(p);
  assert.deepEqual(await p.locator('#stazioni li .nome').allTextContents(), nomi);
  assert.deepEqual(await p.locator('#elenco-diagnostiche li').allTextContents(), [
    `${treno}:38:1: avviso: 'segnal' non contiene nessuna parola chiave: la riga non e' letta; ` +
    "forse 'segnale'? [-Wparola-chiave-sconosciuta]",
  ]);
  await soloLaPagina(p);
  await p.close();
  server.processo.kill('SIGINT');
  assert.equal((await server.fine).stato, 0);
});

test('the pages asked nothing of any network, and raised no error', () => {
  assert.deepEqual(richiesteEsterne, []);
  assert.deepEqual(erroriPagina, []);
});
