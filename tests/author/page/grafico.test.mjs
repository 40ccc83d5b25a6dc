#!/usr/bin/env node
// The viewer's page script, the chart's frame and columns, under Node's own
// test runner: the module draws only when called, so that its scales and
// the columns it reduces the cells to are held here to figures worked out
// by hand.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { carica } from './moduli.mjs';

const { Grafico } = carica('elementi', 'dati', 'geometria', 'grafico');

const scale = { pMin: -10, pMax: 30, vMax: 100 };

test('the frame leaves room for its rows and scales metres, gradients and speeds', () => {
  // 62 pixels left of it, 50 right; 40 above, and under it the axis and a
  // row of 15 pixels for each kind shown.
  const area = Grafico.area({ w: 612, h: 280 }, { a: 1000, b: 2000 }, scale, []);
  assert.deepEqual([area.x0, area.x1, area.w, area.y0, area.y1, area.h], [62, 562, 500, 40, 240, 200]);
  assert.equal(area.xDi(1500), 312);
  assert.equal(area.xDi(1000), 62);
  assert.equal(area.metroDi(312), 1500);
  assert.equal(area.metroDi(0), 876, 'the left edge, 62 pixels before the frame');
  // Gradient from -10 at the bottom to 30 at the top; speed from 0 to 100.
  assert.deepEqual([area.yP(-10), area.yP(0), area.yP(30)], [240, 190, 40]);
  assert.deepEqual([area.yV(0), area.yV(25), area.yV(100)], [240, 190, 40]);

  const conRighe = Grafico.area({ w: 612, h: 280 }, { a: 1000, b: 2000 }, scale, [{}, {}]);
  assert.equal(conRighe.y1, 210);
  // However low the picture, the frame keeps 40 pixels of height.
  assert.equal(Grafico.area({ w: 612, h: 100 }, { a: 1000, b: 2000 }, scale, []).y1, 80);
});

const colonne = (area, disegno, valori) => Array.from(Grafico.colonne(area, disegno, valori), (k) => ({ ...k }));

test('cells narrower than a pixel: one column a pixel with their least and greatest value', () => {
  // Four pixels for 80 m of 10 m cells: half a pixel a cell.
  const area = Grafico.area({ w: 116, h: 280 }, { a: 0, b: 80 }, scale, []);
  const disegno = { mc: 10, celle: 8 };
  assert.deepEqual(colonne(area, disegno, [1, 4, null, 2, -3, -1, 7, 7]), [
    { col: 62, x0: 62, x1: 63, min: 1, max: 4 },
    // A cell with no value is a column of its own, and so is the one after.
    { col: 63, x0: 63, x1: 63.5, min: null, max: null },
    { col: 63, x0: 63.5, x1: 64, min: 2, max: 2 },
    { col: 64, x0: 64, x1: 65, min: -3, max: -1 },
    { col: 65, x0: 65, x1: 66, min: 7, max: 7 },
  ]);
});

test('cells wider than a pixel: a column each, from the first cell of the line', () => {
  // 100 pixels for 40 m, from 20 m before the line: 25 pixels a cell.
  const area = Grafico.area({ w: 212, h: 280 }, { a: -20, b: 20 }, scale, []);
  assert.deepEqual(colonne(area, { mc: 10, celle: 8 }, [5, 6, 7, 8, 9, 10, 11, 12]), [
    { x0: 112, x1: 137, min: 5, max: 5 },
    { x0: 137, x1: 162, min: 6, max: 6 },
    { x0: 162, x1: 187, min: 7, max: 7 },
  ]);
});

test('a band over the columns, broken where they have no value', () => {
  const k = (x0, x1, min, max) => ({ x0, x1, min, max });
  const cols = [k(62, 63, 1, 4), k(63, 63.5, null, null), k(63.5, 64, 2, 2), k(64, 65, -3, -1), k(65, 66, 7, 7)];
  const d = Grafico.banda(cols, (c) => c.min, (c) => c.max);
  assert.equal(d,
    'M62.0 4.0L62.0 4.0L63.0 4.0L63.0 1.0L62.0 1.0Z' +
    'M63.5 2.0L63.5 2.0L64.0 2.0L64.0 -1.0L65.0 -1.0L65.0 7.0L66.0 7.0' +
    'L66.0 7.0L65.0 7.0L65.0 -3.0L64.0 -3.0L64.0 2.0L63.5 2.0Z');
  assert.equal(Grafico.banda([k(1, 2, null, null)], (c) => c.min, (c) => c.max), '');
});
