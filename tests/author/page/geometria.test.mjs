#!/usr/bin/env node
// The viewer's page script, its geometry module, under Node's own test
// runner: where a metre lies in the plan, the box of a stretch, the metre
// nearest a point, the symbols grouped, and the view both views share as it
// moves, against figures worked out by hand on a small line.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { carica } from './moduli.mjs';

const { Dati, Geometria } = carica('dati', 'geometria');

// A line of an L, a point every 10 m: east from (0, 0) to (20, 0) over its
// first 20 m, then north to (20, 20) at metre 40; after a gap, one point
// alone at metre 100, at (50, 0). Given as the tool gives it, in decimetres
// and differences.
const piano = Dati.leggiPiano({
  passo: 10,
  tratti: [{ da: 0, x: [0, 100, 100, 0, 0], y: [0, 0, 0, 100, 100] }, { da: 100, x: [500], y: [0] }],
});

test('a metre is placed on its run with the direction of the line there', () => {
  const punto = (m) => { const p = Geometria.puntoDelMetro(piano, m); return p && { ...p }; };
  assert.deepEqual(punto(15), { x: 15, y: 0, dx: 1, dy: 0 });
  assert.deepEqual(punto(35), { x: 20, y: 15, dx: 0, dy: 1 });
  // The last point of a run takes the direction of the step before it.
  assert.deepEqual(punto(40), { x: 20, y: 20, dx: 0, dy: 1 });
  assert.deepEqual(punto(100), { x: 50, y: 0, dx: 0, dy: 1 }, 'a run of one point faces north');
  for (const m of [-1, 41, 60, 101]) { assert.equal(punto(m), null, `metre ${m} is not laid`); }
  assert.equal(Geometria.puntoDelMetro(null, 15), null, 'no plan');
});

test('the box of a stretch holds the points inside it, whole blocks or not', () => {
  assert.deepEqual({ ...Geometria.scatolaTratto(piano, 5, 35) }, { x0: 10, y0: 0, x1: 20, y1: 10 });
  assert.deepEqual({ ...Geometria.scatolaTratto(piano, 0, 40) }, { x0: 0, y0: 0, x1: 20, y1: 20 });
  assert.deepEqual({ ...Geometria.scatolaTratto(piano, 0, 1000) }, { x0: 0, y0: 0, x1: 50, y1: 20 });
  assert.equal(Geometria.scatolaTratto(piano, 11, 19), null, 'between two points');
  assert.equal(Geometria.scatolaTratto(piano, 50, 90), null, 'in the gap');
});

test('the metre nearest a point, within the tolerance', () => {
  // Three from the first leg, five from the second: the first is nearer.
  assert.equal(Geometria.metroVicino(piano, { x: 15, y: 3 }, 5), 15);
  assert.equal(Geometria.metroVicino(piano, { x: 15, y: 3 }, 2), null);
  // Past the corner, both legs end nearest at it.
  assert.equal(Geometria.metroVicino(piano, { x: 22, y: -1 }, 5), 20);
  assert.equal(Geometria.metroVicino(piano, { x: 19, y: 12 }, 5), 32);
});

test('symbols of a kind closer than 22 pixels to the first of their group are one', () => {
  const segnali = { id: 'segnali' }, altri = { id: 'altri' };
  const oggetti = [0, 15, 30, 35, 52, 100].map((metro) => ({ metro, genere: segnali }));
  oggetti.splice(2, 0, { metro: 20, genere: altri });
  const gruppi = (a, b, pixel) => Array.from(Geometria.gruppi(oggetti, segnali, a, b, pixel),
    (gruppo) => Array.from(gruppo, (o) => o.metro));
  // At 1 pixel a metre: 15 is 15 pixels from 0, 30 is 30; 52 is 22 from 30.
  assert.deepEqual(gruppi(-Infinity, Infinity, (m) => m), [[0, 15], [30, 35], [52], [100]]);
  // At 2 pixels a metre nothing is close enough but 30 and 35.
  assert.deepEqual(gruppi(-Infinity, Infinity, (m) => 2 * m), [[0], [15], [30, 35], [52], [100]]);
  // Only the stretch asked, its ends included.
  assert.deepEqual(gruppi(15, 52, (m) => m), [[15, 30, 35], [52]]);
});

// A view on a drawing that `linea` gives, with a plan 260 by 160 pixels.
function vista(disegno) {
  return Geometria.vista(() => disegno, () => ({ w: 260, h: 160 }));
}

test('the chart keeps at least 250 m and at most the line and a fifth, its middle on the line', () => {
  const v = vista({ totale: 1000, piano: null });
  const tratto = () => ({ ...v.tratto() });
  v.tuttaLaLinea();
  assert.deepEqual(tratto(), { a: -10, b: 1010 }, 'the whole line and 1% each side');
  v.zoomGrafico(2, 500);
  assert.deepEqual(tratto(), { a: 245, b: 755 });
  v.zoomGrafico(4, 500);
  assert.deepEqual(tratto(), { a: 375, b: 625 });
  v.zoomGrafico(0.125, 500);
  assert.deepEqual(tratto(), { a: -100, b: 1100 });
  // Metre 140, a fifth of the way, stays a fifth of the way.
  v.zoomGrafico(2, 140);
  assert.deepEqual(tratto(), { a: 20, b: 620 });
  v.scorri(-2000);
  assert.deepEqual(tratto(), { a: -300, b: 300 });
  v.scorri(400);
  assert.deepEqual(tratto(), { a: 100, b: 700 });
});

test('a stretch kept on a new drawing comes back onto it', () => {
  const disegno = { totale: 1000, piano: null };
  const v = vista(disegno);
  v.tuttaLaLinea();
  v.zoomGrafico(2, 800);
  assert.deepEqual({ ...v.tratto() }, { a: 395, b: 905 });
  disegno.totale = 400;
  v.sullaLinea();
  assert.deepEqual({ ...v.tratto() }, { a: 160, b: 640 });
});

test('the plan framed on the chart, zoomed and dragged, and the chart following it', () => {
  const v = vista({ totale: 40, piano });
  v.tuttaLaLinea();
  // The box (0, 0)-(20, 20) in the middle, 60 pixels left around it: 200 by
  // 100 for 20 by 20 metres.
  assert.equal(v.scala(), 5);
  assert.deepEqual({ ...v.aSchermo(20, 20, { w: 260, h: 160 }) }, { x: 180, y: 30 });
  assert.deepEqual({ ...v.dalloSchermo(180, 30, { w: 260, h: 160 }) }, { x: 20, y: 20 });
  // Pixel (155, 131) is (15, -0.2): on the line within 10 pixels; (155, 150)
  // is 4 m, 20 pixels, off it.
  assert.equal(v.metroSotto(155, 131), 15);
  assert.equal(v.metroSotto(155, 150), null);

  // Twice as close around the corner's top, (20, 20): no closer than 8
  // pixels a metre, and the top stays under the pointer.
  v.zoomPiano(2, 180, 30);
  assert.equal(v.scala(), 8);
  assert.deepEqual({ ...v.aSchermo(20, 20, { w: 260, h: 160 }) }, { x: 180, y: 30 });
  // The plan shows x from -2.5 to 30 and y from 3.75 to 23.75: the points
  // of metres 30 and 40, and the chart shows 250 m around their middle.
  assert.deepEqual({ ...v.tratto() }, { a: -90, b: 160 });
  // No farther than the whole line in a quarter of the plan: 5 / 4.
  v.zoomPiano(0.01, 130, 80);
  assert.equal(v.scala(), 1.25);

  v.tuttaLaLinea();
  // 50 pixels right and 25 up: the middle 10 m west and 5 m south, at
  // (0, 5), nearest metre 0, and every point in view.
  v.trascinaPiano(50, -25);
  assert.deepEqual({ ...v.dalloSchermo(130, 80, { w: 260, h: 160 }) }, { x: 0, y: 5 });
  assert.deepEqual({ ...v.tratto() }, { a: -105, b: 145 });

  // To metre 35, at (20, 15): the chart's 40.8 m around it, the plan
  // centred on it with the stretch from (20, 0) to (20, 20) in 100 pixels
  // of height.
  v.tuttaLaLinea();
  v.vaiAlMetro(35);
  const { a, b } = v.tratto();
  assert.ok(Math.abs(a - 14.6) < 1e-9 && Math.abs(b - 55.4) < 1e-9, `${a} to ${b}`);
  assert.deepEqual({ ...v.dalloSchermo(130, 80, { w: 260, h: 160 }) }, { x: 20, y: 15 });
  assert.equal(v.scala(), 100 / 30);
});
