#include "author/compiled/dump.h"

#include <array>
#include <charconv>
#include <cmath>
#include <concepts>
#include <ostream>
#include <utility>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "compiler/compiled_files.h"

namespace scenario::autore {

namespace {

using nlohmann::ordered_json;

// One record: its fields in order, each a number, a text (the table's bytes
// as they are), a real or nothing.
using Coppie = std::vector<std::pair<std::string_view, ordered_json>>;

char cifra_esadecimale(unsigned valore) {
    return "0123456789ABCDEF"[valore & 0xF];
}

// A name of the table between double quotes, for the text form. Its bytes
// are in the system's single-byte character set: outside printable ASCII
// each is written as an escape, \xNN.
std::string citato(std::string_view testo) {
    std::string uscita = "\"";
    for (const char c : testo) {
        const auto codice = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            uscita += '\\';
            uscita += c;
        } else if (codice < 0x20 || codice >= 0x7F) {
            uscita += "\\x";
            uscita += cifra_esadecimale(codice >> 4u);
            uscita += cifra_esadecimale(codice);
        } else {
            uscita += c;
        }
    }
    return uscita + '"';
}

// The table's single-byte text read as Latin-1, in the UTF-8 that JSON holds.
std::string in_utf8(std::string_view testo) {
    std::string uscita;
    for (const char c : testo) {
        const auto codice = static_cast<unsigned char>(c);
        if (codice < 0x80) {
            uscita += c;
        } else {
            uscita += static_cast<char>(0xC0 | (codice >> 6u));
            uscita += static_cast<char>(0x80 | (codice & 0x3Fu));
        }
    }
    return uscita;
}

template <typename Record, typename Campi>
void aggiungi_campi(Coppie& coppie, const Record& record, const Campi& campi) {
    std::apply([&](const auto&... campo) { (coppie.emplace_back(campo.nome, record.*campo.membro), ...); },
               campi);
}

std::string in_testo(const ordered_json& valore) {
    if (valore.is_string()) {
        return citato(valore.get_ref<const std::string&>());
    }
    if (valore.is_number_float()) {
        return reale_esatto(valore.get<double>());
    }
    if (valore.is_null()) {
        return "vuoto";
    }
    return valore.dump();
}

// One record in the text form: "nome=valore" apart by blanks.
std::string riga_di_testo(const Coppie& coppie) {
    std::string uscita;
    for (std::size_t i = 0; i < coppie.size(); ++i) {
        uscita += i > 0 ? " " : "";
        uscita.append(coppie[i].first).append("=").append(in_testo(coppie[i].second));
    }
    return uscita;
}

// One record as a JSON object on one line, texts read as Latin-1.
std::string riga_json(const Coppie& coppie) {
    ordered_json oggetto = ordered_json::object();
    for (const auto& [campo, valore] : coppie) {
        oggetto[std::string(campo)] =
            valore.is_string() ? ordered_json(in_utf8(valore.get_ref<const std::string&>())) : valore;
    }
    return oggetto.dump(-1, ' ', true);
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
            uscita_ << "{\"file\": " << ordered_json(nome).dump() << ", " << ordered_json(lista).dump() << ": [";
        }
    }
    Documento(const Documento&) = delete;
    Documento& operator=(const Documento&) = delete;
    ~Documento() {
        if (formato_ == Formato::json) {
            uscita_ << "\n]}\n";
        }
    }
    // False once the stream has failed: nothing more need be made.
    bool record(const Coppie& coppie) {
        if (formato_ == Formato::json) {
            uscita_ << (primo_ ? "\n" : ",\n") << riga_json(coppie);
        } else {
            uscita_ << riga_di_testo(coppie) << '\n';
        }
        primo_ = false;
        return static_cast<bool>(uscita_);
    }

private:
    std::ostream& uscita_;
    Formato formato_;
    bool primo_ = true;
};

void decodifica_celle(std::string_view byte, Formato formato, std::ostream& uscita) {
    const std::vector<Cella> celle = celle_dai_byte(byte);
    richiedi_minimo(Genere::celle, celle.size());
    const std::string commento = "file delle celle: " + std::to_string(celle.size()) +
                                 " celle di " + std::to_string(compilato::byte_per_cella) +
                                 " byte; la cella k copre i metri da 50 k a 50 k + 49";
    Documento documento(uscita, formato, commento, "celle", "celle");
    for (std::size_t i = 0; i < celle.size(); ++i) {
        Coppie coppie{{"cella", i}, {"byte", i * compilato::byte_per_cella}};
        aggiungi_campi(coppie, celle[i], compilato::campi_cella);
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
    std::size_t inizio = 0;
    for (std::size_t i = 0; i < tabella.size(); ++i) {
        Coppie coppie{{"voce", i}, {"byte", inizio}};
        aggiungi_campi(coppie, tabella[i], compilato::campi_voce);
        if (!documento.record(coppie)) {
            return;
        }
        std::string byte_voce;
        compilato::metti_record(byte_voce, tabella[i], compilato::campi_voce);
        inizio += byte_voce.size();
    }
}

ordered_json valore_piano(const ValorePiano& valore) {
    if (const auto* intero = std::get_if<int16_t>(&valore)) {
        return *intero;
    }
    if (const auto* reale = std::get_if<double>(&valore)) {
        return *reale;  // JSON writes a value that is not finite as null
    }
    return nullptr;
}

void decodifica_tracciato(std::string_view byte, Formato formato, std::ostream& uscita) {
    // Read in place, metre by metre: the plan is never whole in memory
    // beside its file's bytes.
    const TracciatoNeiByte tracciato(byte);
    richiedi_minimo(Genere::tracciato, tracciato.size());
    const std::string commento =
        "tracciato: " + std::to_string(tracciato.size()) +
        " metri; x = coordinata 0 (di traverso, positiva a destra), y = coordinata 1 (lungo la "
        "direzione di partenza); un intero e' scritto senza punto, un reale con il punto o "
        "l'esponente, vuoto se mai posato";
    Documento documento(uscita, formato, commento, "tracciato", "metri");
    TracciatoNeiByte::Scorrimento metri(tracciato);
    for (std::size_t metro = 0; metro < tracciato.size(); ++metro) {
        const auto [x, y] = metri.prossimo();
        Coppie coppie{{"metro", metro}, {"x", valore_piano(x)}, {"y", valore_piano(y)}};
        if (formato == Formato::json) {
            coppie.emplace_back("etichetta_x", codifica::etichetta_di(x));
            coppie.emplace_back("etichetta_y", codifica::etichetta_di(y));
        }
        if (!documento.record(coppie)) {
            return;
        }
    }
}

}  // namespace

std::string reale_esatto(double valore) {
    std::array<char, 32> cifre{};
    const auto fine = std::to_chars(cifre.data(), cifre.data() + cifre.size(), valore).ptr;
    std::string testo(cifre.data(), fine);
    if (std::isfinite(valore) && testo.find_first_of(".e") == std::string::npos) {
        testo += ".0";
    }
    return testo;
}

void decodifica(Genere genere, std::string_view byte, Formato formato, std::ostream& uscita) {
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
