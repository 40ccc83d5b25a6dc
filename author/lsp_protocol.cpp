/*
 * Frames JSON-RPC messages on byte streams the way the Language Server Protocol does: a header of
 * lines closed by an empty one, whose Content-Length gives the size of the JSON body that follows.
 * Reading takes one header line at a time through leggi_riga, picks the length out with
 * lunghezza_di, and then reads the body and parses it. End of input, malformed framing and an
 * oversized body each come back as an Arrivo of their own kind instead of an exception. Writing
 * dumps a value and frames it the same way, and three builders make the result, error and
 * notification envelopes.
 */
#include "author/lsp_protocol.h"

#include <charconv>
#include <istream>
#include <optional>
#include <ostream>

namespace scenario::autore::lsp {

namespace {

// No header line of the protocol comes near this; a longer one is not a header.
constexpr std::size_t riga_massima = 1024;

// letta is a complete line. troppo_lunga is a line longer than riga_massima, still read to its
// end. fine means the input ended before a line feed, even partway through a line.
enum class Riga { letta, troppo_lunga, fine };

// One header line without its CR LF (a lone LF is taken too).
Riga leggi_riga(std::istream& ingresso, std::string& riga) {
    riga.clear();
    bool troppo_lunga = false;
    for (int c = ingresso.get(); c != std::char_traits<char>::eof(); c = ingresso.get()) {
        if (c == '\n') {
            if (!riga.empty() && riga.back() == '\r') {
                riga.pop_back();
            }
            return troppo_lunga ? Riga::troppo_lunga : Riga::letta;
        }
        // Past riga_massima bytes the rest of the line is still consumed but dropped, so the
        // stream stays at the start of the next line and the header can be refused as a whole.
        if (riga.size() < riga_massima) {
            riga.push_back(static_cast<char>(c));
        } else {
            troppo_lunga = true;
        }
    }
    // A last line with no LF counts as the end of input, not as a line.
    return Riga::fine;
}

// An ASCII match without case: "content-length" equals "Content-Length".
bool stesso_nome(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto minuscola = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
        if (minuscola(a[i]) != minuscola(b[i])) {
            return false;
        }
    }
    return true;
}

// The length a "Content-Length" header gives, if it is one and is a number.
std::optional<std::size_t> lunghezza_di(std::string_view riga) {
    const std::size_t due_punti = riga.find(':');
    if (due_punti == std::string_view::npos || !stesso_nome(riga.substr(0, due_punti), "Content-Length")) {
        return std::nullopt;
    }
    std::string_view valore = riga.substr(due_punti + 1);
    // Only spaces and tabs around the value are trimmed, so "Content-Length:  42 " gives 42.
    while (!valore.empty() && (valore.front() == ' ' || valore.front() == '\t')) {
        valore.remove_prefix(1);
    }
    while (!valore.empty() && (valore.back() == ' ' || valore.back() == '\t')) {
        valore.remove_suffix(1);
    }
    std::size_t lunghezza = 0;
    // from_chars must consume every character, so "4x", "+5", "-1" and values that overflow size_t
    // are refused.
    const auto [fine, errore] = std::from_chars(valore.data(), valore.data() + valore.size(), lunghezza);
    if (errore != std::errc{} || fine != valore.data() + valore.size() || valore.empty()) {
        return std::nullopt;
    }
    return lunghezza;
}

Arrivo malformato(std::string perche) {
    return {Arrivo::Tipo::malformato, nullptr, std::move(perche)};
}

}  // namespace

Arrivo leggi_messaggio(std::istream& ingresso, std::size_t massimo) {
    std::optional<std::size_t> lunghezza;
    bool riga_rifiutata = false;
    std::string riga;
    bool prima = true;
    // The header: lines up to an empty one. Empty lines before any header
    // line are passed over.
    while (true) {
        const Riga letta = leggi_riga(ingresso, riga);
        if (letta == Riga::fine) {
            // End of input before any header line is a clean end and gives a default Arrivo.
            // Inside a header it is malformed.
            return prima ? Arrivo{} : malformato("l'ingresso finisce dentro un'intestazione");
        }
        if (letta == Riga::troppo_lunga) {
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
    // The refusal comes only after the whole header, up to its empty line, has been read.
    if (riga_rifiutata || !lunghezza) {
        return malformato("un'intestazione senza un Content-Length valido");
    }
    if (*lunghezza > massimo) {
        // The body is skipped unread so that the following message can still be framed, and the
        // refusal carries both sizes.
        ingresso.ignore(static_cast<std::streamsize>(*lunghezza));
        return {Arrivo::Tipo::troppo_grande, nullptr,
                "un messaggio di " + std::to_string(*lunghezza) + " byte, oltre il limite di " +
                    std::to_string(massimo)};
    }
    std::string corpo(*lunghezza, '\0');
    ingresso.read(corpo.data(), static_cast<std::streamsize>(corpo.size()));
    // A gcount below the length means the input ended in the middle of the body.
    if (static_cast<std::size_t>(ingresso.gcount()) != corpo.size()) {
        return malformato("l'ingresso finisce dentro un messaggio");
    }
    // Parsing without exceptions yields a discarded value on bad JSON, which is checked next.
    json valore = json::parse(corpo, nullptr, false);
    if (valore.is_discarded()) {
        return malformato("un messaggio che non e' JSON");
    }
    return {Arrivo::Tipo::messaggio, std::move(valore), {}};
}

void scrivi_messaggio(std::ostream& uscita, const json& corpo) {
    // Strings holding invalid UTF-8 are written with U+FFFD instead of throwing. The length sent
    // is the byte size of this exact text, and the header ends with CR LF CR LF.
    const std::string testo = corpo.dump(-1, ' ', false, json::error_handler_t::replace);
    uscita << "Content-Length: " << testo.size() << "\r\n\r\n" << testo;
    // Flushed after every message so that the client gets it without waiting for more output.
    uscita.flush();
}

// The JSON-RPC 2.0 envelope of a result, echoing the request's id as it came.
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
