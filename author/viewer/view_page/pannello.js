// ---- The panel: what the profile says of the cells touched, and the table
// entry a cell or a station names. It owns what it shows, so that it can
// show it again from each new drawing, and the metre it points the views
// to.
var Pannello = (function (Elementi, Dati) {
  'use strict';

  var MASSIME = 12;           // cells told in full; past them the panel asks to zoom in

  var html = Elementi.html;

  function tabellaCampi(coppie) {
    var t = html('table');
    coppie.forEach(function (c) {
      var r = t.insertRow();
      r.insertCell().textContent = c[0];
      r.insertCell().textContent = c[1] === '' ? '-' : c[1];
    });
    return t;
  }

  // The panel in `contenitore`, read from the drawing `linea` gives;
  // `ridisegna` asks the views to show the metre it points to.
  function crea(contenitore, linea, ridisegna) {
    var mostrate = '';        // the cells shown, as a key
    var richiesta = null;     // the cells and the entry shown, to show again from a new drawing
    var cursore = null;       // the metre under the pointer, shown in both views

    function mostraCelle(celle, stazione) {
      // Redrawing puts new symbols under a still pointer, which enter it
      // again: what is shown already is not shown anew.
      var chiave = celle.join(' ') + '|' + (stazione ? stazione.voce : '');
      if (chiave === mostrate) { return; }
      mostrate = chiave;
      richiesta = { celle: celle, voce: stazione ? stazione.voce : null };
      Elementi.svuota(contenitore);
      var D = linea();
      var d = D.sorgente;
      if (stazione) {
        contenitore.appendChild(html('h3', 'Stazione ' + stazione.nome + ' (km ' + Dati.km(stazione.posizione) + ')'));
      }
      celle.slice(0, MASSIME).forEach(function (c) {
        var riga = d.profilo[c];
        if (!riga) { return; }
        contenitore.appendChild(html('h3', d.colonne[0] + ' ' + riga[0] + ', ' + d.colonne[1] + ' ' + riga[1] +
          (c * D.mc >= D.lunghezza ? ' (margine oltre la fine della linea)' : '')));
        var coppie = [];
        for (var i = 2; i < riga.length; i++) { coppie.push([d.colonne[i], riga[i]]); }
        var t = tabellaCampi(coppie);
        t.rows[t.rows.length - 1].className = 'oggetto';
        contenitore.appendChild(t);
        var o = D.oggetti.find(function (x) { return x.cella === c; });
        if (o && D.tipiConVoce.indexOf(o.tipo) >= 0 && d.voci[o.dato1]) {
          contenitore.appendChild(html('h3', 'voce ' + o.dato1 + ' della tabella'));
          contenitore.appendChild(tabellaCampi(d.voci[o.dato1]));
        }
      });
      if (celle.length > MASSIME) {
        contenitore.appendChild(html('p', 'e altre ' + (celle.length - MASSIME) + ' celle: avvicina per separarle.', 'suggerimento'));
      }
      if (stazione && celle.length === 0 && d.voci[stazione.voce]) {
        contenitore.appendChild(html('h3', 'voce ' + stazione.voce + ' della tabella'));
        contenitore.appendChild(tabellaCampi(d.voci[stazione.voce]));
      }
      if (celle.length > 0) { cursore = celle[0] * D.mc; ridisegna(); }
    }

    return {
      mostraCelle: mostraCelle,

      // The cell that holds metre m, if the line has it.
      mostraMetro: function (m) {
        var D = linea();
        var c = Math.floor(m / D.mc);
        if (c < 0 || c >= D.celle) { return; }
        mostraCelle([c]);
      },

      // A new drawing: the panel tells the new state of what it showed.
      rinnova: function () {
        if (!richiesta) { return; }
        var D = linea(), r = richiesta;
        mostrate = '';
        mostraCelle(r.celle.filter(function (c) { return c < D.celle; }),
          D.stazioni.find(function (st) { return st.voce === r.voce; }));
      },

      cursore: function () { return cursore; }
    };
  }

  return { crea: crea };
})(Elementi, Dati);
