// The viewer's page: the plan of the line, north up, and under it the chart
// of gradient and speed limit against km, both drawn again at every zoom from
// only the points the screen can show. Plain JavaScript, no library: the page
// is one file that opens from disk.
//
// The script is written as modules, one a file, that the build joins into
// this one script (a page opened from disk loads no other file). Each is a
// function, called once in its own last line with the modules it uses, that
// gives back only what the others may call and keeps its own state: the
// view's stretch and zoom are the geometry's, the toggles the input's, what
// the panel shows and the metre it marks the panel's; the drawing shown and
// the frame asked for are this start's, which makes the others and hands
// each, as parameters, the functions it calls back. Collaborators passed so,
// rather than one object of state that every module reads and writes, let
// what a module may touch be read off its arguments, and let the modules
// that touch no page until called (the data, the geometry, the chart's
// frame) load under Node for their tests as they are.
(function (Elementi, Dati, Geometria, Piano, Grafico, Pannello, Ingresso, Aggiornamenti) {
  'use strict';

  var statoPagina = JSON.parse(document.getElementById('dati').textContent);
  var D = null;           // the drawing, ready to draw
  var richiesta = 0;      // the frame asked for, if any
  var primoDisegno = true;

  var svgPiano = document.getElementById('piano');
  var svgGrafico = document.getElementById('grafico');

  function linea() { return D; }

  var vista = Geometria.vista(linea, function () { return Elementi.dimensioni(svgPiano); });
  var interruttori = Ingresso.interruttori(document.getElementById('interruttori'), ridisegna);
  var pannello = Pannello.crea(document.getElementById('pannello'), linea, ridisegna);
  var piano = Piano.crea(svgPiano, linea, vista, interruttori.mostrato, pannello.mostraCelle);
  var grafico = Grafico.crea(svgGrafico, linea, vista, interruttori.mostrato, pannello.mostraCelle);
  var stazioni = Ingresso.stazioni(document.getElementById('stazioni'), vista, pannello.mostraCelle, ridisegna);
  Ingresso.comandi({ piano: svgPiano, grafico: svgGrafico, area: grafico.area, linea: linea, vista: vista,
    mostraMetro: pannello.mostraMetro, ridisegna: ridisegna });

  function ridisegna() {
    if (richiesta) { return; }
    richiesta = window.requestAnimationFrame(function () {
      richiesta = 0;
      disegna();
    });
  }

  function disegna() {
    if (!D) { return; }
    piano.disegna(pannello.cursore());
    grafico.disegna(pannello.cursore());
    var tratto = vista.tratto();
    document.getElementById('finestra').textContent =
      'km ' + Dati.km(Math.max(tratto.a, 0)) + ' - ' + Dati.km(Math.min(tratto.b, D.totale));
    if (primoDisegno) {
      primoDisegno = false;
      // For whoever measures how long the page takes to open.
      if (window.performance && performance.mark) { performance.mark('scenario-disegnato'); }
    }
  }

  // A new state of the page; the view stays where the author left it.
  function applica(stato) {
    Aggiornamenti.mostraDiagnostiche(stato);
    if (stato.disegno) {
      var prima = D;
      D = Dati.leggiDisegno(stato.disegno);
      document.getElementById('titolo').textContent = D.titolo;
      document.title = D.titolo;
      interruttori.costruisci(D);
      stazioni.costruisci(D);
      if (prima === null) {
        vista.tuttaLaLinea();
      } else {
        vista.sullaLinea();
      }
      pannello.rinnova();
    }
    statoPagina = stato;
    ridisegna();
  }

  applica(statoPagina);
  if (statoPagina.sorveglia) { Aggiornamenti.segui(function () { return statoPagina.versione; }, applica); }
  // A page that compiles the descriptions itself hands over each new state.
  document.addEventListener('scenario-stato', function (e) { applica(e.detail); });
})(Elementi, Dati, Geometria, Piano, Grafico, Pannello, Ingresso, Aggiornamenti);
