/*
 * Turns the bytes of a compiled cells, table or track file into a readable listing, either one
 * `name=value` line per record or one JSON object. `decodifica` picks the decoder by genre. Each
 * decoder parses the bytes with the compiled-file readers, builds a `Coppie` of name and value
 * text for each record, and feeds it to `Documento`. `Documento` writes the header, the separators
 * and the JSON closing, and reports a failed stream so the loop can stop early. Cell and table
 * fields come from the descriptor lists `compilato::campi_cella` and `compilato::campi_voce`,
 * through `aggiungi_campi`.
 */
#include "author/dump.h"

#include <array>
#include <charconv>
#include <cmath>
#include <concepts>
#include <ostream>
#include <utility>
#include <variant>
#include <vector>

#include "compiler/compiled_files.h"

namespace scenario::autore {

namespace {

using Coppie = std::vector<std::pair<std::string_view, std::string>>;

char cifra_esadecimale(unsigned valore) {
    // Only the low four bits are used, so any input gives a digit from 0 to F.
    return "0123456789ABCDEF"[valore & 0xF];
}

// A name of the table between double quotes. Its bytes are in the system's
// single-byte character set: outside printable ASCII each is written as an
// escape, \xNN in text and, read as Latin-1, \u00NN in JSON.
std::string citato(std::string_view testo, Formato formato) {
    std::string uscita = "\"";
    for (const char c : testo) {
        const auto codice = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            uscita += '\\';
            uscita += c;
        } else if (codice < 0x20 || codice >= 0x7F) {
            uscita += formato == Formato::json ? "\\u00" : "\\x";
            uscita += cifra_esadecimale(codice >> 4u);
            uscita += cifra_esadecimale(codice);
        } else {
            uscita += c;
        }
    }
    return uscita + '"';
}

template <std::integral T>
std::string valore(T numero, Formato) {
    // Integer fields are written in decimal; the format makes no difference to them.
    return std::to_string(numero);
}

std::string valore(const std::string& testo, Formato formato) { return citato(testo, formato); }

template <typename Record, typename Campi>
void aggiungi_campi(Coppie& coppie, const Record& record, const Campi& campi, Formato formato) {
    // The fold expression walks the tuple of field descriptors in order. It appends each
    // descriptor's `nome` with the value of the member `membro` points to, so the listing keeps
    // the order of the list.
    std::apply(
        [&](const auto&... campo) {
            (coppie.emplace_back(campo.nome, valore(record.*campo.membro, formato)), ...);
        },
        campi);
}

std::string riga(const Coppie& coppie, Formato formato) {
    // For example, the pairs (cella, 3) and (byte, 0) give `cella=3 byte=0` in text and `{"cella":
    // 3, "byte": 0}` in JSON. Names are written unescaped, and values are written as already
    // formatted.
    std::string uscita = formato == Formato::json ? "{" : "";
    for (std::size_t i = 0; i < coppie.size(); ++i) {
        const auto& [nome, testo] = coppie[i];
        if (formato == Formato::json) {
            uscita += i > 0 ? ", \"" : "\"";
            uscita += nome;
            uscita += "\": ";
        } else {
            uscita += i > 0 ? " " : "";
            uscita += nome;
            uscita += '=';
        }
        uscita += testo;
    }
    return formato == Formato::json ? uscita + "}" : uscita;
}

// Text: a comment line, then one record per line. JSON: one object naming
// the file, with the list of records, one per line. Each record is written
// as soon as it is made, so that the output is never whole in memory; a
// stream that fails stops the writing.
class Documento {
public:
    Documento(std::ostream& uscita, Formato formato, std::string_view commento,
              std::string_view nome, std::string_view lista)
        : uscita_(uscita), formato_(formato) {
        if (formato == Formato::testo) {
            uscita_ << "# " << commento << '\n';
        } else {
            // `nome` and `lista` are written without escaping; each caller passes a plain literal.
            uscita_ << "{\"file\": \"" << nome << "\", \"" << lista << "\": [";
        }
    }
    Documento(const Documento&) = delete;
    Documento& operator=(const Documento&) = delete;
    ~Documento() {
        // The JSON list is closed in the destructor, so the closing is still written when a
        // decoder returns early after a stream failure.
        if (formato_ == Formato::json) {
            uscita_ << "\n]}\n";
        }
    }
    // False once the stream has failed: nothing more need be made.
    bool record(const Coppie& coppie) {
        if (formato_ == Formato::json) {
            // The first JSON record is preceded only by a newline and each later one by a comma
            // and newline, so no trailing comma appears.
            uscita_ << (primo_ ? "\n" : ",\n");
        }
        primo_ = false;
        uscita_ << riga(coppie, formato_);
        if (formato_ == Formato::testo) {
            uscita_ << '\n';
        }
        return static_cast<bool>(uscita_);
    }

private:
    std::ostream& uscita_;
    Formato formato_;
    bool primo_ = true;
};

void decodifica_celle(std::string_view byte, Formato formato, std::ostream& uscita) {
    const std::vector<Cella> celle = celle_dai_byte(byte);
    // The size check comes before the `Documento` is made, so no header is written ahead of it.
    richiedi_minimo(Genere::celle, celle.size());
    const std::string commento = "file delle celle: " + std::to_string(celle.size()) +
                                 " celle di " + std::to_string(compilato::byte_per_cella) +
                                 " byte; la cella k copre i metri da 50 k a 50 k + 49";
    Documento documento(uscita, formato, commento, "celle", "celle");
    for (std::size_t i = 0; i < celle.size(); ++i) {
        Coppie coppie{{"cella", std::to_string(i)},
                      {"byte", std::to_string(i * compilato::byte_per_cella)}};
        aggiungi_campi(coppie, celle[i], compilato::campi_cella, formato);
        if (!documento.record(coppie)) {
            return;
        }
    }
}

void decodifica_tabella(std::string_view byte, Formato formato, std::ostream& uscita) {
    const auto tabella = tabella_dai_byte(byte);
    const std::string commento =
        "tabella: " + std::to_string(tabella.size()) +
        " voci; stazioni dalla voce 1, testi dei cartelli dalla 80 in giu', impostazioni nelle "
        "voci da 81 a 86";
    Documento documento(uscita, formato, commento, "tabella", "voci");
    // The start of each entry is found by encoding the entry again with `metti_record` and adding
    // its length. The start is written before it is advanced, so entry 0 is at byte 0.
    std::size_t inizio = 0;
    for (std::size_t i = 0; i < tabella.size(); ++i) {
        Coppie coppie{{"voce", std::to_string(i)}, {"byte", std::to_string(inizio)}};
        aggiungi_campi(coppie, tabella[i], compilato::campi_voce, formato);
        if (!documento.record(coppie)) {
            return;
        }
        std::string record;
        compilato::metti_record(record, tabella[i], compilato::campi_voce);
        inizio += record.size();
    }
}

std::string valore_piano(const ValorePiano& valore, Formato formato) {
    // An `int16_t` is written in decimal and a double through `reale_esatto`, which always shows a
    // point or exponent so the two stay distinguishable. JSON cannot hold infinities or NaN, so it
    // gets null. The empty alternative is written as vuoto in text and null in JSON.
    if (const auto* intero = std::get_if<int16_t>(&valore)) {
        return std::to_string(*intero);
    }
    if (const auto* reale = std::get_if<double>(&valore)) {
        if (formato == Formato::json && !std::isfinite(*reale)) {
            return "null";
        }
        return reale_esatto(*reale);
    }
    return formato == Formato::json ? "null" : "vuoto";
}

void decodifica_tracciato(std::string_view byte, Formato formato, std::ostream& uscita) {
    const Tracciato tracciato = tracciato_dai_byte(byte);
    richiedi_minimo(Genere::tracciato, tracciato.size());
    const std::string commento =
        "tracciato: " + std::to_string(tracciato.size()) +
        " metri; x = coordinata 0 (di traverso, positiva a destra), y = coordinata 1 (lungo la "
        "direzione di partenza); un intero e' scritto senza punto, un reale con il punto o "
        "l'esponente, vuoto se mai posato";
    Documento documento(uscita, formato, commento, "tracciato", "metri");
    for (std::size_t metro = 0; metro < tracciato.size(); ++metro) {
        const auto& [x, y] = tracciato[metro];
        Coppie coppie{{"metro", std::to_string(metro)},
                      {"x", valore_piano(x, formato)},
                      {"y", valore_piano(y, formato)}};
        if (formato == Formato::json) {
            // The labels from `codifica::etichetta_di` are added only in JSON.
            coppie.emplace_back("etichetta_x", std::to_string(codifica::etichetta_di(x)));
            coppie.emplace_back("etichetta_y", std::to_string(codifica::etichetta_di(y)));
        }
        if (!documento.record(coppie)) {
            return;
        }
    }
}

}  // namespace

std::string reale_esatto(double valore) {
    std::array<char, 32> cifre{};
    // `std::to_chars` without a precision writes the shortest form that reads back to the same
    // double, and 32 characters hold any such form.
    const auto fine = std::to_chars(cifre.data(), cifre.data() + cifre.size(), valore).ptr;
    std::string testo(cifre.data(), fine);
    // For example, 3.0 is written "3" and becomes "3.0", while 1e+20 and 0.5 are kept as written.
    // Infinities and NaN are left as `std::to_chars` writes them.
    if (std::isfinite(valore) && testo.find_first_of(".e") == std::string::npos) {
        testo += ".0";
    }
    return testo;
}

void decodifica(Genere genere, std::string_view byte, Formato formato, std::ostream& uscita) {
    // A genre other than these three writes nothing.
    switch (genere) {
    case Genere::celle:
        decodifica_celle(byte, formato, uscita);
        return;
    case Genere::tabella:
        decodifica_tabella(byte, formato, uscita);
        return;
    case Genere::tracciato:
        decodifica_tracciato(byte, formato, uscita);
        return;
    }
}

}  // namespace scenario::autore
