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
