#include <winsock2.h>
#include <ws2tcpip.h>
#include <windows.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <string>

#include "platform/local_server.h"
#include "platform/loopback_address.h"

namespace scenario::platform {

namespace {

// FormatMessageA returns 0 when it finds no text, which leaves an empty string and gives "errore
// N" instead.
std::string parole_del_sistema(int errore) {
    std::array<char, 512> testo{};
    const DWORD lunghezza = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                           nullptr, static_cast<DWORD>(errore), 0, testo.data(),
                                           static_cast<DWORD>(testo.size()), nullptr);
    std::string parole(testo.data(), lunghezza);
    // System messages end with a line break, which is trimmed so the text fits inside an error
    // line.
    while (!parole.empty() && (parole.back() == '\n' || parole.back() == '\r' || parole.back() == ' ')) {
        parole.pop_back();
    }
    return parole.empty() ? "errore " + std::to_string(errore) : parole;
}

SOCKET presa_di(std::intptr_t presa) { return static_cast<SOCKET>(presa); }

// Whether `presa` is ready to be read (or written, with `scrittura`) within
// `attesa`, or has failed, which the next call tells.
bool pronta(SOCKET presa, bool scrittura, std::chrono::milliseconds attesa) {
    fd_set pronte;
    FD_ZERO(&pronte);
    FD_SET(presa, &pronte);
    // The same socket goes in the exception set, so a failure also ends the wait and the next call
    // reports it.
    fd_set fallite = pronte;
    // A negative wait is treated as 0, meaning a single look; 1500 ms becomes a timeval of 1 s and
    // 500000 µs.
    const auto millisecondi = std::max<std::chrono::milliseconds::rep>(attesa.count(), 0);
    timeval limite{static_cast<long>(millisecondi / 1000), static_cast<long>(millisecondi % 1000 * 1000)};
    // Winsock ignores the first argument; a result of 0 is a timeout and SOCKET_ERROR is below 0,
    // so both give false.
    return ::select(0, scrittura ? nullptr : &pronte, scrittura ? &pronte : nullptr, &fallite, &limite) > 0;
}

// Whether a call failed only for want of bytes or room.
bool da_riprovare() { return ::WSAGetLastError() == WSAEWOULDBLOCK; }

// A socket whose calls return at once: the waits are select's alone.
void senza_blocchi(SOCKET presa) {
    u_long si = 1;
    // Winsock declares the command a long and defines it past a long's
    // range: the bits are what it reads.
    ::ioctlsocket(presa, static_cast<long>(FIONBIO), &si);
}

// Set by the console's handler, which the system calls on a thread of its
// own, read by the program's loop.
std::atomic<bool> interruzione_chiesta{false};

// TRUE marks the event as handled here; any other event gets FALSE and is passed on to the next
// handler.
BOOL WINAPI nota_interruzione(DWORD evento) {
    if (evento == CTRL_C_EVENT || evento == CTRL_BREAK_EVENT || evento == CTRL_CLOSE_EVENT) {
        interruzione_chiesta = true;
        return TRUE;
    }
    return FALSE;
}

}  // namespace

Connessione::Connessione(Connessione&& altra) noexcept : presa_(altra.presa_) {
    altra.presa_ = static_cast<std::intptr_t>(INVALID_SOCKET);
}

Connessione::~Connessione() {
    if (presa_di(presa_) != INVALID_SOCKET) {
        ::closesocket(presa_di(presa_));
    }
}

// A timeout gives an empty string rather than nullopt; recv returning 0 means the peer has closed,
// which gives nullopt.
std::optional<std::string> Connessione::ricevi(std::chrono::milliseconds attesa) {
    if (!pronta(presa_di(presa_), false, attesa)) {
        return std::string();
    }
    std::array<char, 4096> byte{};
    const int letti = ::recv(presa_di(presa_), byte.data(), static_cast<int>(byte.size()), 0);
    if (letti > 0) {
        return std::string(byte.data(), static_cast<std::size_t>(letti));
    }
    if (letti < 0 && da_riprovare()) {
        return std::string();
    }
    return std::nullopt;
}

std::optional<std::size_t> Connessione::invia(std::string_view byte, std::chrono::milliseconds attesa) {
    if (!pronta(presa_di(presa_), true, attesa)) {
        return 0;
    }
    // The length is capped at 1 MiB so that it fits in an int; the returned count may be short,
    // and the caller sends the rest.
    const int scritti = ::send(presa_di(presa_), byte.data(),
                               static_cast<int>(std::min<std::size_t>(byte.size(), 1 << 20)), 0);
    if (scritti >= 0) {
        return static_cast<std::size_t>(scritti);
    }
    if (da_riprovare()) {
        return 0;
    }
    return std::nullopt;
}

// presa_ receives the socket only at the end, and a throw skips the destructor, so every failure
// path cleans up by hand.
ServerLocale::ServerLocale(uint16_t porta) : presa_(static_cast<std::intptr_t>(INVALID_SOCKET)) {
    WSADATA dati{};
    // WSAStartup returns its error code directly instead of setting WSAGetLastError.
    if (const int errore = ::WSAStartup(MAKEWORD(2, 2), &dati); errore != 0) {
        throw ErroreRete("impossibile avviare la rete: " + parole_del_sistema(errore));
    }
    const SOCKET presa = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    if (presa == INVALID_SOCKET) {
        // The error is read before WSACleanup, which could overwrite it.
        const int errore = ::WSAGetLastError();
        ::WSACleanup();
        throw ErroreRete("impossibile aprire una presa: " + parole_del_sistema(errore));
    }
    // On Windows a port shared by another program would be taken over
    // silently: it must be ours alone.
    const BOOL si = TRUE;
    ::setsockopt(presa, SOL_SOCKET, SO_EXCLUSIVEADDRUSE, reinterpret_cast<const char*>(&si), sizeof si);
    // With porta 0 the system picks a free port, and getsockname reads it back into porta_.
    sockaddr_in indirizzo = indirizzo_locale(porta);
    if (::bind(presa, reinterpret_cast<const sockaddr*>(&indirizzo), sizeof indirizzo) != 0 ||
        ::listen(presa, SOMAXCONN) != 0) {
        const int errore = ::WSAGetLastError();
        ::closesocket(presa);
        ::WSACleanup();
        throw ErroreRete("impossibile ascoltare su 127.0.0.1:" + std::to_string(porta) + ": " +
                         parole_del_sistema(errore));
    }
    int lunghezza = sizeof indirizzo;
    ::getsockname(presa, reinterpret_cast<sockaddr*>(&indirizzo), &lunghezza);
    porta_ = ntohs(indirizzo.sin_port);
    presa_ = static_cast<std::intptr_t>(presa);
}

ServerLocale::~ServerLocale() {
    ::closesocket(presa_di(presa_));
    ::WSACleanup();
}

std::optional<Connessione> ServerLocale::accetta(std::chrono::milliseconds attesa) {
    if (!pronta(presa_di(presa_), false, attesa)) {
        return std::nullopt;
    }
    const SOCKET connessione = ::accept(presa_di(presa_), nullptr, nullptr);
    if (connessione == INVALID_SOCKET) {
        return std::nullopt;
    }
    senza_blocchi(connessione);
    return Connessione(static_cast<std::intptr_t>(connessione));
}

Connessione connetti_locale(uint16_t porta) {
    const SOCKET presa = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    if (presa == INVALID_SOCKET) {
        throw ErroreRete("impossibile aprire una presa: " + parole_del_sistema(::WSAGetLastError()));
    }
    // From here on the Connessione owns the socket, so the throw below closes it through the
    // destructor.
    Connessione connessione(static_cast<std::intptr_t>(presa));
    const sockaddr_in indirizzo = indirizzo_locale(porta);
    if (::connect(presa, reinterpret_cast<const sockaddr*>(&indirizzo), sizeof indirizzo) != 0) {
        throw ErroreRete("impossibile collegarsi a 127.0.0.1:" + std::to_string(porta) + ": " +
                         parole_del_sistema(::WSAGetLastError()));
    }
    // Non-blocking mode is set only after connect, so connect itself waits until the connection is
    // made or refused.
    senza_blocchi(presa);
    return connessione;
}

Interruzione::Interruzione() {
    // Clearing the flag keeps a request seen by an earlier Interruzione from counting for this
    // one.
    interruzione_chiesta = false;
    ::SetConsoleCtrlHandler(nota_interruzione, TRUE);
}

// Removing the handler brings back the console's default behaviour for Ctrl+C and closing.
Interruzione::~Interruzione() { ::SetConsoleCtrlHandler(nota_interruzione, FALSE); }

bool Interruzione::chiesta() const { return interruzione_chiesta; }

}  // namespace scenario::platform
