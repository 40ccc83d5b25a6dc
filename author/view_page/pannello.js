  // ---- The panel ---------------------------------------------------------

  function tabellaCampi(coppie) {
    var t = html('table');
    coppie.forEach(function (c) {
      var r = t.insertRow();
      r.insertCell().textContent = c[0];
      r.insertCell().textContent = c[1] === '' ? '-' : c[1];
    });
    return t;
  }

  // What the profile says of each cell, and the table entry a cell or a
  // station names.
  function mostraCelle(celle, stazione) {
    // Redrawing puts new symbols under a still pointer, which enter it
    // again: what is shown already is not shown anew.
    var chiave = celle.join(' ') + '|' + (stazione ? stazione.voce : '');
    if (chiave === mostrate) { return; }
    mostrate = chiave;
    richiestaPannello = { celle: celle, voce: stazione ? stazione.voce : null };
    svuota(pannello);
    var d = D.sorgente;
    if (stazione) {
      pannello.appendChild(html('h3', 'Stazione ' + stazione.nome + ' (km ' + km(stazione.posizione) + ')'));
    }
    var massime = 12;
    celle.slice(0, massime).forEach(function (c) {
      var riga = d.profilo[c];
      if (!riga) { return; }
      pannello.appendChild(html('h3', d.colonne[0] + ' ' + riga[0] + ', ' + d.colonne[1] + ' ' + riga[1] +
        (c * D.mc >= D.lunghezza ? ' (margine oltre la fine della linea)' : '')));
      var coppie = [];
      for (var i = 2; i < riga.length; i++) { coppie.push([d.colonne[i], riga[i]]); }
      var t = tabellaCampi(coppie);
      t.rows[t.rows.length - 1].className = 'oggetto';
      pannello.appendChild(t);
      var o = D.oggetti.find(function (x) { return x.cella === c; });
      if (o && D.tipiConVoce.indexOf(o.tipo) >= 0 && d.voci[o.dato1]) {
        pannello.appendChild(html('h3', 'voce ' + o.dato1 + ' della tabella'));
        pannello.appendChild(tabellaCampi(d.voci[o.dato1]));
      }
    });
    if (celle.length > massime) {
      pannello.appendChild(html('p', 'e altre ' + (celle.length - massime) + ' celle: avvicina per separarle.', 'suggerimento'));
    }
    if (stazione && celle.length === 0 && d.voci[stazione.voce]) {
      pannello.appendChild(html('h3', 'voce ' + stazione.voce + ' della tabella'));
      pannello.appendChild(tabellaCampi(d.voci[stazione.voce]));
    }
    if (celle.length > 0) { cursore = celle[0] * D.mc; ridisegna(); }
  }

  function mostraCellaAlMetro(m) {
    var c = Math.floor(m / D.mc);
    if (c < 0 || c >= D.celle) { return; }
    mostraCelle([c]);
  }

  // The metre of the line nearest a point of the plan, if within a few pixels.
  function metroVicino(px, py) {
    var g = dimensioni(piano);
    var w = dalloSchermo(px, py, g);
    var tolleranza = 10 / vista.scala;
    var migliore = null, distanza = tolleranza;
    D.piano.tratti.forEach(function (t) {
      t.blocchi.forEach(function (k) {
        if (w.x < k.x0 - tolleranza || w.x > k.x1 + tolleranza || w.y < k.y0 - tolleranza || w.y > k.y1 + tolleranza) { return; }
        for (var j = k.da; j < Math.min(k.a, t.n - 1); j++) {
          var ax = t.X[j], ay = t.Y[j], bx = t.X[j + 1] - ax, by = t.Y[j + 1] - ay;
          var l2 = bx * bx + by * by;
          var u = l2 > 0 ? Math.max(0, Math.min(1, ((w.x - ax) * bx + (w.y - ay) * by) / l2)) : 0;
          var d = Math.hypot(ax + bx * u - w.x, ay + by * u - w.y);
          if (d < distanza) { distanza = d; migliore = t.da + (j + u) * D.piano.passo; }
        }
      });
    });
    return migliore;
  }
