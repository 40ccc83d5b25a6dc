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
