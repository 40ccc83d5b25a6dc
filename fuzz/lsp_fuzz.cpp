// Fuzz target: the language server's message loop, from the bytes of its
// input to the messages it writes.
//
// Input layout: the first byte's lowest bit chooses what the rest is. With
// "0" it is the server's input as it stands, headers and all. With "1" it
// is message bodies separated by NUL bytes (which no JSON text holds
// outside a string, and inside one only escaped), each framed with its own
// length and served after "initialize" and "initialized": the fuzzer then
// spends its time on the JSON and on every method's parameters rather than
// on the framing.
//
// The loop must end with status 0 or 1 and let no exception out, and all
// it writes must read back as whole JSON-RPC 2.0 messages: notifications
// with a method, responses with an id and either a result or an error.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <sstream>
#include <string>
#include <string_view>

#include "author/lsp/lsp_protocol.h"
#include "author/lsp/lsp_server.h"
#include "fuzz/invariant.h"

namespace scenario::fuzz {
namespace {

using autore::lsp::json;
namespace lsp = autore::lsp;

std::string incorniciato(std::string_view corpo) {
    return "Content-Length: " + std::to_string(corpo.size()) + "\r\n\r\n" + std::string(corpo);
}

// The bodies between NUL bytes, framed, after the opening of a session.
std::string sessione(std::string_view corpi) {
    std::string ingresso =
        incorniciato(R"({"jsonrpc":"2.0","id":0,"method":"initialize","params":{"capabilities":{}}})") +
        incorniciato(R"({"jsonrpc":"2.0","method":"initialized","params":{}})");
    while (!corpi.empty()) {
        const std::size_t fine = std::min(corpi.find('\0'), corpi.size());
        ingresso += incorniciato(corpi.substr(0, fine));
        corpi.remove_prefix(std::min(fine + 1, corpi.size()));
    }
    return ingresso;
}

void verifica_uscita(const std::string& uscita) {
    std::istringstream scritte(uscita);
    for (lsp::Arrivo arrivo = lsp::leggi_messaggio(scritte); arrivo.tipo != lsp::Arrivo::Tipo::fine;
         arrivo = lsp::leggi_messaggio(scritte)) {
        verifica(arrivo.tipo == lsp::Arrivo::Tipo::messaggio, "the server wrote a message that does not read back: " +
                                                                  arrivo.perche);
        const json& messaggio = arrivo.corpo;
        verifica(messaggio.is_object() && messaggio.value("jsonrpc", "") == "2.0", "a message is not JSON-RPC 2.0");
        if (messaggio.contains("method")) {
            verifica(messaggio["method"].is_string() && !messaggio.contains("id"), "a notification is malformed");
        } else {
            verifica(messaggio.contains("id") && messaggio.contains("result") != messaggio.contains("error"),
                     "a response has no id, or not one of result and error");
        }
    }
}

}  // namespace

void prova(uint8_t scelta, std::string_view resto) {
    std::istringstream ingresso((scelta & 1u) != 0 ? sessione(resto) : std::string(resto));
    std::ostringstream uscita;
    int stato = -1;
    try {
        stato = lsp::servi(ingresso, uscita);
    } catch (const std::exception& fuga) {
        violato(std::string("exception escaped the server: ") + fuga.what());
    }
    verifica(stato == 0 || stato == 1, "the server ended with a status other than 0 or 1");
    verifica_uscita(uscita.str());
}

}  // namespace scenario::fuzz
