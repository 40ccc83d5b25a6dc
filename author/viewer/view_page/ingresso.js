// ---- The input: the pointer, the wheel, the buttons and the keys on the
// two views; and on the side the toggles, whose state this module keeps,
// and the list of stations.
var Ingresso = (function (Elementi, Dati) {
  'use strict';

  var html = Elementi.html;

  function punto(e, svg) {
    var r = svg.getBoundingClientRect();
    return { x: e.clientX - r.left, y: e.clientY - r.top };
  }

  function fattoreRotella(e) {
    var delta = e.deltaY * (e.deltaMode === 1 ? 16 : e.deltaMode === 2 ? 400 : 1);
    return Math.exp(-delta * 0.0015);
  }

  // A view's pointer and wheel: a drag moves it by `trascina`, the wheel
  // zooms it by `rotella`, and a pointer that moves over the line or a touch
  // that ends on it hands its place to `tocca`; each change is drawn by
  // `ridisegna`.
  function interazione(svg, ridisegna, trascina, rotella, tocca) {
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

  // The commands of the page: on the plan (`piano`) and the chart
  // (`grafico`, whose frame `area` gives), the zoom buttons, the window's
  // size and the keys, all moving `vista`, which shows the drawing `linea`
  // gives; a place touched goes to `mostraMetro`, and each change is drawn
  // by `ridisegna`.
  function comandi(c) {
    var vista = c.vista, ridisegna = c.ridisegna;
    interazione(c.grafico, ridisegna,
      function (dx) {
        var t = vista.tratto();
        vista.scorri(-dx / c.area().w * (t.b - t.a));
      },
      function (fattore, p) { vista.zoomGrafico(fattore, c.area().metroDi(p.x)); },
      function (p) {
        var area = c.area();
        if (p.x >= area.x0 && p.x <= area.x1) { c.mostraMetro(area.metroDi(p.x)); }
      });

    interazione(c.piano, ridisegna,
      function (dx, dy) { vista.trascinaPiano(dx, dy); },
      function (fattore, p) { vista.zoomPiano(fattore, p.x, p.y); },
      function (p) {
        var m = vista.metroSotto(p.x, p.y);
        if (m !== null) { c.mostraMetro(m); }
      });

    function zoomPulsante(fattore) {
      var t = vista.tratto();
      vista.zoomGrafico(fattore, (t.a + t.b) / 2);
      ridisegna();
    }
    function tutta() { vista.tuttaLaLinea(); ridisegna(); }
    document.getElementById('ingrandisci').addEventListener('click', function () { zoomPulsante(2); });
    document.getElementById('riduci').addEventListener('click', function () { zoomPulsante(0.5); });
    document.getElementById('tutta').addEventListener('click', tutta);
    window.addEventListener('resize', function () { vista.pianoSulGrafico(); ridisegna(); });
    // The keys of most map viewers: + and - zoom, 0 shows the whole line, the
    // arrows move along it by a fifth of the view.
    document.addEventListener('keydown', function (e) {
      if (!c.linea() || e.ctrlKey || e.metaKey || e.altKey || (e.target && /^(INPUT|TEXTAREA)$/.test(e.target.tagName))) { return; }
      var t = vista.tratto();
      var passo = (t.b - t.a) / 5;
      if (e.key === '+' || e.key === '=') { zoomPulsante(2); } else if (e.key === '-') { zoomPulsante(0.5); } else if (e.key === '0') {
        tutta();
      } else if (e.key === 'ArrowLeft' || e.key === 'ArrowRight') {
        vista.scorri((e.key === 'ArrowLeft' ? -1 : 1) * passo);
        ridisegna();
      } else { return; }
      e.preventDefault();
    });
  }

  // The toggles in `contenitore`, one for each kind with objects on the
  // line, the stations and each drawn line; a toggle changed is drawn by
  // `ridisegna`. What each shows outlives the drawings.
  function interruttori(contenitore, ridisegna) {
    var mostra = {};
    return {
      mostrato: function (id) { return mostra[id]; },

      costruisci: function (D) {
        Elementi.svuota(contenitore);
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
          var campione = Elementi.elemento('svg', { viewBox: '0 0 18 14' });
          if (voce.tipi) {
            var tipi = Object.keys(voce.tipi);
            Elementi.forma(tipi.length ? voce.tipi[tipi[0]] : 'croce', 9, 7, voce.colore, campione);
          } else {
            Elementi.elemento('rect', { x: 1, y: 5, width: 16, height: 4, fill: voce.colore }, campione);
          }
          etichetta.appendChild(casella);
          etichetta.appendChild(campione);
          etichetta.appendChild(document.createTextNode(voce.nome));
          contenitore.appendChild(etichetta);
        });
      }
    };
  }

  // The list of stations in `elenco`: a station chosen brings `vista` to it
  // and its entry to `mostraCelle`.
  function stazioni(elenco, vista, mostraCelle, ridisegna) {
    return {
      costruisci: function (D) {
        Elementi.svuota(elenco);
        D.stazioni.forEach(function (st) {
          var li = html('li');
          var b = html('button');
          b.type = 'button';
          b.setAttribute('data-stazione', st.nome);
          b.appendChild(html('span', st.nome, 'nome'));
          b.appendChild(html('span', 'km ' + Dati.km(st.posizione), 'km'));
          b.addEventListener('click', function () {
            vista.vaiAlMetro(st.posizione);
            ridisegna();
            mostraCelle(st.cella === undefined ? [] : [st.cella], st);
          });
          li.appendChild(b);
          elenco.appendChild(li);
        });
      }
    };
  }

  return { comandi: comandi, interruttori: interruttori, stazioni: stazioni };
})(Elementi, Dati);
