// The viewer's page: the plan of the line, north up, and under it the chart
// of gradient and speed limit against km, both drawn again at every zoom from
// only the points the screen can show. Plain JavaScript, no library: the page
// is one file that opens from disk.
(function () {
  'use strict';

  var SVG = 'http://www.w3.org/2000/svg';

  // The kinds of object come with each drawing, from the tool's table of
  // cell types: each with its toggle, its colour, its shape by cell type,
  // and its lane: how far from the track its symbols stand in the plan (in
  // lanes, right of the direction of travel when positive), so that objects
  // of different kinds on one place never cover each other. The last kind
  // takes every type no other does. Drawn lines can be hidden too; the
  // slowdowns' stretches take their kind's colour.
  var STRATI = [
    { id: 'pendenza', nome: 'Pendenza (per mille)', colore: '#8c564b' },
    { id: 'velocita', nome: "Limite di velocita' (km/h)", colore: '#1f77b4' },
    { id: 'tratti-rallentati', nome: 'Tratti rallentati', genere: 'rallentamenti' }
  ];
  var CORSIA_PX = 9;          // between lanes in the plan
  var VICINI_PX = 22;         // symbols of a kind closer than this are grouped, with room for the count
  var RIGA_PX = 15;           // between the rows of symbols under the chart
  var LARGHEZZA_MINIMA = 250; // metres: the closest zoom of the chart
  var SCALA_MASSIMA = 8;      // pixels per metre: the closest zoom of the plan

  var statoPagina = JSON.parse(document.getElementById('dati').textContent);
  var D = null;           // the drawing, ready to draw
  var mostra = {};        // toggles by kind
  var vista = { a: 0, b: 1, cx: 0, cy: 0, scala: 1 };
  var cursore = null;     // the metre under the pointer, shown in both views
  var mostrate = '';      // the cells the panel shows
  var richiestaPannello = null;
  var richiesta = 0;
  var primoDisegno = true;

  var piano = document.getElementById('piano');
  var grafico = document.getElementById('grafico');
  var pannello = document.getElementById('pannello');

  // ---- Helpers ----------------------------------------------------------

  function elemento(nome, attributi, genitore) {
    var e = document.createElementNS(SVG, nome);
    for (var k in attributi) {
      if (Object.prototype.hasOwnProperty.call(attributi, k)) { e.setAttribute(k, attributi[k]); }
    }
    if (genitore) { genitore.appendChild(e); }
    return e;
  }

  function testo(x, y, contenuto, attributi, genitore) {
    var t = elemento('text', attributi || {}, genitore);
    t.setAttribute('x', x.toFixed(1));
    t.setAttribute('y', y.toFixed(1));
    t.textContent = contenuto;
    return t;
  }

  function html(nome, contenuto, classe) {
    var e = document.createElement(nome);
    if (contenuto !== undefined) { e.textContent = contenuto; }
    if (classe) { e.className = classe; }
    return e;
  }

  function svuota(e) { while (e.firstChild) { e.removeChild(e.firstChild); } }

  function km(metri, decimali) {
    return (metri / 1000).toFixed(decimali === undefined ? 3 : decimali);
  }

  // A round step, 1, 2 or 5 times a power of ten, of at least `minimo`.
  function passoTondo(minimo) {
    var potenza = Math.pow(10, Math.floor(Math.log10(Math.max(minimo, 1e-9))));
    var fattori = [1, 2, 5, 10];
    for (var i = 0; i < fattori.length; i++) {
      if (fattori[i] * potenza >= minimo) { return fattori[i] * potenza; }
    }
    return 10 * potenza;
  }

  // Decimals of km that tell ticks `passo` metres apart.
  function decimaliPer(passo) {
    return Math.max(0, Math.ceil(-Math.log10(passo / 1000) - 1e-9));
  }

  function dimensioni(svg) {
    var r = svg.getBoundingClientRect();
    return { w: Math.max(r.width, 50), h: Math.max(r.height, 50) };
  }

  // ---- The drawing's data -----------------------------------------------

  function genereDelTipo(generi, tipo) {
    for (var i = 0; i < generi.length - 1; i++) {
      if (generi[i].tipi[tipo]) { return generi[i]; }
    }
    return generi[generi.length - 1];
  }

  // The plan's runs of points back from their differences, with a box
  // around every block of points, so that only blocks in view are walked.
  function leggiPiano(p) {
    if (!p) { return null; }
    var BLOCCO = 64;
    var tratti = p.tratti.map(function (t) {
      var n = t.x.length;
      var X = new Float64Array(n), Y = new Float64Array(n);
      var x = 0, y = 0;
      for (var i = 0; i < n; i++) {
        x += t.x[i]; y += t.y[i];
        X[i] = x / 10; Y[i] = y / 10;
      }
      var blocchi = [];
      for (var b = 0; b < n; b += BLOCCO) {
        var fine = Math.min(n - 1, b + BLOCCO);
        var s = { da: b, a: fine, x0: Infinity, y0: Infinity, x1: -Infinity, y1: -Infinity };
        for (var j = b; j <= fine; j++) {
          s.x0 = Math.min(s.x0, X[j]); s.x1 = Math.max(s.x1, X[j]);
          s.y0 = Math.min(s.y0, Y[j]); s.y1 = Math.max(s.y1, Y[j]);
        }
        blocchi.push(s);
      }
      return { da: t.da, X: X, Y: Y, n: n, blocchi: blocchi };
    }).filter(function (t) { return t.n > 0; });
    return { passo: p.passo, tratti: tratti };
  }

  function leggiDisegno(d) {
    var celle = d.profilo.length;
    var generi = d.generi;
    var oggetti = d.oggetti.map(function (o) {
      return { cella: o[0], tipo: o[1], dato1: o[2], metro: o[0] * d.metri_cella, genere: genereDelTipo(generi, o[1]) };
    });
    var strati = STRATI.map(function (strato) {
      var genere = strato.genere && generi.find(function (g) { return g.id === strato.genere; });
      return { id: strato.id, nome: strato.nome, colore: genere ? genere.colore : strato.colore };
    });
    // Each slowdown from its start cell to its end cell, as the tool pairs
    // them; one given a negative length ends before it starts.
    var rallentamenti = d.rallentamenti.map(function (r) {
      return { da: Math.min(r[0], r[1]) * d.metri_cella, a: Math.max(r[0], r[1]) * d.metri_cella, velocita: r[2] };
    });
    var pMin = 0, pMax = 0, vMax = 0;
    d.pendenza.forEach(function (g) { if (g !== null) { pMin = Math.min(pMin, g); pMax = Math.max(pMax, g); } });
    d.velocita.forEach(function (v) { vMax = Math.max(vMax, v); });
    rallentamenti.forEach(function (r) { vMax = Math.max(vMax, r.velocita); });
    var totale = Math.max(celle, 1) * d.metri_cella;
    return {
      sorgente: d,
      titolo: d.titolo,
      mc: d.metri_cella,
      celle: celle,
      totale: totale,
      // The line's end as the table gives it; past it lies the margin of
      // cells that every compiled line carries.
      lunghezza: d.lunghezza > 0 && d.lunghezza < totale ? d.lunghezza : totale,
      generi: generi,
      strati: strati,
      coloreRallentati: strati.find(function (s) { return s.id === 'tratti-rallentati'; }).colore,
      tipiConVoce: d.tipi_con_voce,
      oggetti: oggetti,
      rallentamenti: rallentamenti,
      stazioni: d.stazioni,
      piano: leggiPiano(d.piano),
      pMin: Math.floor(pMin / 5) * 5 - 5,
      pMax: Math.ceil(pMax / 5) * 5 + 5,
      vMax: Math.ceil((vMax + 10) / 10) * 10
    };
  }

  // ---- The plan's geometry ----------------------------------------------

  // The run of points that holds metre m, and where in it.
  function trattoDelMetro(m) {
    var tratti = D.piano.tratti, passo = D.piano.passo;
    for (var i = 0; i < tratti.length; i++) {
      var t = tratti[i];
      var f = (m - t.da) / passo;
      if (f >= 0 && f <= t.n - 1) { return { t: t, f: f }; }
    }
    return null;
  }

  // Where metre m lies, and the direction of the line there.
  function puntoDelMetro(m) {
    if (!D.piano) { return null; }
    var q = trattoDelMetro(m);
    if (!q) { return null; }
    var t = q.t, i = Math.min(Math.floor(q.f), t.n - 2), u = q.f - i;
    if (t.n < 2) { return { x: t.X[0], y: t.Y[0], dx: 0, dy: 1 }; }
    if (i < 0) { i = 0; u = q.f; }
    var dx = t.X[i + 1] - t.X[i], dy = t.Y[i + 1] - t.Y[i];
    var l = Math.hypot(dx, dy) || 1;
    return { x: t.X[i] + dx * u, y: t.Y[i] + dy * u, dx: dx / l, dy: dy / l };
  }

  function aSchermo(x, y, g) {
    return { x: g.w / 2 + (x - vista.cx) * vista.scala, y: g.h / 2 - (y - vista.cy) * vista.scala };
  }

  function dalloSchermo(px, py, g) {
    return { x: vista.cx + (px - g.w / 2) / vista.scala, y: vista.cy - (py - g.h / 2) / vista.scala };
  }

  // The box of the line from metre a to metre b.
  function scatolaTratto(a, b) {
    var s = { x0: Infinity, y0: Infinity, x1: -Infinity, y1: -Infinity };
    var passo = D.piano.passo;
    D.piano.tratti.forEach(function (t) {
      var i0 = Math.max(0, Math.ceil((a - t.da) / passo));
      var i1 = Math.min(t.n - 1, Math.floor((b - t.da) / passo));
      if (i1 < i0) { return; }
      t.blocchi.forEach(function (k) {
        if (k.a < i0 || k.da > i1) { return; }
        if (k.da >= i0 && k.a <= i1) {
          s.x0 = Math.min(s.x0, k.x0); s.x1 = Math.max(s.x1, k.x1);
          s.y0 = Math.min(s.y0, k.y0); s.y1 = Math.max(s.y1, k.y1);
          return;
        }
        for (var j = Math.max(i0, k.da); j <= Math.min(i1, k.a); j++) {
          s.x0 = Math.min(s.x0, t.X[j]); s.x1 = Math.max(s.x1, t.X[j]);
          s.y0 = Math.min(s.y0, t.Y[j]); s.y1 = Math.max(s.y1, t.Y[j]);
        }
      });
    });
    return isFinite(s.x0) ? s : null;
  }

  // ---- Keeping the plan and the chart in step ------------------------------

  // The plan framed on the chart's stretch; around `centro`, when given, so
  // that that metre comes to the middle.
  function pianoSulGrafico(centro) {
    if (!D || !D.piano) { return; }
    var s = scatolaTratto(Math.max(vista.a, 0), Math.min(vista.b, D.totale));
    if (!s) { return; }
    var g = dimensioni(piano);
    var cx = (s.x0 + s.x1) / 2, cy = (s.y0 + s.y1) / 2;
    var largo = s.x1 - s.x0, alto = s.y1 - s.y0;
    var p = centro === undefined ? null : puntoDelMetro(centro);
    if (p) {
      cx = p.x; cy = p.y;
      largo = 2 * Math.max(p.x - s.x0, s.x1 - p.x);
      alto = 2 * Math.max(p.y - s.y0, s.y1 - p.y);
    }
    vista.cx = cx; vista.cy = cy;
    vista.scala = Math.min(SCALA_MASSIMA, (g.w - 60) / Math.max(largo, 1), (g.h - 60) / Math.max(alto, 1));
  }

  // The chart framed on the stretch of line that the plan shows around its
  // middle: from the point nearest the middle, both ways while in view.
  function graficoSulPiano() {
    if (!D || !D.piano) { return; }
    var g = dimensioni(piano);
    var migliore = null, distanza = Infinity;
    var v0 = dalloSchermo(0, g.h, g), v1 = dalloSchermo(g.w, 0, g);
    var dentro = function (t, i) {
      return t.X[i] >= v0.x && t.X[i] <= v1.x && t.Y[i] >= v0.y && t.Y[i] <= v1.y;
    };
    D.piano.tratti.forEach(function (t) {
      t.blocchi.forEach(function (k) {
        if (k.x1 < v0.x || k.x0 > v1.x || k.y1 < v0.y || k.y0 > v1.y) { return; }
        for (var j = k.da; j <= k.a; j++) {
          if (!dentro(t, j)) { continue; }
          var d = Math.hypot(t.X[j] - vista.cx, t.Y[j] - vista.cy);
          if (d < distanza) { distanza = d; migliore = { t: t, i: j }; }
        }
      });
    });
    if (!migliore) { return; }
    var t = migliore.t, i0 = migliore.i, i1 = migliore.i;
    while (i0 > 0 && dentro(t, i0 - 1)) { i0--; }
    while (i1 < t.n - 1 && dentro(t, i1 + 1)) { i1++; }
    var a = t.da + i0 * D.piano.passo, b = t.da + i1 * D.piano.passo;
    if (b - a < LARGHEZZA_MINIMA) {
      var m = (a + b) / 2;
      a = m - LARGHEZZA_MINIMA / 2; b = m + LARGHEZZA_MINIMA / 2;
    }
    vista.a = a; vista.b = b;
  }

  function finestra(a, b) {
    var larghezza = Math.min(Math.max(b - a, LARGHEZZA_MINIMA), D.totale * 1.2);
    var centro = (a + b) / 2;
    // The middle stays on the line, so that something is always in view.
    centro = Math.min(Math.max(centro, 0), D.totale);
    vista.a = centro - larghezza / 2;
    vista.b = centro + larghezza / 2;
  }

  function tuttaLaLinea() {
    var margine = D.totale * 0.01;
    vista.a = -margine; vista.b = D.totale + margine;
    pianoSulGrafico();
  }

  // Zoom by `fattore` (above 1: closer) around metre m of the chart.
  function zoomGrafico(fattore, m) {
    finestra(m - (m - vista.a) / fattore, m + (vista.b - m) / fattore);
    pianoSulGrafico();
  }

  function zoomPiano(fattore, px, py) {
    if (!D.piano) { return; }
    var g = dimensioni(piano);
    var prima = dalloSchermo(px, py, g);
    var minima = vistaMinimaPiano(g);
    vista.scala = Math.min(SCALA_MASSIMA, Math.max(minima, vista.scala * fattore));
    var dopo = dalloSchermo(px, py, g);
    vista.cx += prima.x - dopo.x;
    vista.cy += prima.y - dopo.y;
    graficoSulPiano();
  }

  // The farthest zoom of the plan: the whole line in a quarter of it.
  function vistaMinimaPiano(g) {
    var s = scatolaTratto(0, D.totale);
    if (!s) { return 1e-6; }
    return Math.min((g.w - 60) / Math.max(s.x1 - s.x0, 1), (g.h - 60) / Math.max(s.y1 - s.y0, 1)) / 4;
  }

  function vaiAlMetro(m) {
    var larghezza = Math.min(vista.b - vista.a, 2000);
    vista.a = m - larghezza / 2;
    vista.b = m + larghezza / 2;
    pianoSulGrafico(m);
    ridisegna();
  }

  // ---- Symbols ---------------------------------------------------------

  function forma(nome, x, y, colore, g) {
    var a = { fill: colore, stroke: '#ffffff', 'stroke-width': 0.8 };
    var p = function (d) { a.d = d; return elemento('path', a, g); };
    var f = function (n) { return n.toFixed(1); };
    switch (nome) {
      case 'quadrato': return p('M' + f(x - 3.5) + ' ' + f(y - 3.5) + 'h7v7h-7z');
      case 'rombo': return p('M' + f(x) + ' ' + f(y - 5) + 'l5 5l-5 5l-5 -5z');
      case 'rombo-vuoto':
        a.fill = '#ffffff'; a.stroke = colore; a['stroke-width'] = 1.5;
        return p('M' + f(x) + ' ' + f(y - 4.5) + 'l4.5 4.5l-4.5 4.5l-4.5 -4.5z');
      case 'triangolo': return p('M' + f(x) + ' ' + f(y - 5.5) + 'l5 9h-10z');
      case 'triangolo-giu': return p('M' + f(x) + ' ' + f(y + 4.5) + 'l4.5 -8h-9z');
      case 'punto': return elemento('circle', { cx: f(x), cy: f(y), r: 2.5, fill: colore }, g);
      case 'inizio': return p('M' + f(x - 1.5) + ' ' + f(y - 6) + 'h3v12h-3z M' + f(x + 1.5) + ' ' + f(y - 6) + 'l5 3l-5 3z');
      case 'fine': return p('M' + f(x - 1.5) + ' ' + f(y - 6) + 'h3v12h-3z M' + f(x - 1.5) + ' ' + f(y - 6) + 'l-5 3l5 3z');
      case 'rettangolo': return p('M' + f(x - 5) + ' ' + f(y - 3) + 'h10v6h-10z');
      case 'cartello':
        a.stroke = '#000000'; a['stroke-width'] = 0.6;
        return p('M' + f(x - 4) + ' ' + f(y - 4) + 'h8v8h-8z');
      case 'fermata':
        a.fill = '#ffffff'; a.stroke = colore; a['stroke-width'] = 1.5;
        return p('M' + f(x - 3.5) + ' ' + f(y - 3.5) + 'h7v7h-7z');
      case 'stazione':
        return elemento('circle', { cx: f(x), cy: f(y), r: 5, fill: '#ffffff', stroke: '#000000', 'stroke-width': 2 }, g);
      default: return p('M' + f(x - 3) + ' ' + f(y - 3) + 'l6 6m0 -6l-6 6');
    }
  }

  // One symbol for a group of objects of one kind, with their count when
  // more than one; hovering or touching it tells every cell of the group.
  function simbolo(gruppo, x, y, g) {
    var primo = gruppo[0];
    var s = elemento('g', { 'class': 'simbolo', 'data-genere': primo.genere.id }, g);
    s.setAttribute('data-celle', gruppo.map(function (o) { return o.cella; }).join(' '));
    forma(primo.genere.tipi[primo.tipo] || 'croce', x, y, primo.genere.colore, s);
    if (gruppo.length > 1) {
      elemento('circle', { cx: (x + 7).toFixed(1), cy: (y - 6).toFixed(1), r: 6, fill: '#ffffff', stroke: primo.genere.colore }, s);
      testo(x + 7, y - 3, String(gruppo.length), { 'class': 'conta', 'text-anchor': 'middle' }, s);
    }
    s.mostra = function () { mostraCelle(gruppo.map(function (o) { return o.cella; })); };
    s.addEventListener('pointerenter', s.mostra);
    return s;
  }

  // The objects of a kind between metres a and b, in groups of those closer
  // than VICINI_PX on screen (`pixel` gives a metre's place along the way).
  function gruppi(genere, a, b, pixel) {
    var elenco = [], corrente = null, inizio = 0;
    D.oggetti.forEach(function (o) {
      if (o.genere !== genere || o.metro < a || o.metro > b) { return; }
      var p = pixel(o.metro);
      if (corrente && p - inizio < VICINI_PX) {
        corrente.push(o);
      } else {
        corrente = [o]; inizio = p;
        elenco.push(corrente);
      }
    });
    return elenco;
  }

  // ---- The plan ----------------------------------------------------------

  // Path data of the line from metre a to metre b, one point every `passo`
  // points of the data at most, only the blocks in view.
  function percorsoPiano(a, b, g, v0, v1, salto) {
    var d = [];
    var passo = D.piano.passo;
    D.piano.tratti.forEach(function (t) {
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
          var s = aSchermo(t.X[j], t.Y[j], g);
          d.push((aperto ? 'L' : 'M') + s.x.toFixed(1) + ' ' + s.y.toFixed(1));
          aperto = true;
        }
      });
    });
    return d.join('');
  }

  function disegnaPiano() {
    svuota(piano);
    var g = dimensioni(piano);
    if (!D.piano || D.piano.tratti.length === 0) {
      testo(20, 30, 'Nessun tracciato: lo scenario e\' stato compilato senza, o il file manca.',
        { 'font-size': 13, fill: '#555' }, piano);
      return;
    }
    var v0 = dalloSchermo(-20, g.h + 20, g), v1 = dalloSchermo(g.w + 20, -20, g);
    // Points at least 1.5 pixels apart: no more than the screen can show.
    var salto = Math.max(1, Math.floor(1.5 / (D.piano.passo * vista.scala)));
    var strato = elemento('g', {}, piano);
    var fine = D.lunghezza;

    if (vista.a > 0 || vista.b < D.totale) {
      elemento('path', { d: percorsoPiano(Math.max(vista.a, 0), vista.b, g, v0, v1, salto), fill: 'none',
        stroke: '#9ec5f0', 'stroke-width': 10, 'stroke-linejoin': 'round', 'stroke-linecap': 'round', id: 'tratto-nel-grafico' }, strato);
    }
    elemento('path', { d: percorsoPiano(fine, D.totale, g, v0, v1, salto), fill: 'none', stroke: '#a0a0a0',
      'stroke-width': 2, 'stroke-dasharray': '6 5', id: 'margine-piano' }, strato);
    elemento('path', { d: percorsoPiano(0, fine, g, v0, v1, salto), fill: 'none', stroke: '#333333',
      'stroke-width': 2.4, 'stroke-linejoin': 'round', id: 'linea-piano' }, strato);
    if (mostra['tratti-rallentati']) {
      D.rallentamenti.forEach(function (r) {
        elemento('path', { d: percorsoPiano(r.da, r.a, g, v0, v1, salto), fill: 'none', stroke: D.coloreRallentati,
          'stroke-width': 7, 'stroke-opacity': 0.6 }, strato);
      });
    }
    tacchePiano(g, v0, v1);
    segnoFine(g);
    simboliPiano(g, v0, v1);
    if (cursore !== null) {
      var c = puntoDelMetro(cursore);
      if (c) {
        var s = aSchermo(c.x, c.y, g);
        elemento('circle', { cx: s.x, cy: s.y, r: 9, fill: 'none', stroke: '#0057b8', 'stroke-width': 2.5, 'pointer-events': 'none' }, piano);
      }
    }
    nordEScala(g);
  }

  // Whether a point is on screen.
  function inVista(s, g) { return s.x >= -10 && s.x <= g.w + 10 && s.y >= -10 && s.y <= g.h + 10; }

  // The normal to the right of the direction of travel, on screen.
  function normale(p) { return { x: p.dy, y: p.dx }; }

  // Km ticks across the line, a round step apart, labelled on its right
  // beyond the lanes of the symbols (the stations' names are on its left).
  function tacchePiano(g) {
    var passo = Math.max(50, passoTondo(60 / vista.scala));
    var fuori = CORSIA_PX * 4 + 16;
    var decimali = decimaliPer(passo);
    var gruppo = elemento('g', { id: 'tacche-piano' }, piano);
    var contate = 0;
    for (var m = 0; m <= D.totale && contate < 400; m += passo) {
      var p = puntoDelMetro(m);
      if (!p) { continue; }
      var s = aSchermo(p.x, p.y, g);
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
  function segnoFine(g) {
    var p = puntoDelMetro(D.lunghezza);
    if (!p) { return; }
    var s = aSchermo(p.x, p.y, g), n = normale(p);
    var gruppo = elemento('g', { id: 'fine-linea-piano' }, piano);
    elemento('line', { x1: s.x - n.x * 14, y1: s.y - n.y * 14, x2: s.x + n.x * 14, y2: s.y + n.y * 14,
      stroke: '#c0392b', 'stroke-width': 4 }, gruppo);
    testo(s.x + n.x * 20 + 4, s.y + n.y * 20, 'fine della linea (km ' + km(D.lunghezza) + ')',
      { 'font-size': 11, fill: '#c0392b', 'font-weight': 'bold' }, gruppo);
    var q = puntoDelMetro(Math.min(D.lunghezza + (D.totale - D.lunghezza) / 2, D.totale));
    if (q) {
      var t = aSchermo(q.x, q.y, g);
      testo(t.x + 8, t.y, 'margine oltre la fine', { 'font-size': 10, fill: '#888', 'font-style': 'italic' }, gruppo);
    }
  }

  function simboliPiano(g, v0, v1) {
    var strato = elemento('g', { id: 'simboli-piano' }, piano);
    var lungo = function (m) { return m * vista.scala; };
    D.generi.forEach(function (genere) {
      if (!mostra[genere.id]) { return; }
      gruppi(genere, -Infinity, Infinity, lungo).forEach(function (gruppo) {
        var p = puntoDelMetro(gruppo[0].metro);
        if (!p || p.x < v0.x || p.x > v1.x || p.y < v0.y || p.y > v1.y) { return; }
        var s = aSchermo(p.x, p.y, g), n = normale(p);
        var fuori = genere.corsia * CORSIA_PX;
        simbolo(gruppo, s.x + n.x * fuori, s.y + n.y * fuori, strato);
      });
    });
    if (!mostra.stazioni) { return; }
    var occupate = [];
    D.stazioni.forEach(function (st) {
      var p = puntoDelMetro(st.posizione);
      if (!p) { return; }
      var s = aSchermo(p.x, p.y, g);
      if (!inVista(s, g)) { return; }
      var c = elemento('g', { 'class': 'simbolo stazione', 'data-stazione': st.nome }, strato);
      forma('stazione', s.x, s.y, '#000', c);
      c.mostra = function () { mostraCelle(st.cella === undefined ? [] : [st.cella], st); };
      c.addEventListener('pointerenter', c.mostra);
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
    var gruppo = elemento('g', { id: 'nord' }, piano);
    elemento('path', { d: 'M' + x + ' ' + (y - 28) + 'l7 28l-7 -8l-7 8z', fill: '#333' }, gruppo);
    testo(x, y - 33, 'N', { 'font-size': 13, 'font-weight': 'bold', 'text-anchor': 'middle' }, gruppo);
    var metri = passoTondo(100 / vista.scala);
    var lungo = metri * vista.scala;
    var sx = 16, sy = g.h - 18;
    var scala = elemento('g', { id: 'scala-piano' }, piano);
    elemento('rect', { x: sx - 4, y: sy - 20, width: lungo + 8, height: 28, fill: '#ffffff', 'fill-opacity': 0.8 }, scala);
    elemento('path', { d: 'M' + sx + ' ' + (sy - 4) + 'v8M' + sx + ' ' + sy + 'h' + lungo.toFixed(1) + 'M' + (sx + lungo).toFixed(1) + ' ' + (sy - 4) + 'v8',
      stroke: '#333', 'stroke-width': 2, fill: 'none' }, scala);
    testo(sx + lungo / 2, sy - 7, metri >= 1000 ? km(metri, decimaliPer(metri)) + ' km' : metri + ' m',
      { 'font-size': 11, 'text-anchor': 'middle' }, scala);
  }

  // ---- The chart ---------------------------------------------------------

  function geometriaGrafico() {
    var g = dimensioni(grafico);
    var righe = D.generi.filter(function (genere) {
      return mostra[genere.id] && D.oggetti.some(function (o) { return o.genere === genere; });
    });
    var sotto = 34 + righe.length * RIGA_PX + 6;
    var area = { x0: 62, x1: g.w - 50, y0: 40, y1: Math.max(80, g.h - sotto) };
    area.w = area.x1 - area.x0;
    area.h = area.y1 - area.y0;
    area.g = g;
    area.righe = righe;
    area.xDi = function (m) { return area.x0 + (m - vista.a) / (vista.b - vista.a) * area.w; };
    area.metroDi = function (x) { return vista.a + (x - area.x0) / area.w * (vista.b - vista.a); };
    area.yP = function (p) { return area.y1 - (p - D.pMin) / (D.pMax - D.pMin) * area.h; };
    area.yV = function (v) { return area.y1 - v / D.vMax * area.h; };
    return area;
  }

  // The cells in view as columns: one per cell when they are wide enough,
  // otherwise one per pixel with the least and greatest value of the cells
  // in it, so that no narrow dip or peak is lost at any zoom.
  function colonne(area, valori) {
    var mc = D.mc;
    var c0 = Math.max(0, Math.floor(vista.a / mc)), c1 = Math.min(D.celle - 1, Math.ceil(vista.b / mc));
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

  // A band from `basso` to `alto` of each column, broken where a column has
  // no value.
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

  function disegnaGrafico() {
    svuota(grafico);
    var area = geometriaGrafico();
    var g = area.g;
    var sfondo = elemento('g', {}, grafico);
    var dentro = elemento('svg', { x: area.x0, y: 0, width: area.w, height: g.h, viewBox: area.x0 + ' 0 ' + area.w + ' ' + g.h,
      overflow: 'hidden' }, grafico);

    // Before the origin and past the end: not line.
    var xFine = area.xDi(D.lunghezza), xTotale = area.xDi(D.totale);
    if (area.xDi(0) > area.x0) {
      elemento('rect', { x: area.x0, y: area.y0, width: area.xDi(0) - area.x0, height: area.h, fill: '#eeeeee' }, dentro);
    }
    if (xFine < area.x1) {
      var margine = elemento('g', { id: 'margine-grafico' }, dentro);
      elemento('rect', { x: xFine, y: area.y0, width: Math.min(xTotale, area.x1) - xFine, height: area.h,
        fill: '#e8e8e8' }, margine);
      for (var h = Math.floor((xFine - area.h) / 12) * 12; h < Math.min(xTotale, area.x1); h += 12) {
        elemento('line', { x1: Math.max(h, xFine), y1: area.y1 - Math.max(0, xFine - h), x2: Math.min(h + area.h, xTotale),
          y2: area.y1 - Math.min(area.h, Math.min(h + area.h, xTotale) - h), stroke: '#d0d0d0', 'stroke-width': 1 }, margine);
      }
      testo((Math.max(xFine, area.x0) + Math.min(xTotale, area.x1)) / 2, area.y0 + 16, 'margine oltre la fine della linea',
        { 'font-size': 11, fill: '#777', 'text-anchor': 'middle', 'font-style': 'italic' }, margine);
      if (xTotale < area.x1) {
        elemento('rect', { x: xTotale, y: area.y0, width: area.x1 - xTotale, height: area.h, fill: '#eeeeee' }, dentro);
      }
    }

    // Km grid and axis.
    var passo = passoTondo((vista.b - vista.a) / area.w * 80);
    var decimali = decimaliPer(passo);
    var asse = elemento('g', { id: 'asse-km' }, grafico);
    for (var m = Math.ceil(vista.a / passo) * passo; m <= vista.b; m += passo) {
      var x = area.xDi(m);
      if (x < area.x0 - 0.5 || x > area.x1 + 0.5) { continue; }
      elemento('line', { x1: x, y1: area.y0, x2: x, y2: area.y1, stroke: '#e2e2e2' }, sfondo);
      elemento('line', { x1: x, y1: area.y1, x2: x, y2: area.y1 + 5, stroke: '#333' }, asse);
      testo(x, area.y1 + 17, km(m, decimali), { 'font-size': 11, 'text-anchor': 'middle', 'class': 'tacca-km' }, asse);
    }
    testo(area.x1 + 4, area.y1 + 17, 'km', { 'font-size': 11, fill: '#555' }, grafico);

    // Vertical scales: gradient left, speed right.
    var passoP = passoTondo((D.pMax - D.pMin) / area.h * 28);
    for (var p = Math.ceil(D.pMin / passoP) * passoP; p <= D.pMax; p += passoP) {
      elemento('line', { x1: area.x0, y1: area.yP(p), x2: area.x1, y2: area.yP(p), stroke: p === 0 ? '#c9b2a8' : '#f0f0f0' }, sfondo);
      testo(area.x0 - 5, area.yP(p) + 4, String(p), { 'font-size': 10, fill: '#8c564b', 'text-anchor': 'end' }, grafico);
    }
    var passoV = passoTondo(D.vMax / area.h * 28);
    for (var v = 0; v <= D.vMax; v += passoV) {
      testo(area.x1 + 5, area.yV(v) + 4, String(v), { 'font-size': 10, fill: '#1f77b4' }, grafico);
    }
    testo(4, area.y0 - 24, "pendenza \u2030", { 'font-size': 10, fill: '#8c564b' }, grafico);
    testo(area.x1 + 5, area.y0 - 24, 'km/h', { 'font-size': 10, fill: '#1f77b4', 'text-anchor': 'middle' }, grafico);

    if (mostra['tratti-rallentati']) {
      D.rallentamenti.forEach(function (r) {
        if (r.a < vista.a || r.da > vista.b) { return; }
        var x0 = area.xDi(r.da), x1 = Math.max(area.xDi(r.a), x0 + 2);
        elemento('rect', { x: x0, y: area.y0, width: x1 - x0, height: area.h, fill: D.coloreRallentati, 'fill-opacity': 0.15 }, dentro);
      });
    }
    if (mostra.pendenza) {
      var cp = colonne(area, D.sorgente.pendenza);
      elemento('path', { d: banda(cp, function (k) { return area.yP(Math.min(0, k.min)); }, function (k) { return area.yP(Math.max(0, k.max)); }),
        fill: '#8c564b', 'fill-opacity': 0.3, stroke: '#8c564b', 'stroke-width': 1, id: 'pendenza' }, dentro);
    }
    if (mostra.velocita) {
      var cv = colonne(area, D.sorgente.velocita);
      elemento('path', { d: banda(cv, function (k) { return area.yV(k.min) + 1; }, function (k) { return area.yV(k.max) - 1; }),
        fill: '#1f77b4', stroke: 'none', id: 'velocita' }, dentro);
    }
    if (mostra['tratti-rallentati']) {
      D.rallentamenti.forEach(function (r) {
        if (r.a < vista.a || r.da > vista.b) { return; }
        elemento('line', { x1: area.xDi(r.da), y1: area.yV(r.velocita), x2: area.xDi(r.a), y2: area.yV(r.velocita),
          stroke: D.coloreRallentati, 'stroke-width': 2.5, 'stroke-dasharray': '5 3' }, dentro);
      });
    }

    // The line's end.
    if (xFine >= area.x0 && xFine <= area.x1) {
      var fine = elemento('g', { id: 'fine-linea-grafico' }, grafico);
      elemento('line', { x1: xFine, y1: area.y0 - 4, x2: xFine, y2: area.y1, stroke: '#c0392b', 'stroke-width': 2.5 }, fine);
      testo(xFine - 4, area.y0 + 30, 'fine della linea', { 'font-size': 11, fill: '#c0392b', 'font-weight': 'bold', 'text-anchor': 'end' }, fine);
    }
    elemento('rect', { x: area.x0, y: area.y0, width: area.w, height: area.h, fill: 'none', stroke: '#555', id: 'area-grafico' }, grafico);

    stazioniGrafico(area, dentro);
    righeGrafico(area);
    if (cursore !== null) {
      var xc = area.xDi(cursore);
      if (xc >= area.x0 && xc <= area.x1) {
        elemento('line', { x1: xc, y1: area.y0, x2: xc, y2: g.h, stroke: '#0057b8', 'stroke-width': 1.5, 'pointer-events': 'none' }, grafico);
      }
    }
  }

  // A dashed line across the chart at each station, its name above when it
  // does not cover the one before.
  function stazioniGrafico(area, dentro) {
    if (!mostra.stazioni) { return; }
    var gruppo = elemento('g', { id: 'stazioni-grafico' }, grafico);
    var libera = -Infinity;
    D.stazioni.forEach(function (st) {
      var x = area.xDi(st.posizione);
      if (x < area.x0 || x > area.x1) { return; }
      var linea = elemento('line', { x1: x, y1: area.y0, x2: x, y2: area.y1, stroke: '#777', 'stroke-dasharray': '3 3',
        'data-stazione': st.nome, 'stroke-width': 1.5 }, dentro);
      linea.mostra = function () { mostraCelle(st.cella === undefined ? [] : [st.cella], st); };
      linea.setAttribute('class', 'simbolo stazione');
      linea.addEventListener('pointerenter', linea.mostra);
      var largo = st.nome.length * 6.2;
      if (x - largo / 2 > libera) {
        testo(x, area.y0 - 6, st.nome, { 'font-size': 10, 'text-anchor': 'middle', 'font-weight': 'bold' }, gruppo);
        libera = x + largo / 2 + 4;
      }
    });
  }

  // A row of symbols under the axis for each kind shown.
  function righeGrafico(area) {
    var y = area.y1 + 34;
    area.righe.forEach(function (genere) {
      var riga = elemento('g', { 'class': 'riga', 'data-genere': genere.id }, grafico);
      testo(area.x0 - 5, y + 4, genere.riga, { 'font-size': 10, 'text-anchor': 'end', fill: '#555' }, riga);
      gruppi(genere, area.metroDi(area.x0 - 5), area.metroDi(area.x1 + 5), area.xDi).forEach(function (gruppo) {
        simbolo(gruppo, area.xDi(gruppo[0].metro), y, riga);
      });
      y += RIGA_PX;
    });
  }

  // ---- The panel ---------------------------------------------------------

  function tabellaCampi(coppie) {
    var t = html('table');
    coppie.forEach(function (c) {
      var r = t.insertRow();
      r.insertCell().textContent = c[0];
      r.insertCell().textContent = c[1] === '' ? '-' : c[1];
    });
    return t;
  }

  // What the profile says of each cell, and the table entry a cell or a
  // station names.
  function mostraCelle(celle, stazione) {
    // Redrawing puts new symbols under a still pointer, which enter it
    // again: what is shown already is not shown anew.
    var chiave = celle.join(' ') + '|' + (stazione ? stazione.voce : '');
    if (chiave === mostrate) { return; }
    mostrate = chiave;
    richiestaPannello = { celle: celle, voce: stazione ? stazione.voce : null };
    svuota(pannello);
    var d = D.sorgente;
    if (stazione) {
      pannello.appendChild(html('h3', 'Stazione ' + stazione.nome + ' (km ' + km(stazione.posizione) + ')'));
    }
    var massime = 12;
    celle.slice(0, massime).forEach(function (c) {
      var riga = d.profilo[c];
      if (!riga) { return; }
      pannello.appendChild(html('h3', d.colonne[0] + ' ' + riga[0] + ', ' + d.colonne[1] + ' ' + riga[1] +
        (c * D.mc >= D.lunghezza ? ' (margine oltre la fine della linea)' : '')));
      var coppie = [];
      for (var i = 2; i < riga.length; i++) { coppie.push([d.colonne[i], riga[i]]); }
      var t = tabellaCampi(coppie);
      t.rows[t.rows.length - 1].className = 'oggetto';
      pannello.appendChild(t);
      var o = D.oggetti.find(function (x) { return x.cella === c; });
      if (o && D.tipiConVoce.indexOf(o.tipo) >= 0 && d.voci[o.dato1]) {
        pannello.appendChild(html('h3', 'voce ' + o.dato1 + ' della tabella'));
        pannello.appendChild(tabellaCampi(d.voci[o.dato1]));
      }
    });
    if (celle.length > massime) {
      pannello.appendChild(html('p', 'e altre ' + (celle.length - massime) + ' celle: avvicina per separarle.', 'suggerimento'));
    }
    if (stazione && celle.length === 0 && d.voci[stazione.voce]) {
      pannello.appendChild(html('h3', 'voce ' + stazione.voce + ' della tabella'));
      pannello.appendChild(tabellaCampi(d.voci[stazione.voce]));
    }
    if (celle.length > 0) { cursore = celle[0] * D.mc; ridisegna(); }
  }

  function mostraCellaAlMetro(m) {
    var c = Math.floor(m / D.mc);
    if (c < 0 || c >= D.celle) { return; }
    mostraCelle([c]);
  }

  // The metre of the line nearest a point of the plan, if within a few pixels.
  function metroVicino(px, py) {
    var g = dimensioni(piano);
    var w = dalloSchermo(px, py, g);
    var tolleranza = 10 / vista.scala;
    var migliore = null, distanza = tolleranza;
    D.piano.tratti.forEach(function (t) {
      t.blocchi.forEach(function (k) {
        if (w.x < k.x0 - tolleranza || w.x > k.x1 + tolleranza || w.y < k.y0 - tolleranza || w.y > k.y1 + tolleranza) { return; }
        for (var j = k.da; j < Math.min(k.a, t.n - 1); j++) {
          var ax = t.X[j], ay = t.Y[j], bx = t.X[j + 1] - ax, by = t.Y[j + 1] - ay;
          var l2 = bx * bx + by * by;
          var u = l2 > 0 ? Math.max(0, Math.min(1, ((w.x - ax) * bx + (w.y - ay) * by) / l2)) : 0;
          var d = Math.hypot(ax + bx * u - w.x, ay + by * u - w.y);
          if (d < distanza) { distanza = d; migliore = t.da + (j + u) * D.piano.passo; }
        }
      });
    });
    return migliore;
  }

  // ---- Pointer and wheel ----------------------------------------------------

  function punto(e, svg) {
    var r = svg.getBoundingClientRect();
    return { x: e.clientX - r.left, y: e.clientY - r.top };
  }

  function fattoreRotella(e) {
    var delta = e.deltaY * (e.deltaMode === 1 ? 16 : e.deltaMode === 2 ? 400 : 1);
    return Math.exp(-delta * 0.0015);
  }

  function interazione(svg, trascina, rotella, tocca) {
    var inizio = null, mosso = false;
    svg.addEventListener('wheel', function (e) {
      e.preventDefault();
      var p = punto(e, svg);
      rotella(fattoreRotella(e), p);
      ridisegna();
    }, { passive: false });
    svg.addEventListener('pointerdown', function (e) {
      if (e.button !== 0) { return; }
      inizio = punto(e, svg); mosso = false;
    });
    svg.addEventListener('pointermove', function (e) {
      var p = punto(e, svg);
      if (inizio) {
        if (!mosso && Math.hypot(p.x - inizio.x, p.y - inizio.y) < 4) { return; }
        if (!mosso) {
          // Only a real drag holds the pointer: a touch stays a touch.
          svg.classList.add('trascina');
          svg.setPointerCapture(e.pointerId);
        }
        mosso = true;
        trascina(p.x - inizio.x, p.y - inizio.y);
        inizio = p;
        ridisegna();
      } else if (e.target === svg || !e.target.closest('.simbolo')) {
        tocca(p);
      }
    });
    var fine = function (e) {
      if (inizio && !mosso) {
        var sotto = document.elementFromPoint(e.clientX, e.clientY);
        var s = sotto && sotto.closest ? sotto.closest('.simbolo') : null;
        if (s && s.mostra) { s.mostra(); } else { tocca(punto(e, svg)); }
      }
      inizio = null;
      svg.classList.remove('trascina');
    };
    svg.addEventListener('pointerup', fine);
    svg.addEventListener('pointercancel', function () { inizio = null; svg.classList.remove('trascina'); });
  }

  interazione(grafico,
    function (dx) {
      var area = geometriaGrafico();
      var dm = dx / area.w * (vista.b - vista.a);
      finestra(vista.a - dm, vista.b - dm);
      pianoSulGrafico();
    },
    function (fattore, p) { zoomGrafico(fattore, geometriaGrafico().metroDi(p.x)); },
    function (p) {
      var area = geometriaGrafico();
      if (p.x >= area.x0 && p.x <= area.x1) { mostraCellaAlMetro(area.metroDi(p.x)); }
    });

  interazione(piano,
    function (dx, dy) {
      vista.cx -= dx / vista.scala;
      vista.cy += dy / vista.scala;
      graficoSulPiano();
    },
    function (fattore, p) { zoomPiano(fattore, p.x, p.y); },
    function (p) {
      if (!D.piano) { return; }
      var m = metroVicino(p.x, p.y);
      if (m !== null) { mostraCellaAlMetro(m); }
    });

  function zoomPulsante(fattore) {
    zoomGrafico(fattore, (vista.a + vista.b) / 2);
    ridisegna();
  }
  document.getElementById('ingrandisci').addEventListener('click', function () { zoomPulsante(2); });
  document.getElementById('riduci').addEventListener('click', function () { zoomPulsante(0.5); });
  document.getElementById('tutta').addEventListener('click', function () { tuttaLaLinea(); ridisegna(); });
  window.addEventListener('resize', function () { pianoSulGrafico(); ridisegna(); });
  // The keys of most map viewers: + and - zoom, 0 shows the whole line, the
  // arrows move along it by a fifth of the view.
  document.addEventListener('keydown', function (e) {
    if (!D || e.ctrlKey || e.metaKey || e.altKey || (e.target && /^(INPUT|TEXTAREA)$/.test(e.target.tagName))) { return; }
    var passo = (vista.b - vista.a) / 5;
    if (e.key === '+' || e.key === '=') { zoomPulsante(2); } else if (e.key === '-') { zoomPulsante(0.5); } else if (e.key === '0') {
      tuttaLaLinea(); ridisegna();
    } else if (e.key === 'ArrowLeft' || e.key === 'ArrowRight') {
      var verso = e.key === 'ArrowLeft' ? -1 : 1;
      finestra(vista.a + verso * passo, vista.b + verso * passo);
      pianoSulGrafico();
      ridisegna();
    } else { return; }
    e.preventDefault();
  });

  // ---- The side: toggles and stations ------------------------------------

  function costruisciInterruttori() {
    var contenitore = document.getElementById('interruttori');
    svuota(contenitore);
    var voci = D.generi.filter(function (genere) {
      return genere.id === 'stazioni' || D.oggetti.some(function (o) { return o.genere === genere; });
    }).concat(D.strati);
    voci.forEach(function (voce) {
      if (mostra[voce.id] === undefined) { mostra[voce.id] = true; }
      var etichetta = html('label');
      var casella = html('input');
      casella.type = 'checkbox';
      casella.checked = mostra[voce.id];
      casella.setAttribute('data-genere', voce.id);
      casella.addEventListener('change', function () { mostra[voce.id] = casella.checked; ridisegna(); });
      var campione = document.createElementNS(SVG, 'svg');
      campione.setAttribute('viewBox', '0 0 18 14');
      if (voce.tipi) {
        var tipi = Object.keys(voce.tipi);
        forma(tipi.length ? voce.tipi[tipi[0]] : 'croce', 9, 7, voce.colore, campione);
      } else {
        elemento('rect', { x: 1, y: 5, width: 16, height: 4, fill: voce.colore }, campione);
      }
      etichetta.appendChild(casella);
      etichetta.appendChild(campione);
      etichetta.appendChild(document.createTextNode(voce.nome));
      contenitore.appendChild(etichetta);
    });
  }

  function costruisciStazioni() {
    var elenco = document.getElementById('stazioni');
    svuota(elenco);
    D.stazioni.forEach(function (st) {
      var li = html('li');
      var b = html('button');
      b.type = 'button';
      b.setAttribute('data-stazione', st.nome);
      b.appendChild(html('span', st.nome, 'nome'));
      b.appendChild(html('span', 'km ' + km(st.posizione), 'km'));
      b.addEventListener('click', function () {
        vaiAlMetro(st.posizione);
        mostraCelle(st.cella === undefined ? [] : [st.cella], st);
      });
      li.appendChild(b);
      elenco.appendChild(li);
    });
  }

  // ---- Drawing and updates -------------------------------------------------

  function ridisegna() {
    if (richiesta) { return; }
    richiesta = window.requestAnimationFrame(function () {
      richiesta = 0;
      disegna();
    });
  }

  function disegna() {
    if (!D) { return; }
    disegnaPiano();
    disegnaGrafico();
    document.getElementById('finestra').textContent =
      'km ' + km(Math.max(vista.a, 0)) + ' - ' + km(Math.min(vista.b, D.totale));
    if (primoDisegno) {
      primoDisegno = false;
      // For whoever measures how long the page takes to open.
      if (window.performance && performance.mark) { performance.mark('scenario-disegnato'); }
    }
  }

  function mostraDiagnostiche(stato) {
    var sezione = document.getElementById('diagnostiche');
    var elenco = document.getElementById('elenco-diagnostiche');
    svuota(elenco);
    stato.diagnostiche.forEach(function (d) {
      var genere = d.gravita === 'errore' || d.gravita === 'avviso' ? d.gravita : '';
      elenco.appendChild(html('li', d.testo, genere));
    });
    var nota = stato.nota || '';
    if (!stato.disegno) { nota = 'Nessun disegno: la compilazione non ha dato celle.'; }
    document.getElementById('nota').textContent = nota;
    sezione.hidden = stato.diagnostiche.length === 0 && nota === '';
  }

  // A new state of the page; the view stays where the author left it.
  function applica(stato) {
    var primo = D === null;
    mostraDiagnostiche(stato);
    if (stato.disegno) {
      var prima = D;
      D = leggiDisegno(stato.disegno);
      document.getElementById('titolo').textContent = D.titolo;
      document.title = D.titolo;
      costruisciInterruttori();
      costruisciStazioni();
      if (primo || !prima) {
        tuttaLaLinea();
      } else {
        finestra(vista.a, vista.b);
      }
      if (richiestaPannello) {
        // The panel tells the new state of what it showed.
        var r = richiestaPannello;
        mostrate = '';
        mostraCelle(r.celle.filter(function (c) { return c < D.celle; }),
          D.stazioni.find(function (st) { return st.voce === r.voce; }));
      }
    }
    statoPagina = stato;
    ridisegna();
  }

  // The page served by `scenario-tool view --watch` asks for a newer state a
  // few times a second; it says so when the tool has stopped.
  function segui() {
    var nota = document.getElementById('nota');
    var chiedi = function () {
      fetch('/dati?versione=' + statoPagina.versione, { cache: 'no-store' }).then(function (r) {
        if (r.status === 200) { return r.json().then(applica); }
        return null;
      }).then(function () {
        window.setTimeout(chiedi, 250);
      }, function () {
        document.getElementById('diagnostiche').hidden = false;
        nota.textContent = 'La pagina non riceve piu\' aggiornamenti: scenario-tool view --watch si e\' fermato?';
        window.setTimeout(chiedi, 2000);
      });
    };
    chiedi();
  }

  applica(statoPagina);
  if (statoPagina.sorveglia) { segui(); }
  // A page that compiles the descriptions itself hands over each new state.
  document.addEventListener('scenario-stato', function (e) { applica(e.detail); });
})();
