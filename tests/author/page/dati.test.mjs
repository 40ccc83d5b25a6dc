#!/usr/bin/env node
// The viewer's page script, its data module alone, under Node's own test
// runner: the module touches no page, so it runs here as it runs in the
// page, and its numbers are held to figures worked out by hand.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { carica } from './moduli.mjs';

const dati = carica('dati').Dati;

test('km and round steps', () => {
  assert.equal(dati.km(1250), '1.250');
  assert.equal(dati.km(1250, 2), '1.25');
  assert.equal(dati.km(0), '0.000');
  // 1, 2 or 5 times a power of ten, the first at least the one asked.
  for (const [minimo, passo] of [[3, 5], [11, 20], [100, 100], [0.3, 0.5], [1, 1]]) {
    assert.equal(dati.passoTondo(minimo), passo, `passoTondo(${minimo})`);
  }
  // Ticks 1000 m apart need no decimals of km, 100 m one, 50 m two, 5 m three.
  for (const [passo, decimali] of [[1000, 0], [100, 1], [50, 2], [5, 3]]) {
    assert.equal(dati.decimaliPer(passo), decimali, `decimaliPer(${passo})`);
  }
  // Ticks on the multiples of the step inside the stretch, its ends included.
  for (const [da, a, passo, tacche] of [[-10, 20, 5, [-10, -5, 0, 5, 10, 15, 20]], [245, 755, 100, [300, 400, 500, 600, 700]],
    [0, 0, 50, [0]], [1, 49, 50, []]]) {
    assert.deepEqual(Array.from(dati.tacche(da, a, passo)), tacche, `tacche(${da}, ${a}, ${passo})`);
  }
});

const generi = [
  { id: 'segnali', colore: '#d62728', tipi: { 1: 'cerchio' } },
  { id: 'rallentamenti', colore: '#ff7f0e', tipi: { 2: 'x', 3: 'x', 4: 'x' } },
  { id: 'altri', colore: '#7f7f7f', tipi: {} },
];

test('a cell type takes its kind, any other the last kind', () => {
  assert.equal(dati.genereDelTipo(generi, 3).id, 'rallentamenti');
  assert.equal(dati.genereDelTipo(generi, 1).id, 'segnali');
  assert.equal(dati.genereDelTipo(generi, 9).id, 'altri');
});

test('the plan is read back from its differences, in tenths of a metre', () => {
  const piano = dati.leggiPiano({
    passo: 1,
    tratti: [{ da: 0, x: [10, 10, 10], y: [0, 5, -5] }, { da: 7, x: [], y: [] }],
  });
  assert.equal(piano.tratti.length, 1, 'a run with no points is left out');
  const [tratto] = piano.tratti;
  assert.deepEqual(Array.from(tratto.X), [1, 2, 3]);
  assert.deepEqual(Array.from(tratto.Y), [0, 0.5, 0]);
  assert.equal(tratto.blocchi.length, 1);
  assert.deepEqual({ ...tratto.blocchi[0] }, { da: 0, a: 2, x0: 1, y0: 0, x1: 3, y1: 0.5 });
  assert.equal(dati.leggiPiano(null), null);
});

test('a drawing: objects at their metre, slowdowns either way round, scales with a margin', () => {
  const disegno = dati.leggiDisegno({
    titolo: 'prova',
    metri_cella: 50,
    profilo: [0, 0, 0, 0],
    lunghezza: 150,
    generi,
    tipi_con_voce: {},
    oggetti: [[2, 1, 42]],
    // Start on cell 5, end on cell 3: a slowdown given a negative length.
    rallentamenti: [[5, 3, 60]],
    pendenza: [null, 12, -3, 0],
    velocita: [90, 90, 40, 0],
    stazioni: [],
    piano: null,
  });
  assert.equal(disegno.totale, 200);
  assert.equal(disegno.lunghezza, 150);
  assert.equal(disegno.oggetti[0].metro, 100);
  assert.equal(disegno.oggetti[0].genere.id, 'segnali');
  assert.deepEqual({ ...disegno.rallentamenti[0] }, { da: 150, a: 250, velocita: 60 });
  // -3 per mille rounds down to -5, then 5 more; 12 up to 15, then 5 more;
  // 90 km/h, 10 above, to the ten.
  assert.equal(disegno.pMin, -10);
  assert.equal(disegno.pMax, 20);
  assert.equal(disegno.vMax, 100);
  assert.equal(disegno.coloreRallentati, '#ff7f0e');
  // A length of 0, or one past the cells, is the whole of the cells.
  const senza = dati.leggiDisegno({ ...disegno.sorgente, lunghezza: 0 });
  assert.equal(senza.lunghezza, 200);
});
