// The playground: the two descriptions in editors beside the viewer's
// drawing, compiled in the page at every change by the tool's own engine
// (built for WebAssembly and inlined above as `motoreScenario`); the
// diagnostics of `check` listed and marked in the text, the compiled files
// and the descriptions offered for saving. Plain JavaScript, no library:
// the page is one file that opens from disk and asks no network for anything.
(function () {
  'use strict';

  var ATTESA_MS = 150;    // quiet time after a keystroke before compiling again
  var RIGA_PX = 16;       // the editors' line height, the same in the CSS
  var MARGINE_PX = 4;     // the editors' padding, the same in the CSS

  // The simulator's single-byte character set (Windows-1252): the browser's
  // own decoder gives each byte its character, and the table gives it back.
  var UN_BYTE = new TextDecoder('windows-1252');
  var UTF8 = new TextEncoder();
  var byteDi = new Map();
  (function () {
    var tutti = new Uint8Array(256);
    for (var i = 0; i < 256; i++) { tutti[i] = i; }
    var caratteri = UN_BYTE.decode(tutti);
    for (var j = 0; j < caratteri.length; j++) { byteDi.set(caratteri[j], j); }
  })();

  function html(nome, attributi, figli) {
    var e = document.createElement(nome);
    Object.keys(attributi || {}).forEach(function (a) {
      if (a === 'testo') { e.textContent = attributi[a]; } else { e.setAttribute(a, attributi[a]); }
    });
    (figli || []).forEach(function (f) { e.appendChild(f); });
    return e;
  }

  // ---- Text and bytes ------------------------------------------------------

  // How many bytes a character of an editor takes in the file: one in the
  // single-byte set; its UTF-8 bytes in a file that came as UTF-8 (ASCII
  // aside) and for a character the set lacks, as a UTF-8 file holds them.
  function byteDelCarattere(c, descrizione) {
    var b = byteDi.get(c);
    if (b !== undefined && (b < 0x80 || !descrizione.utf8)) { return [b]; }
    return UTF8.encode(c);
  }

  // The bytes the compiler reads: the editor's lines joined as its file
  // joined them.
  function byteDelTesto(descrizione) {
    var testo = descrizione.area.value;
    if (descrizione.fineRiga !== '\n') { testo = testo.split('\n').join(descrizione.fineRiga); }
    // At most three bytes a UTF-16 unit, and one for plain ASCII.
    var uscita = new Uint8Array(/[^\x00-\x7f]/.test(testo) ? testo.length * 3 : testo.length);
    var n = 0;
    for (var i = 0; i < testo.length; i++) {
      var codice = testo.charCodeAt(i);
      if (codice < 0x80) { uscita[n++] = codice; continue; }
      var c = String.fromCodePoint(testo.codePointAt(i));
      i += c.length - 1;
      byteDelCarattere(c, descrizione).forEach(function (b) { uscita[n++] = b; });
    }
    return uscita.subarray(0, n);
  }

  // The description as the simulator wants it: the single-byte set, lines
  // ended by CR LF; a character the set lacks becomes "?". The mark a UTF-8
  // file may open with is no text, and would become "?" before the first
  // keyword.
  function descrizioneDaSalvare(descrizione) {
    var testo = descrizione.area.value.replace(/^\ufeff/, '').split('\n').join('\r\n');
    var uscita = [];
    for (var c of testo) {
      var b = byteDi.get(c);
      uscita.push(b === undefined ? 0x3f : b);
    }
    return Uint8Array.from(uscita);
  }

  // A file's bytes as the editor shows them: as UTF-8 when they are UTF-8
  // with some letter beyond ASCII (so that the letter is seen, and warned of
  // as `check` warns of it), otherwise in the single-byte set.
  function carica(descrizione, nome, byte) {
    var testo = null;
    if (byte.some(function (b) { return b >= 0x80; })) {
      try {
        testo = new TextDecoder('utf-8', { fatal: true, ignoreBOM: true }).decode(byte);
      } catch (e) {
        testo = null;
      }
    }
    descrizione.utf8 = testo !== null;
    if (testo === null) { testo = UN_BYTE.decode(byte); }
    descrizione.fineRiga = testo.indexOf('\r\n') >= 0 ? '\r\n' : '\n';
    descrizione.nome = nome;
    descrizione.area.value = testo.split(descrizione.fineRiga).join('\n');
    descrizione.etichetta.textContent = nome;
    descrizione.codifica.textContent = descrizione.utf8 ? 'UTF-8' : '';
    descrizione.codifica.title = descrizione.utf8
      ? "Il file e' in UTF-8: il simulatore mostra ogni byte come una lettera. Scaricato, e' in un byte per carattere." : '';
    descrizione.area.scrollTop = 0;
    numeraRighe(descrizione);
    compilaPresto();
  }

  function salva(nome, byte) {
    var indirizzo = URL.createObjectURL(new Blob([byte], { type: 'application/octet-stream' }));
    var a = html('a', { href: indirizzo, download: nome });
    document.body.appendChild(a);
    a.click();
    a.remove();
    window.setTimeout(function () { URL.revokeObjectURL(indirizzo); }, 60000);
  }

  // ---- The editors -----------------------------------------------------------

  function numeraRighe(descrizione) {
    var righe = descrizione.area.value.split('\n').length;
    if (righe === descrizione.righe) { return; }
    descrizione.righe = righe;
    var numeri = [];
    for (var i = 1; i <= righe; i++) { numeri.push(i); }
    descrizione.numeri.textContent = numeri.join('\n');
  }

  function scorri(descrizione) {
    var area = descrizione.area;
    descrizione.numeri.style.transform = 'translateY(' + -area.scrollTop + 'px)';
    descrizione.segni.style.transform = 'translate(' + -area.scrollLeft + 'px,' + -area.scrollTop + 'px)';
  }

  function editore(titolo) {
    var d = { nome: '', utf8: false, fineRiga: '\r\n', righe: 0 };
    d.area = html('textarea', { spellcheck: 'false', wrap: 'off', autocomplete: 'off', autocapitalize: 'off',
      'aria-label': titolo });
    d.numeri = html('pre', { 'aria-hidden': 'true' });
    d.segni = html('div', { class: 'segni', 'aria-hidden': 'true' });
    d.etichetta = html('span', { class: 'nome' });
    d.codifica = html('span', { class: 'codifica' });
    d.file = html('input', { type: 'file', hidden: '' });
    var apri = html('button', { type: 'button', class: 'apri', testo: 'Apri...' });
    var scarica = html('button', { type: 'button', class: 'scarica', testo: 'Scarica',
      title: 'La descrizione in un byte per carattere, righe chiuse da CR LF' });
    d.elemento = html('section', { class: 'editore', 'data-descrizione': titolo.toLowerCase() }, [
      html('div', { class: 'barra' }, [html('strong', { testo: titolo }), d.etichetta, d.codifica, apri, scarica, d.file]),
      html('div', { class: 'area' }, [
        html('div', { class: 'numeri' }, [d.numeri]),
        html('div', { class: 'testo' }, [d.segni, d.area])])]);
    apri.addEventListener('click', function () { d.file.click(); });
    d.file.addEventListener('change', function () {
      var scelto = d.file.files[0];
      if (scelto) { scelto.arrayBuffer().then(function (b) { carica(d, scelto.name, new Uint8Array(b)); }); }
      d.file.value = '';
    });
    scarica.addEventListener('click', function () { salva(d.nome, descrizioneDaSalvare(d)); });
    d.area.addEventListener('input', function () { numeraRighe(d); compilaPresto(); });
    d.area.addEventListener('scroll', function () { scorri(d); });
    d.elemento.addEventListener('dragover', function (e) { e.preventDefault(); });
    d.elemento.addEventListener('drop', function (e) {
      e.preventDefault();
      var lasciato = e.dataTransfer.files[0];
      if (lasciato) { lasciato.arrayBuffer().then(function (b) { carica(d, lasciato.name, new Uint8Array(b)); }); }
    });
    return d;
  }

  // Where a diagnostic's line and column (from 1, in bytes) stand in an
  // editor's text: the character's index in the text and in its line.
  function posto(descrizione, righe, riga, colonna) {
    var inizio = 0;
    for (var r = 0; r < riga - 1 && r < righe.length; r++) { inizio += righe[r].length + 1; }
    var testo = righe[Math.min(riga, righe.length) - 1];
    var byte = 0;
    var i = 0;
    while (i < testo.length && byte < colonna - 1) {
      var c = String.fromCodePoint(testo.codePointAt(i));
      byte += byteDelCarattere(c, descrizione).length;
      i += c.length;
    }
    return { indice: inizio + i, carattere: i, riga: testo };
  }

  // Each diagnostic's field marked under the text: from its column to the
  // next comma or the end of the line.
  function segna(descrizione, diagnostiche, larghezza) {
    var segni = descrizione.segni;
    var righe = descrizione.area.value.split('\n');
    while (segni.firstChild) { segni.removeChild(segni.firstChild); }
    diagnostiche.forEach(function (d) {
      if (descrizione.righe < d.riga) { return; }
      var p = posto(descrizione, righe, d.riga, d.colonna);
      var colonne = function (fino) { return p.riga.slice(0, fino).replace(/\t/g, '        ').length; };
      var virgola = p.riga.indexOf(',', p.carattere);
      var fine = virgola < 0 ? p.riga.length : virgola;
      var da = colonne(p.carattere);
      var segno = html('div', { class: 'segno ' + d.gravita, title: d.testo, 'data-riga': d.riga });
      segno.style.top = (MARGINE_PX + (d.riga - 1) * RIGA_PX) + 'px';
      segno.style.left = (MARGINE_PX + da * larghezza) + 'px';
      segno.style.width = (Math.max(1, colonne(fine) - da) * larghezza) + 'px';
      segni.appendChild(segno);
    });
  }

  function vaiA(descrizione, riga, colonna) {
    var p = posto(descrizione, descrizione.area.value.split('\n'), riga, Math.max(colonna, 1));
    var area = descrizione.area;
    area.focus();
    area.setSelectionRange(p.indice, p.indice);
    area.scrollTop = Math.max(0, (riga - 1) * RIGA_PX - area.clientHeight / 3);
    scorri(descrizione);
  }

  // ---- The page ----------------------------------------------------------------

  var descrizioni = [editore('Linea'), editore('Treno')];
  var elenco = html('ol', { id: 'elenco-avvisi' });
  var stato = html('p', { id: 'stato-compilazione', testo: 'Il compilatore si prepara...' });
  var compilati = html('div', { id: 'compilati' });
  // Busy from a change until it is compiled.
  var sezioneEsito = html('section', { id: 'esito', 'aria-busy': 'true' }, [stato, elenco, compilati]);
  var banco = html('div', { id: 'banco' }, [
    html('div', { id: 'editori' }, descrizioni.map(function (d) { return d.elemento; })),
    sezioneEsito]);
  // The viewer's page, as `view` writes it, stands beside the editors.
  var vista = html('div', { id: 'vista' });
  Array.from(document.body.children).forEach(function (e) {
    if (e.tagName !== 'SCRIPT') { vista.appendChild(e); }
  });
  document.body.insertBefore(vista, document.body.firstChild);
  document.body.insertBefore(banco, vista);
  // The viewer began with no drawing and says so; nothing is compiled yet.
  document.getElementById('diagnostiche').hidden = true;
  // A file dropped beside the editors would make the browser leave the page.
  document.addEventListener('dragover', function (e) { e.preventDefault(); });
  document.addEventListener('drop', function (e) { e.preventDefault(); });

  function larghezzaCarattere() {
    var prova = html('span', { class: 'misura', testo: 'M'.repeat(100) });
    descrizioni[0].elemento.querySelector('.testo').appendChild(prova);
    var larghezza = prova.getBoundingClientRect().width / 100;
    prova.remove();
    return larghezza;
  }

  var motore = null;
  var attesa = 0;
  var compilazioni = 0;
  var ultimoDisegno = null;

  function compilaPresto() {
    window.clearTimeout(attesa);
    sezioneEsito.setAttribute('aria-busy', 'true');
    attesa = window.setTimeout(compila, ATTESA_MS);
  }

  // ---- The engine ----------------------------------------------------------------

  function nelMotore(byte) {
    var dove = motore._malloc(Math.max(byte.length, 1)) >>> 0;
    motore.HEAPU8.set(byte, dove);
    return dove;
  }

  function testoC(dove) {
    var memoria = motore.HEAPU8;
    var fine = dove;
    while (memoria[fine] !== 0) { fine++; }
    return new TextDecoder().decode(memoria.subarray(dove, fine));
  }

  // A part of a result, copied out of the engine's memory.
  function parte(esito, i) {
    var dove = motore._scenario_byte(esito, i) >>> 0;
    return motore.HEAPU8.slice(dove, dove + (motore._scenario_lunghezza(esito, i) >>> 0));
  }

  function json(byte) { return JSON.parse(new TextDecoder().decode(byte)); }

  // A result's files, each its name and bytes.
  function fileDi(esito) {
    var file = [];
    for (var i = 0; i < motore._scenario_file(esito); i++) {
      file.push({ nome: testoC(motore._scenario_nome(esito, i) >>> 0), byte: parte(esito, i + 2) });
    }
    return file;
  }

  // The two descriptions compiled and judged, then drawn: each step timed
  // apart, since the drawing is the viewer's and not the compiler's.
  function compila() {
    if (!motore) { return; }
    var argomenti = [];
    descrizioni.forEach(function (d) {
      var byte = byteDelTesto(d);
      var nome = UTF8.encode(d.nome + '\0');
      argomenti.push(nelMotore(byte), byte.length, nelMotore(nome));
    });
    performance.mark('scenario-compila');
    var risultato = motore._scenario_compila.apply(null, argomenti) >>> 0;
    performance.measure('scenario-compilazione', 'scenario-compila');
    [0, 2, 3, 5].forEach(function (i) { motore._free(argomenti[i]); });
    compilazioni++;
    if (!risultato) {
      stato.textContent = "Il compilatore si e' fermato senza finire: la memoria che il browser concede non basta?";
    } else {
      var rapporto = json(parte(risultato, 0));
      var file = fileDi(risultato);
      performance.mark('scenario-disegna');
      var disegnato = motore._scenario_disegna(risultato);
      performance.measure('scenario-disegno', 'scenario-disegna');
      rapporto.disegno = disegnato ? json(parte(risultato, 1)) : null;
      motore._scenario_libera(risultato);
      mostra(rapporto, file);
    }
    sezioneEsito.setAttribute('aria-busy', 'false');
  }

  function mostra(rapporto, file) {
    while (elenco.firstChild) { elenco.removeChild(elenco.firstChild); }
    var larghezza = larghezzaCarattere();
    descrizioni.forEach(function (d, i) {
      segna(d, rapporto.diagnostiche.filter(function (x) { return x.descrizione === i; }), larghezza);
    });
    rapporto.diagnostiche.forEach(function (d) {
      var voce = html('li', { class: d.gravita, testo: d.testo });
      if (d.descrizione !== null) {
        voce.classList.add('va');
        voce.addEventListener('click', function () { vaiA(descrizioni[d.descrizione], d.riga, d.colonna); });
      }
      elenco.appendChild(voce);
    });
    var durata = function (nome) { return performance.getEntriesByName(nome).pop().duration.toFixed(0) + ' ms'; };
    stato.textContent = (rapporto.diagnostiche.length ? '' : 'Nessuna diagnostica. ') + 'Compilato e controllato in ' +
      durata('scenario-compilazione') + ', disegnato in ' + durata('scenario-disegno') + '.';
    while (compilati.firstChild) { compilati.removeChild(compilati.firstChild); }
    if (file.length) { compilati.appendChild(html('span', { testo: 'Scarica:' })); }
    file.forEach(function (f) {
      var pulsante = html('button', { type: 'button', class: 'compilato', testo: f.nome });
      pulsante.addEventListener('click', function () { salva(f.nome, f.byte); });
      compilati.appendChild(pulsante);
    });
    // The viewer keeps the last drawing when this compilation gave none.
    var nota = '';
    if (rapporto.disegno) {
      ultimoDisegno = rapporto.disegno;
      if (rapporto.errori > 0) { nota = "Il disegno e' quello di questa compilazione, che ha errori."; }
    } else if (ultimoDisegno) {
      nota = "La compilazione non ha dato celle: il disegno e' quello di una compilazione precedente.";
    }
    document.dispatchEvent(new CustomEvent('scenario-stato', { detail: {
      disegno: ultimoDisegno, diagnostiche: [], nota: nota, sorveglia: false, versione: compilazioni } }));
  }

  motoreScenario().then(function (m) {
    motore = m;
    // This scenario's descriptions, as `esempio` writes them.
    var esempio = motore._scenario_esempio() >>> 0;
    fileDi(esempio).forEach(function (f, i) { carica(descrizioni[i], f.nome, f.byte); });
    motore._scenario_libera(esempio);
    window.clearTimeout(attesa);
    compila();
  }, function (errore) {
    stato.textContent = "Il compilatore non si avvia in questo browser (serve WebAssembly): " + errore;
  });
})();
