// ---- The plan: the line north up, its km, its end, the symbols of the
// objects beside it in their lanes and the stations, all drawn again from
// the view at each frame.
var Piano = (function (Elementi, Dati, Geometria) {
  'use strict';

  var CORSIA_PX = 9;          // between lanes in the plan

  var elemento = Elementi.elemento, testo = Elementi.testo;
  var km = Dati.km, passoTondo = Dati.passoTondo, decimaliPer = Dati.decimaliPer;

  // Whether a point is on screen.
  function inVista(s, g) { return s.x >= -10 && s.x <= g.w + 10 && s.y >= -10 && s.y <= g.h + 10; }

  // The normal to the right of the direction of travel, on screen.
  function normale(p) { return { x: p.dy, y: p.dx }; }

  // The plan drawn in `svg` from the drawing `linea` gives, seen through
  // `vista`, with the kinds `mostrato` says are shown; its symbols hand
  // their cells to `mostraCelle`.
  function crea(svg, linea, vista, mostrato, mostraCelle) {
    // Path data of the line from metre a to metre b, one point every `salto`
    // points of the data at most, only the blocks in view.
    function percorso(piano, a, b, g, v0, v1, salto) {
      var d = [];
      var passo = piano.passo;
      piano.tratti.forEach(function (t) {
        var i0 = Math.max(0, Math.ceil((a - t.da) / passo));
        var i1 = Math.min(t.n - 1, Math.floor((b - t.da) / passo));
        var aperto = false;
        t.blocchi.forEach(function (k) {
          var visibile = k.a >= i0 && k.da <= i1 &&
            !(k.x1 < v0.x || k.x0 > v1.x || k.y1 < v0.y || k.y0 > v1.y);
          if (!visibile) { aperto = false; return; }
          var da = Math.max(i0, k.da), fino = Math.min(i1, k.a);
          for (var j = da; j <= fino; j++) {
            if (j !== da && j !== fino && j % salto !== 0) { continue; }
            var s = vista.aSchermo(t.X[j], t.Y[j], g);
            d.push((aperto ? 'L' : 'M') + s.x.toFixed(1) + ' ' + s.y.toFixed(1));
            aperto = true;
          }
        });
      });
      return d.join('');
    }

    // The plan, with a ring on metre `cursore` when it is not null.
    function disegna(cursore) {
      var D = linea();
      Elementi.svuota(svg);
      var g = Elementi.dimensioni(svg);
      if (!D.piano || D.piano.tratti.length === 0) {
        testo(20, 30, 'Nessun tracciato: lo scenario e\' stato compilato senza, o il file manca.',
          { 'font-size': 13, fill: '#555' }, svg);
        return;
      }
      var v0 = vista.dalloSchermo(-20, g.h + 20, g), v1 = vista.dalloSchermo(g.w + 20, -20, g);
      // Points at least 1.5 pixels apart: no more than the screen can show.
      var salto = Math.max(1, Math.floor(1.5 / (D.piano.passo * vista.scala())));
      var strato = elemento('g', {}, svg);
      var fine = D.lunghezza;
      var tratto = vista.tratto();

      if (tratto.a > 0 || tratto.b < D.totale) {
        elemento('path', { d: percorso(D.piano, Math.max(tratto.a, 0), tratto.b, g, v0, v1, salto), fill: 'none',
          stroke: '#9ec5f0', 'stroke-width': 10, 'stroke-linejoin': 'round', 'stroke-linecap': 'round', id: 'tratto-nel-grafico' }, strato);
      }
      elemento('path', { d: percorso(D.piano, fine, D.totale, g, v0, v1, salto), fill: 'none', stroke: '#a0a0a0',
        'stroke-width': 2, 'stroke-dasharray': '6 5', id: 'margine-piano' }, strato);
      elemento('path', { d: percorso(D.piano, 0, fine, g, v0, v1, salto), fill: 'none', stroke: '#333333',
        'stroke-width': 2.4, 'stroke-linejoin': 'round', id: 'linea-piano' }, strato);
      if (mostrato('tratti-rallentati')) {
        D.rallentamenti.forEach(function (r) {
          elemento('path', { d: percorso(D.piano, r.da, r.a, g, v0, v1, salto), fill: 'none', stroke: D.coloreRallentati,
            'stroke-width': 7, 'stroke-opacity': 0.6 }, strato);
        });
      }
      tacche(D, g);
      segnoFine(D, g);
      simboli(D, g, v0, v1);
      if (cursore !== null) {
        var c = Geometria.puntoDelMetro(D.piano, cursore);
        if (c) {
          var s = vista.aSchermo(c.x, c.y, g);
          elemento('circle', { cx: s.x, cy: s.y, r: 9, fill: 'none', stroke: '#0057b8', 'stroke-width': 2.5, 'pointer-events': 'none' }, svg);
        }
      }
      nordEScala(g);
    }

    // Km ticks across the line, a round step apart, labelled on its right
    // beyond the lanes of the symbols (the stations' names are on its left).
    function tacche(D, g) {
      var passo = Math.max(50, passoTondo(60 / vista.scala()));
      var fuori = CORSIA_PX * 4 + 16;
      var decimali = decimaliPer(passo);
      var gruppo = elemento('g', { id: 'tacche-piano' }, svg);
      var elenco = Dati.tacche(0, D.totale, passo);
      var contate = 0;
      for (var i = 0; i < elenco.length && contate < 400; i++) {
        var m = elenco[i];
        var p = Geometria.puntoDelMetro(D.piano, m);
        if (!p) { continue; }
        var s = vista.aSchermo(p.x, p.y, g);
        if (!inVista(s, g)) { continue; }
        contate++;
        var n = normale(p);
        elemento('line', { x1: s.x - n.x * 6, y1: s.y - n.y * 6, x2: s.x + n.x * 6, y2: s.y + n.y * 6,
          stroke: '#333333', 'stroke-width': 1.2 }, gruppo);
        testo(s.x + n.x * fuori, s.y + n.y * fuori + 4, 'km ' + km(m, decimali),
          { 'font-size': 10, fill: '#444', 'class': 'km-piano',
            'text-anchor': n.x > 0.3 ? 'start' : n.x < -0.3 ? 'end' : 'middle' }, gruppo);
      }
    }

    // The line's end: a bar across it, and the margin beyond named.
    function segnoFine(D, g) {
      var p = Geometria.puntoDelMetro(D.piano, D.lunghezza);
      if (!p) { return; }
      var s = vista.aSchermo(p.x, p.y, g), n = normale(p);
      var gruppo = elemento('g', { id: 'fine-linea-piano' }, svg);
      elemento('line', { x1: s.x - n.x * 14, y1: s.y - n.y * 14, x2: s.x + n.x * 14, y2: s.y + n.y * 14,
        stroke: '#c0392b', 'stroke-width': 4 }, gruppo);
      testo(s.x + n.x * 20 + 4, s.y + n.y * 20, 'fine della linea (km ' + km(D.lunghezza) + ')',
        { 'font-size': 11, fill: '#c0392b', 'font-weight': 'bold' }, gruppo);
      var q = Geometria.puntoDelMetro(D.piano, Math.min(D.lunghezza + (D.totale - D.lunghezza) / 2, D.totale));
      if (q) {
        var t = vista.aSchermo(q.x, q.y, g);
        testo(t.x + 8, t.y, 'margine oltre la fine', { 'font-size': 10, fill: '#888', 'font-style': 'italic' }, gruppo);
      }
    }

    function simboli(D, g, v0, v1) {
      var strato = elemento('g', { id: 'simboli-piano' }, svg);
      var scala = vista.scala();
      var lungo = function (m) { return m * scala; };
      D.generi.forEach(function (genere) {
        if (!mostrato(genere.id)) { return; }
        Geometria.gruppi(D.oggetti, genere, -Infinity, Infinity, lungo).forEach(function (gruppo) {
          var p = Geometria.puntoDelMetro(D.piano, gruppo[0].metro);
          if (!p || p.x < v0.x || p.x > v1.x || p.y < v0.y || p.y > v1.y) { return; }
          var s = vista.aSchermo(p.x, p.y, g), n = normale(p);
          var fuori = genere.corsia * CORSIA_PX;
          Elementi.simbolo(gruppo, s.x + n.x * fuori, s.y + n.y * fuori, strato, mostraCelle);
        });
      });
      if (!mostrato('stazioni')) { return; }
      var occupate = [];
      D.stazioni.forEach(function (st) {
        var p = Geometria.puntoDelMetro(D.piano, st.posizione);
        if (!p) { return; }
        var s = vista.aSchermo(p.x, p.y, g);
        if (!inVista(s, g)) { return; }
        var c = elemento('g', { 'class': 'simbolo stazione', 'data-stazione': st.nome }, strato);
        Elementi.forma('stazione', s.x, s.y, '#000', c);
        Elementi.mostraAlTocco(c, function () { mostraCelle(st.cella === undefined ? [] : [st.cella], st); });
        // Names that would cover one already written are left out: they come
        // back closer in.
        var largo = st.nome.length * 7 + 4;
        var n = normale(p);
        var x = s.x - n.x * 14 + (n.x > 0.3 ? -largo : n.x < -0.3 ? 0 : -largo / 2);
        var y = s.y - n.y * 14 + 4;
        var box = { x0: x, y0: y - 11, x1: x + largo, y1: y + 3 };
        var copre = occupate.some(function (o) { return box.x0 < o.x1 && o.x0 < box.x1 && box.y0 < o.y1 && o.y0 < box.y1; });
        if (!copre) {
          occupate.push(box);
          testo(x, y, st.nome, { 'font-size': 11, 'font-weight': 'bold', fill: '#111', 'class': 'nome-stazione',
            'paint-order': 'stroke', stroke: '#ffffff', 'stroke-width': 3 }, strato);
        }
      });
    }

    function nordEScala(g) {
      var x = g.w - 30, y = 50;
      var gruppo = elemento('g', { id: 'nord' }, svg);
      elemento('path', { d: 'M' + x + ' ' + (y - 28) + 'l7 28l-7 -8l-7 8z', fill: '#333' }, gruppo);
      testo(x, y - 33, 'N', { 'font-size': 13, 'font-weight': 'bold', 'text-anchor': 'middle' }, gruppo);
      var metri = passoTondo(100 / vista.scala());
      var lungo = metri * vista.scala();
      var sx = 16, sy = g.h - 18;
      var scala = elemento('g', { id: 'scala-piano' }, svg);
      elemento('rect', { x: sx - 4, y: sy - 20, width: lungo + 8, height: 28, fill: '#ffffff', 'fill-opacity': 0.8 }, scala);
      elemento('path', { d: 'M' + sx + ' ' + (sy - 4) + 'v8M' + sx + ' ' + sy + 'h' + lungo.toFixed(1) + 'M' + (sx + lungo).toFixed(1) + ' ' + (sy - 4) + 'v8',
        stroke: '#333', 'stroke-width': 2, fill: 'none' }, scala);
      testo(sx + lungo / 2, sy - 7, metri >= 1000 ? km(metri, decimaliPer(metri)) + ' km' : metri + ' m',
        { 'font-size': 11, 'text-anchor': 'middle' }, scala);
    }

    return { disegna: disegna };
  }

  return { crea: crea };
})(Elementi, Dati, Geometria);
