// ---- The geometry of the views, pure: where a metre lies in the plan, the
// box of a stretch, the metre nearest a point, the symbols close enough on
// screen to be one, and the view that the plan and the chart share, which
// this part owns with every way it moves. The drawing and the plan's size
// come from the functions the view is given, so that nothing here touches
// the page and it runs under Node's tests as it runs in the page.
var Geometria = (function () {
  'use strict';

  var VICINI_PX = 22;         // symbols of a kind closer than this are grouped, with room for the count
  var LARGHEZZA_MINIMA = 250; // metres: the closest zoom of the chart
  var SCALA_MASSIMA = 8;      // pixels per metre: the closest zoom of the plan
  var CORNICE_PX = 60;        // the plan framed on a stretch leaves this much of its width and height around it

  // The run of points that holds metre m, and where in it.
  function trattoDelMetro(piano, m) {
    var tratti = piano.tratti, passo = piano.passo;
    for (var i = 0; i < tratti.length; i++) {
      var t = tratti[i];
      var f = (m - t.da) / passo;
      if (f >= 0 && f <= t.n - 1) { return { t: t, f: f }; }
    }
    return null;
  }

  // Where metre m lies, and the direction of the line there.
  function puntoDelMetro(piano, m) {
    if (!piano) { return null; }
    var q = trattoDelMetro(piano, m);
    if (!q) { return null; }
    var t = q.t, i = Math.min(Math.floor(q.f), t.n - 2), u = q.f - i;
    if (t.n < 2) { return { x: t.X[0], y: t.Y[0], dx: 0, dy: 1 }; }
    if (i < 0) { i = 0; u = q.f; }
    var dx = t.X[i + 1] - t.X[i], dy = t.Y[i + 1] - t.Y[i];
    var l = Math.hypot(dx, dy) || 1;
    return { x: t.X[i] + dx * u, y: t.Y[i] + dy * u, dx: dx / l, dy: dy / l };
  }

  // The box of the line from metre a to metre b.
  function scatolaTratto(piano, a, b) {
    var s = { x0: Infinity, y0: Infinity, x1: -Infinity, y1: -Infinity };
    var passo = piano.passo;
    piano.tratti.forEach(function (t) {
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

  // The metre of the line nearest point w of the plan, if closer than
  // `tolleranza`.
  function metroVicino(piano, w, tolleranza) {
    var migliore = null, distanza = tolleranza;
    piano.tratti.forEach(function (t) {
      t.blocchi.forEach(function (k) {
        if (w.x < k.x0 - tolleranza || w.x > k.x1 + tolleranza || w.y < k.y0 - tolleranza || w.y > k.y1 + tolleranza) { return; }
        for (var j = k.da; j < Math.min(k.a, t.n - 1); j++) {
          var ax = t.X[j], ay = t.Y[j], bx = t.X[j + 1] - ax, by = t.Y[j + 1] - ay;
          var l2 = bx * bx + by * by;
          var u = l2 > 0 ? Math.max(0, Math.min(1, ((w.x - ax) * bx + (w.y - ay) * by) / l2)) : 0;
          var d = Math.hypot(ax + bx * u - w.x, ay + by * u - w.y);
          if (d < distanza) { distanza = d; migliore = t.da + (j + u) * piano.passo; }
        }
      });
    });
    return migliore;
  }

  // The objects of a kind between metres a and b, in groups of those closer
  // than VICINI_PX on screen (`pixel` gives a metre's place along the way).
  function gruppi(oggetti, genere, a, b, pixel) {
    var elenco = [], corrente = null, inizio = 0;
    oggetti.forEach(function (o) {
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

  // The view both views show, kept in step: the chart shows metres a to b,
  // the plan is centred on the point (cx, cy) at `scala` pixels a metre.
  // `linea` gives the drawing shown, `misura` the plan's size in pixels.
  function vista(linea, misura) {
    var v = { a: 0, b: 1, cx: 0, cy: 0, scala: 1 };

    function aSchermo(x, y, g) {
      return { x: g.w / 2 + (x - v.cx) * v.scala, y: g.h / 2 - (y - v.cy) * v.scala };
    }

    function dalloSchermo(px, py, g) {
      return { x: v.cx + (px - g.w / 2) / v.scala, y: v.cy - (py - g.h / 2) / v.scala };
    }

    // The plan framed on the chart's stretch; around `centro`, when given, so
    // that that metre comes to the middle.
    function pianoSulGrafico(centro) {
      var D = linea();
      if (!D || !D.piano) { return; }
      var s = scatolaTratto(D.piano, Math.max(v.a, 0), Math.min(v.b, D.totale));
      if (!s) { return; }
      var g = misura();
      var cx = (s.x0 + s.x1) / 2, cy = (s.y0 + s.y1) / 2;
      var largo = s.x1 - s.x0, alto = s.y1 - s.y0;
      var p = centro === undefined ? null : puntoDelMetro(D.piano, centro);
      if (p) {
        cx = p.x; cy = p.y;
        largo = 2 * Math.max(p.x - s.x0, s.x1 - p.x);
        alto = 2 * Math.max(p.y - s.y0, s.y1 - p.y);
      }
      v.cx = cx; v.cy = cy;
      v.scala = Math.min(SCALA_MASSIMA, (g.w - CORNICE_PX) / Math.max(largo, 1), (g.h - CORNICE_PX) / Math.max(alto, 1));
    }

    // The chart framed on the stretch of line that the plan shows around its
    // middle: from the point nearest the middle, both ways while in view.
    function graficoSulPiano() {
      var D = linea();
      if (!D || !D.piano) { return; }
      var g = misura();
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
            var d = Math.hypot(t.X[j] - v.cx, t.Y[j] - v.cy);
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
      v.a = a; v.b = b;
    }

    function finestra(a, b) {
      var totale = linea().totale;
      var larghezza = Math.min(Math.max(b - a, LARGHEZZA_MINIMA), totale * 1.2);
      var centro = (a + b) / 2;
      // The middle stays on the line, so that something is always in view.
      centro = Math.min(Math.max(centro, 0), totale);
      v.a = centro - larghezza / 2;
      v.b = centro + larghezza / 2;
    }

    // The farthest zoom of the plan: the whole line in a quarter of it.
    function scalaMinima(D, g) {
      var s = scatolaTratto(D.piano, 0, D.totale);
      if (!s) { return 1e-6; }
      return Math.min((g.w - CORNICE_PX) / Math.max(s.x1 - s.x0, 1), (g.h - CORNICE_PX) / Math.max(s.y1 - s.y0, 1)) / 4;
    }

    return {
      tratto: function () { return { a: v.a, b: v.b }; },
      scala: function () { return v.scala; },
      aSchermo: aSchermo,
      dalloSchermo: dalloSchermo,
      pianoSulGrafico: pianoSulGrafico,

      // The stretch kept on a drawing that may have changed length.
      sullaLinea: function () { finestra(v.a, v.b); },

      tuttaLaLinea: function () {
        var totale = linea().totale, margine = totale * 0.01;
        v.a = -margine; v.b = totale + margine;
        pianoSulGrafico();
      },

      // Zoom by `fattore` (above 1: closer) around metre m of the chart.
      zoomGrafico: function (fattore, m) {
        finestra(m - (m - v.a) / fattore, m + (v.b - m) / fattore);
        pianoSulGrafico();
      },

      // Along the line by `metri` (back when negative).
      scorri: function (metri) {
        finestra(v.a + metri, v.b + metri);
        pianoSulGrafico();
      },

      // Zoom by `fattore` around the pixel (px, py) of the plan, which stays
      // on the point it was on.
      zoomPiano: function (fattore, px, py) {
        var D = linea();
        if (!D.piano) { return; }
        var g = misura();
        var prima = dalloSchermo(px, py, g);
        v.scala = Math.min(SCALA_MASSIMA, Math.max(scalaMinima(D, g), v.scala * fattore));
        var dopo = dalloSchermo(px, py, g);
        v.cx += prima.x - dopo.x;
        v.cy += prima.y - dopo.y;
        graficoSulPiano();
      },

      // The plan dragged by (dx, dy) pixels.
      trascinaPiano: function (dx, dy) {
        v.cx -= dx / v.scala;
        v.cy += dy / v.scala;
        graficoSulPiano();
      },

      vaiAlMetro: function (m) {
        var larghezza = Math.min(v.b - v.a, 2000);
        v.a = m - larghezza / 2;
        v.b = m + larghezza / 2;
        pianoSulGrafico(m);
      },

      // The metre of the line under the pixel (px, py) of the plan, if
      // within a few pixels of it.
      metroSotto: function (px, py) {
        var D = linea();
        if (!D.piano) { return null; }
        return metroVicino(D.piano, dalloSchermo(px, py, misura()), 10 / v.scala);
      }
    };
  }

  return { puntoDelMetro: puntoDelMetro, scatolaTratto: scatolaTratto, metroVicino: metroVicino, gruppi: gruppi,
    vista: vista };
})();
