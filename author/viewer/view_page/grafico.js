// ---- The chart: gradient and speed limit against km, the slowdowns, the
// stations across it and a row of symbols under it for each kind shown.
// Where its pixels lie and what its columns hold are worked out apart from
// the page, so that Node's tests run them.
var Grafico = (function (Elementi, Dati, Geometria) {
  'use strict';

  var RIGA_PX = 15;           // between the rows of symbols under the chart

  var elemento = Elementi.elemento, testo = Elementi.testo;
  var km = Dati.km, passoTondo = Dati.passoTondo;

  // The chart's frame in a picture of size g showing metres tratto.a to
  // tratto.b of drawing D, with room under it for a row of symbols for each
  // kind in `righe`; and its scales, from metre to x and back, and from
  // gradient and speed to y.
  function area(g, tratto, D, righe) {
    var sotto = 34 + righe.length * RIGA_PX + 6;
    var a = { x0: 62, x1: g.w - 50, y0: 40, y1: Math.max(80, g.h - sotto) };
    a.w = a.x1 - a.x0;
    a.h = a.y1 - a.y0;
    a.g = g;
    a.righe = righe;
    a.a = tratto.a;
    a.b = tratto.b;
    a.xDi = function (m) { return a.x0 + (m - tratto.a) / (tratto.b - tratto.a) * a.w; };
    a.metroDi = function (x) { return tratto.a + (x - a.x0) / a.w * (tratto.b - tratto.a); };
    a.yP = function (p) { return a.y1 - (p - D.pMin) / (D.pMax - D.pMin) * a.h; };
    a.yV = function (v) { return a.y1 - v / D.vMax * a.h; };
    return a;
  }

  // The cells of D in view as columns: one per cell when they are wide
  // enough, otherwise one per pixel with the least and greatest value of the
  // cells in it, so that no narrow dip or peak is lost at any zoom.
  function colonne(area, D, valori) {
    var mc = D.mc;
    var c0 = Math.max(0, Math.floor(area.a / mc)), c1 = Math.min(D.celle - 1, Math.ceil(area.b / mc));
    var uscita = [];
    var perPixel = (c1 - c0 + 1) > area.w;
    var corrente = null;
    for (var c = c0; c <= c1; c++) {
      var v = valori[c];
      var x0 = area.xDi(c * mc), x1 = area.xDi((c + 1) * mc);
      if (perPixel) {
        var colonna = Math.floor(x0);
        if (corrente && corrente.col === colonna && (v === null) === (corrente.min === null)) {
          if (v !== null) { corrente.min = Math.min(corrente.min, v); corrente.max = Math.max(corrente.max, v); }
          corrente.x1 = x1;
          continue;
        }
        corrente = { col: colonna, x0: x0, x1: x1, min: v, max: v };
        uscita.push(corrente);
      } else {
        uscita.push({ x0: x0, x1: x1, min: v, max: v });
      }
    }
    return uscita;
  }

  // Path data of a band from `basso` to `alto` of each column, broken where
  // a column has no value.
  function banda(cols, basso, alto) {
    var parti = [], corrente = [];
    var chiudi = function () {
      if (corrente.length === 0) { return; }
      var d = 'M' + corrente[0].x0.toFixed(1) + ' ' + alto(corrente[0]).toFixed(1);
      corrente.forEach(function (k) { d += 'L' + k.x0.toFixed(1) + ' ' + alto(k).toFixed(1) + 'L' + k.x1.toFixed(1) + ' ' + alto(k).toFixed(1); });
      for (var i = corrente.length - 1; i >= 0; i--) {
        var k = corrente[i];
        d += 'L' + k.x1.toFixed(1) + ' ' + basso(k).toFixed(1) + 'L' + k.x0.toFixed(1) + ' ' + basso(k).toFixed(1);
      }
      parti.push(d + 'Z');
      corrente = [];
    };
    cols.forEach(function (k) { if (k.min === null) { chiudi(); } else { corrente.push(k); } });
    chiudi();
    return parti.join('');
  }

  // The chart drawn in `svg` from the drawing `linea` gives, on the stretch
  // of `vista`, with the kinds `mostrato` says are shown; its symbols hand
  // their cells to `mostraCelle`.
  function crea(svg, linea, vista, mostrato, mostraCelle) {
    // The frame as the chart stands now: the kinds shown with objects on the
    // line each take a row.
    function areaOra() {
      var D = linea();
      var righe = D.generi.filter(function (genere) {
        return mostrato(genere.id) && D.oggetti.some(function (o) { return o.genere === genere; });
      });
      return area(Elementi.dimensioni(svg), vista.tratto(), D, righe);
    }

    // The chart, with a line on metre `cursore` when it is not null.
    function disegna(cursore) {
      var D = linea();
      Elementi.svuota(svg);
      var ar = areaOra();
      var g = ar.g;
      var sfondo = elemento('g', {}, svg);
      var dentro = elemento('svg', { x: ar.x0, y: 0, width: ar.w, height: g.h, viewBox: ar.x0 + ' 0 ' + ar.w + ' ' + g.h,
        overflow: 'hidden' }, svg);

      // Before the origin and past the end: not line.
      var xFine = ar.xDi(D.lunghezza), xTotale = ar.xDi(D.totale);
      if (ar.xDi(0) > ar.x0) {
        elemento('rect', { x: ar.x0, y: ar.y0, width: ar.xDi(0) - ar.x0, height: ar.h, fill: '#eeeeee' }, dentro);
      }
      if (xFine < ar.x1) {
        var margine = elemento('g', { id: 'margine-grafico' }, dentro);
        elemento('rect', { x: xFine, y: ar.y0, width: Math.min(xTotale, ar.x1) - xFine, height: ar.h,
          fill: '#e8e8e8' }, margine);
        for (var h = Math.floor((xFine - ar.h) / 12) * 12; h < Math.min(xTotale, ar.x1); h += 12) {
          elemento('line', { x1: Math.max(h, xFine), y1: ar.y1 - Math.max(0, xFine - h), x2: Math.min(h + ar.h, xTotale),
            y2: ar.y1 - Math.min(ar.h, Math.min(h + ar.h, xTotale) - h), stroke: '#d0d0d0', 'stroke-width': 1 }, margine);
        }
        testo((Math.max(xFine, ar.x0) + Math.min(xTotale, ar.x1)) / 2, ar.y0 + 16, 'margine oltre la fine della linea',
          { 'font-size': 11, fill: '#777', 'text-anchor': 'middle', 'font-style': 'italic' }, margine);
        if (xTotale < ar.x1) {
          elemento('rect', { x: xTotale, y: ar.y0, width: ar.x1 - xTotale, height: ar.h, fill: '#eeeeee' }, dentro);
        }
      }

      // Km grid and axis.
      var passo = passoTondo((ar.b - ar.a) / ar.w * 80);
      var decimali = Dati.decimaliPer(passo);
      var asse = elemento('g', { id: 'asse-km' }, svg);
      Dati.tacche(ar.a, ar.b, passo).forEach(function (m) {
        var x = ar.xDi(m);
        if (x < ar.x0 - 0.5 || x > ar.x1 + 0.5) { return; }
        elemento('line', { x1: x, y1: ar.y0, x2: x, y2: ar.y1, stroke: '#e2e2e2' }, sfondo);
        elemento('line', { x1: x, y1: ar.y1, x2: x, y2: ar.y1 + 5, stroke: '#333' }, asse);
        testo(x, ar.y1 + 17, km(m, decimali), { 'font-size': 11, 'text-anchor': 'middle', 'class': 'tacca-km' }, asse);
      });
      testo(ar.x1 + 4, ar.y1 + 17, 'km', { 'font-size': 11, fill: '#555' }, svg);

      // Vertical scales: gradient left, speed right.
      Dati.tacche(D.pMin, D.pMax, passoTondo((D.pMax - D.pMin) / ar.h * 28)).forEach(function (p) {
        elemento('line', { x1: ar.x0, y1: ar.yP(p), x2: ar.x1, y2: ar.yP(p), stroke: p === 0 ? '#c9b2a8' : '#f0f0f0' }, sfondo);
        testo(ar.x0 - 5, ar.yP(p) + 4, String(p), { 'font-size': 10, fill: '#8c564b', 'text-anchor': 'end' }, svg);
      });
      Dati.tacche(0, D.vMax, passoTondo(D.vMax / ar.h * 28)).forEach(function (v) {
        testo(ar.x1 + 5, ar.yV(v) + 4, String(v), { 'font-size': 10, fill: '#1f77b4' }, svg);
      });
      testo(4, ar.y0 - 24, "pendenza \u2030", { 'font-size': 10, fill: '#8c564b' }, svg);
      testo(ar.x1 + 5, ar.y0 - 24, 'km/h', { 'font-size': 10, fill: '#1f77b4', 'text-anchor': 'middle' }, svg);

      var rallentamenti = mostrato('tratti-rallentati') ? D.rallentamenti.filter(function (r) {
        return !(r.a < ar.a || r.da > ar.b);
      }) : [];
      rallentamenti.forEach(function (r) {
        var x0 = ar.xDi(r.da), x1 = Math.max(ar.xDi(r.a), x0 + 2);
        elemento('rect', { x: x0, y: ar.y0, width: x1 - x0, height: ar.h, fill: D.coloreRallentati, 'fill-opacity': 0.15 }, dentro);
      });
      if (mostrato('pendenza')) {
        var cp = colonne(ar, D, D.sorgente.pendenza);
        elemento('path', { d: banda(cp, function (k) { return ar.yP(Math.min(0, k.min)); }, function (k) { return ar.yP(Math.max(0, k.max)); }),
          fill: '#8c564b', 'fill-opacity': 0.3, stroke: '#8c564b', 'stroke-width': 1, id: 'pendenza' }, dentro);
      }
      if (mostrato('velocita')) {
        var cv = colonne(ar, D, D.sorgente.velocita);
        elemento('path', { d: banda(cv, function (k) { return ar.yV(k.min) + 1; }, function (k) { return ar.yV(k.max) - 1; }),
          fill: '#1f77b4', stroke: 'none', id: 'velocita' }, dentro);
      }
      rallentamenti.forEach(function (r) {
        elemento('line', { x1: ar.xDi(r.da), y1: ar.yV(r.velocita), x2: ar.xDi(r.a), y2: ar.yV(r.velocita),
          stroke: D.coloreRallentati, 'stroke-width': 2.5, 'stroke-dasharray': '5 3' }, dentro);
      });

      // The line's end.
      if (xFine >= ar.x0 && xFine <= ar.x1) {
        var fine = elemento('g', { id: 'fine-linea-grafico' }, svg);
        elemento('line', { x1: xFine, y1: ar.y0 - 4, x2: xFine, y2: ar.y1, stroke: '#c0392b', 'stroke-width': 2.5 }, fine);
        testo(xFine - 4, ar.y0 + 30, 'fine della linea', { 'font-size': 11, fill: '#c0392b', 'font-weight': 'bold', 'text-anchor': 'end' }, fine);
      }
      elemento('rect', { x: ar.x0, y: ar.y0, width: ar.w, height: ar.h, fill: 'none', stroke: '#555', id: 'area-grafico' }, svg);

      stazioni(D, ar, dentro);
      righe(D, ar);
      if (cursore !== null) {
        var xc = ar.xDi(cursore);
        if (xc >= ar.x0 && xc <= ar.x1) {
          elemento('line', { x1: xc, y1: ar.y0, x2: xc, y2: g.h, stroke: '#0057b8', 'stroke-width': 1.5, 'pointer-events': 'none' }, svg);
        }
      }
    }

    // A dashed line across the chart at each station, its name above when it
    // does not cover the one before.
    function stazioni(D, ar, dentro) {
      if (!mostrato('stazioni')) { return; }
      var gruppo = elemento('g', { id: 'stazioni-grafico' }, svg);
      var libera = -Infinity;
      D.stazioni.forEach(function (st) {
        var x = ar.xDi(st.posizione);
        if (x < ar.x0 || x > ar.x1) { return; }
        var tratteggio = elemento('line', { x1: x, y1: ar.y0, x2: x, y2: ar.y1, stroke: '#777', 'stroke-dasharray': '3 3',
          'data-stazione': st.nome, 'stroke-width': 1.5, 'class': 'simbolo stazione' }, dentro);
        Elementi.mostraAlTocco(tratteggio, function () { mostraCelle(st.cella === undefined ? [] : [st.cella], st); });
        var largo = st.nome.length * 6.2;
        if (x - largo / 2 > libera) {
          testo(x, ar.y0 - 6, st.nome, { 'font-size': 10, 'text-anchor': 'middle', 'font-weight': 'bold' }, gruppo);
          libera = x + largo / 2 + 4;
        }
      });
    }

    // A row of symbols under the axis for each kind shown.
    function righe(D, ar) {
      var y = ar.y1 + 34;
      ar.righe.forEach(function (genere) {
        var riga = elemento('g', { 'class': 'riga', 'data-genere': genere.id }, svg);
        testo(ar.x0 - 5, y + 4, genere.riga, { 'font-size': 10, 'text-anchor': 'end', fill: '#555' }, riga);
        Geometria.gruppi(D.oggetti, genere, ar.metroDi(ar.x0 - 5), ar.metroDi(ar.x1 + 5), ar.xDi).forEach(function (gruppo) {
          Elementi.simbolo(gruppo, ar.xDi(gruppo[0].metro), y, riga, mostraCelle);
        });
        y += RIGA_PX;
      });
    }

    return { disegna: disegna, area: areaOra };
  }

  return { area: area, colonne: colonne, banda: banda, crea: crea };
})(Elementi, Dati, Geometria);
