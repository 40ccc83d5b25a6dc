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
