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
