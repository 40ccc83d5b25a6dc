// The viewer's page: the plan of the line, north up, and under it the chart
// of gradient and speed limit against km, both drawn again at every zoom from
// only the points the screen can show. Plain JavaScript, no library: the page
// is one file that opens from disk.
(function () {
  'use strict';

  var SVG = 'http://www.w3.org/2000/svg';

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

  function dimensioni(svg) {
    var r = svg.getBoundingClientRect();
    return { w: Math.max(r.width, 50), h: Math.max(r.height, 50) };
  }
