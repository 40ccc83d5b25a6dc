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
