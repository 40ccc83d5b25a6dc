// ---- The drawing's data, pure: numbers and the tool's drawing read into
// what the views draw; nothing here touches the page, so that it runs
// under Node's tests as it runs in the page.
var Dati = (function () {
  'use strict';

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

  // The multiples of `passo` from `da` to `a`, where a scale puts its ticks.
  function tacche(da, a, passo) {
    var elenco = [];
    for (var v = Math.ceil(da / passo) * passo; v <= a; v += passo) { elenco.push(v); }
    return elenco;
  }

  // Decimals of km that tell ticks `passo` metres apart.
  function decimaliPer(passo) {
    return Math.max(0, Math.ceil(-Math.log10(passo / 1000) - 1e-9));
  }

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

  return { km: km, passoTondo: passoTondo, tacche: tacche, decimaliPer: decimaliPer, genereDelTipo: genereDelTipo,
    leggiPiano: leggiPiano, leggiDisegno: leggiDisegno };
})();
