// ---- The page's elements: SVG and HTML ones made in one call, and the
// symbols of the objects, which the plan, the chart and the toggles all
// draw. Nothing here reaches the page until it is called.
var Elementi = (function () {
  'use strict';

  var SVG = 'http://www.w3.org/2000/svg';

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
  // more than one; hovering or touching it hands every cell of the group to
  // `mostraCelle`.
  function simbolo(gruppo, x, y, g, mostraCelle) {
    var primo = gruppo[0];
    var s = elemento('g', { 'class': 'simbolo', 'data-genere': primo.genere.id }, g);
    s.setAttribute('data-celle', gruppo.map(function (o) { return o.cella; }).join(' '));
    forma(primo.genere.tipi[primo.tipo] || 'croce', x, y, primo.genere.colore, s);
    if (gruppo.length > 1) {
      elemento('circle', { cx: (x + 7).toFixed(1), cy: (y - 6).toFixed(1), r: 6, fill: '#ffffff', stroke: primo.genere.colore }, s);
      testo(x + 7, y - 3, String(gruppo.length), { 'class': 'conta', 'text-anchor': 'middle' }, s);
    }
    mostraAlTocco(s, function () { mostraCelle(gruppo.map(function (o) { return o.cella; })); });
    return s;
  }

  // What a symbol shows, when the pointer enters it and when a touch ends on
  // it: the input finds the latter by the `mostra` the element carries.
  function mostraAlTocco(e, mostra) {
    e.mostra = mostra;
    e.addEventListener('pointerenter', mostra);
  }

  return { elemento: elemento, testo: testo, html: html, svuota: svuota, dimensioni: dimensioni, forma: forma, simbolo: simbolo,
    mostraAlTocco: mostraAlTocco };
})();
