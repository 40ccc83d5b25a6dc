#include "author/lsp/lsp_protocol.h"

#include <algorithm>
#include <charconv>
#include <istream>
#include <limits>
#include <optional>
#include <ostream>

#include "author/lsp/lsp_text.h"

namespace scenario::autore::lsp {

namespace {

// No header line of the protocol comes near this; a longer one is not a header.
constexpr std::size_t riga_massima = 1024;

enum class RigaLetta { intera, troppo_lunga, fine };

// One header line without its CR LF (a lone LF is taken too).
RigaLetta leggi_riga(std::istream& ingresso, std::string& riga) {
    riga.clear();
    bool troppo_lunga = false;
    for (int c = ingresso.get(); c != std::char_traits<char>::eof(); c = ingresso.get()) {
        if (c == '\n') {
            if (!riga.empty() && riga.back() == '\r') {
                riga.pop_back();
            }
            return troppo_lunga ? RigaLetta::troppo_lunga : RigaLetta::intera;
        }
        if (riga.size() < riga_massima) {
            riga.push_back(static_cast<char>(c));
        } else {
            troppo_lunga = true;
        }
    }
    return RigaLetta::fine;
}

// The length a "Content-Length" header gives, if it is one and is a number.
// A number past 64 bits stands as the largest 64-bit one: no input carries
// that many bytes, so either way the rest of the input is the body.
std::optional<uint64_t> lunghezza_di(std::string_view riga) {
    const std::size_t due_punti = riga.find(':');
    if (due_punti == std::string_view::npos || !stesso_nome(riga.substr(0, due_punti), "Content-Length")) {
        return std::nullopt;
    }
    std::string_view valore = riga.substr(due_punti + 1);
    while (!valore.empty() && (valore.front() == ' ' || valore.front() == '\t')) {
        valore.remove_prefix(1);
    }
    while (!valore.empty() && (valore.back() == ' ' || valore.back() == '\t')) {
        valore.remove_suffix(1);
    }
    if (valore.empty() || valore.find_first_not_of("0123456789") != std::string_view::npos) {
        return std::nullopt;
    }
    uint64_t lunghezza = 0;
    const auto [fine, errore] = std::from_chars(valore.data(), valore.data() + valore.size(), lunghezza);
    if (errore == std::errc::result_out_of_range) {
        return std::numeric_limits<uint64_t>::max();
    }
    return lunghezza;
}

// Passes over `quanti` bytes, or up to the end of the input, a piece at a
// time: nothing of them is kept.
void salta(std::istream& ingresso, uint64_t quanti) {
    constexpr uint64_t pezzo = 1024 * 1024;
    while (quanti > 0) {
        const uint64_t ora = std::min(quanti, pezzo);
        ingresso.ignore(static_cast<std::streamsize>(ora));
        const auto saltati = static_cast<uint64_t>(ingresso.gcount());
        if (saltati < ora) {
            return;
        }
        quanti -= saltati;
    }
}

// Whether the arrays and objects of a JSON text nest deeper than
// `massimo`, counted on its bytes before it is parsed; brackets inside
// strings do not count.
bool troppo_annidato(std::string_view testo, std::size_t massimo) {
    std::size_t livello = 0;
    bool in_stringa = false;
    for (std::size_t i = 0; i < testo.size(); ++i) {
        const char c = testo[i];
        if (in_stringa) {
            if (c == '\\') {
                ++i;
            } else if (c == '"') {
                in_stringa = false;
            }
        } else if (c == '"') {
            in_stringa = true;
        } else if (c == '[' || c == '{') {
            if (++livello > massimo) {
                return true;
            }
        } else if ((c == ']' || c == '}') && livello > 0) {
            --livello;
        }
    }
    return false;
}

Arrivo malformato(std::string perche) {
    return {Arrivo::Tipo::malformato, nullptr, std::move(perche)};
}

}  // namespace

Arrivo leggi_messaggio(std::istream& ingresso, std::size_t massimo) {
    std::optional<uint64_t> lunghezza;
    bool riga_rifiutata = false;
    std::string riga;
    bool prima = true;
    // The header: lines up to an empty one. Empty lines before any header
    // line are passed over.
    while (true) {
        const RigaLetta letta = leggi_riga(ingresso, riga);
        if (letta == RigaLetta::fine) {
            return prima ? Arrivo{} : malformato("l'ingresso finisce dentro un'intestazione");
        }
        if (letta == RigaLetta::troppo_lunga) {
            riga_rifiutata = true;
        } else if (riga.empty()) {
            if (prima) {
                continue;
            }
            break;
        } else if (const auto valore = lunghezza_di(riga)) {
            lunghezza = valore;
        } else if (stesso_nome(riga.substr(0, riga.find(':')), "Content-Length")) {
            riga_rifiutata = true;
        }
        prima = false;
    }
    if (!lunghezza) {
        return malformato("un'intestazione senza un Content-Length valido");
    }
    if (riga_rifiutata) {
        // The length is known: the body is passed over, never read as a header.
        salta(ingresso, *lunghezza);
        return malformato("un'intestazione con una riga non valida");
    }
    if (*lunghezza > massimo) {
        salta(ingresso, *lunghezza);
        return {Arrivo::Tipo::troppo_grande, nullptr,
                "un messaggio di " + std::to_string(*lunghezza) + " byte, oltre il limite di " +
                    std::to_string(massimo)};
    }
    std::string corpo(static_cast<std::size_t>(*lunghezza), '\0');
    ingresso.read(corpo.data(), static_cast<std::streamsize>(corpo.size()));
    if (static_cast<std::size_t>(ingresso.gcount()) != corpo.size()) {
        return malformato("l'ingresso finisce dentro un messaggio");
    }
    if (troppo_annidato(corpo, annidamento_massimo)) {
        return malformato("un messaggio annidato oltre " + std::to_string(annidamento_massimo) + " livelli");
    }
    json valore = json::parse(corpo, nullptr, false);
    if (valore.is_discarded()) {
        return malformato("un messaggio che non e' JSON");
    }
    return {Arrivo::Tipo::messaggio, std::move(valore), {}};
}

void scrivi_messaggio(std::ostream& uscita, const json& corpo) {
    const std::string testo = corpo.dump(-1, ' ', false, json::error_handler_t::replace);
    uscita << "Content-Length: " << testo.size() << "\r\n\r\n" << testo;
    uscita.flush();
}

json risposta(const json& id, json risultato) {
    return {{"jsonrpc", "2.0"}, {"id", id}, {"result", std::move(risultato)}};
}

json risposta_errore(const json& id, int32_t codice, std::string messaggio) {
    return {{"jsonrpc", "2.0"},
            {"id", id},
            {"error", {{"code", codice}, {"message", std::move(messaggio)}}}};
}

json notifica(std::string metodo, json parametri) {
    return {{"jsonrpc", "2.0"}, {"method", std::move(metodo)}, {"params", std::move(parametri)}};
}

}  // namespace scenario::autore::lsp
