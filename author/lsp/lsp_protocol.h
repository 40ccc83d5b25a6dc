#pragma once
// The language server's messages on its two streams: JSON-RPC 2.0 bodies,
// each after a header that gives its length in bytes ("Content-Length: N",
// then an empty line), as the Language Server Protocol frames them.

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <string>

#include <nlohmann/json.hpp>

namespace scenario::autore::lsp {

using json = nlohmann::json;

// The protocol's error codes.
namespace errore_rpc {
inline constexpr int32_t testo_non_json = -32700;       // ParseError
inline constexpr int32_t richiesta_non_valida = -32600; // InvalidRequest
inline constexpr int32_t metodo_sconosciuto = -32601;   // MethodNotFound
inline constexpr int32_t parametri_non_validi = -32602; // InvalidParams
inline constexpr int32_t errore_interno = -32603;       // InternalError
inline constexpr int32_t non_inizializzato = -32002;    // ServerNotInitialized
}  // namespace errore_rpc

// A body larger than this is not read into memory: its bytes are passed
// over and the client is told. Ten times a description of several
// megabytes, which no line of the compiler's longest needs.
inline constexpr std::size_t corpo_massimo = 64 * 1024 * 1024;

// Arrays and objects nested deeper than this are refused before the body is
// parsed: copying and writing a value go down one call a level, and a few
// hundred thousand levels would exhaust the stack. The protocol's deepest
// messages (a client's capabilities) take about ten.
inline constexpr std::size_t annidamento_massimo = 64;

// What the input gave next.
struct Arrivo {
    enum class Tipo {
        messaggio,     // `corpo` holds it
        malformato,    // a header or a body that cannot be read; `perche` says why
        troppo_grande, // a body above the limit, passed over
        fine,          // the input ended
    };
    Tipo tipo = Tipo::fine;
    json corpo;
    std::string perche;
};

// Reads the next message. A header without a usable length is malformed,
// and reading goes on at the next header; a header with a length but a line
// that cannot be read is malformed too, and its body passed over. A body
// that is not JSON, or nests too deep, is malformed. A length is read as an
// unsigned 64-bit number; one above `massimo` has its bytes passed over, to
// the end of the input when it has fewer.
Arrivo leggi_messaggio(std::istream& ingresso, std::size_t massimo = corpo_massimo);

// Writes one message with its header and flushes it. Text that is not UTF-8
// is replaced rather than refused, so that no message is ever lost.
void scrivi_messaggio(std::ostream& uscita, const json& corpo);

// The bodies of a response, of an error response and of a notification.
json risposta(const json& id, json risultato);
json risposta_errore(const json& id, int32_t codice, std::string messaggio);
json notifica(std::string metodo, json parametri);

}  // namespace scenario::autore::lsp
