// ---- The updates: the diagnostics each state of the page comes with, and
// the newer states that the tool serving the page hands over.
var Aggiornamenti = (function (Elementi) {
  'use strict';

  function mostraDiagnostiche(stato) {
    var sezione = document.getElementById('diagnostiche');
    var elenco = document.getElementById('elenco-diagnostiche');
    Elementi.svuota(elenco);
    stato.diagnostiche.forEach(function (d) {
      var genere = d.gravita === 'errore' || d.gravita === 'avviso' ? d.gravita : '';
      elenco.appendChild(Elementi.html('li', d.testo, genere));
    });
    var nota = stato.nota || '';
    if (!stato.disegno) { nota = 'Nessun disegno: la compilazione non ha dato celle.'; }
    document.getElementById('nota').textContent = nota;
    sezione.hidden = stato.diagnostiche.length === 0 && nota === '';
  }

  // The page served by `scenario-tool view --watch` asks for a state newer
  // than the one `versione` tells a few times a second, and hands it to
  // `applica`; it says so when the tool has stopped.
  function segui(versione, applica) {
    var nota = document.getElementById('nota');
    var chiedi = function () {
      fetch('/dati?versione=' + versione(), { cache: 'no-store' }).then(function (r) {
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

  return { mostraDiagnostiche: mostraDiagnostiche, segui: segui };
})(Elementi);
