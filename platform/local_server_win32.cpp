#include <winsock2.h>
#include <ws2tcpip.h>
#include <windows.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <string>

#include "platform/local_server.h"

namespace scenario::platform {

namespace {

std::string parole_del_sistema(int errore) {
    std::array<char, 512> testo{};
    const DWORD lunghezza = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                           nullptr, static_cast<DWORD>(errore), 0, testo.data(),
                                           static_cast<DWORD>(testo.size()), nullptr);
    std::string parole(testo.data(), lunghezza);
    while (!parole.empty() && (parole.back() == '\n' || parole.back() == '\r' || parole.back() == ' ')) {
        parole.pop_back();
    }
    return parole.empty() ? "errore " + std::to_string(errore) : parole;
}

SOCKET presa_di(std::intptr_t presa) { return static_cast<SOCKET>(presa); }

bool pronta(SOCKET presa, std::chrono::milliseconds attesa) {
    fd_set lettura;
    FD_ZERO(&lettura);
    FD_SET(presa, &lettura);
    const auto millisecondi = attesa.count();
    timeval limite{static_cast<long>(millisecondi / 1000), static_cast<long>(millisecondi % 1000 * 1000)};
    return ::select(0, &lettura, nullptr, nullptr, &limite) > 0;
}

// Set by the console's handler, which the system calls on a thread of its
// own, read by the program's loop.
std::atomic<bool> interruzione_chiesta{false};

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

std::string Connessione::ricevi(std::chrono::milliseconds attesa) {
    if (!pronta(presa_di(presa_), attesa)) {
        return {};
    }
    std::array<char, 4096> byte{};
    const int letti = ::recv(presa_di(presa_), byte.data(), static_cast<int>(byte.size()), 0);
    return letti > 0 ? std::string(byte.data(), static_cast<std::size_t>(letti)) : std::string();
}

bool Connessione::invia(std::string_view byte) {
    while (!byte.empty()) {
        const int scritti = ::send(presa_di(presa_), byte.data(),
                                   static_cast<int>(std::min<std::size_t>(byte.size(), 1 << 20)), 0);
        if (scritti <= 0) {
            return false;
        }
        byte.remove_prefix(static_cast<std::size_t>(scritti));
    }
    return true;
}

ServerLocale::ServerLocale(uint16_t porta) : presa_(static_cast<std::intptr_t>(INVALID_SOCKET)) {
    WSADATA dati{};
    if (const int errore = ::WSAStartup(MAKEWORD(2, 2), &dati); errore != 0) {
        throw ErroreRete("impossibile avviare la rete: " + parole_del_sistema(errore));
    }
    const SOCKET presa = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    if (presa == INVALID_SOCKET) {
        const int errore = ::WSAGetLastError();
        ::WSACleanup();
        throw ErroreRete("impossibile aprire una presa: " + parole_del_sistema(errore));
    }
    // On Windows a port shared by another program would be taken over
    // silently: it must be ours alone.
    const BOOL si = TRUE;
    ::setsockopt(presa, SOL_SOCKET, SO_EXCLUSIVEADDRUSE, reinterpret_cast<const char*>(&si), sizeof si);
    sockaddr_in indirizzo{};
    indirizzo.sin_family = AF_INET;
    indirizzo.sin_port = htons(porta);
    indirizzo.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::bind(presa, reinterpret_cast<const sockaddr*>(&indirizzo), sizeof indirizzo) != 0 ||
        ::listen(presa, 16) != 0) {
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
    if (!pronta(presa_di(presa_), attesa)) {
        return std::nullopt;
    }
    const SOCKET connessione = ::accept(presa_di(presa_), nullptr, nullptr);
    if (connessione == INVALID_SOCKET) {
        return std::nullopt;
    }
    // A client that stops reading cannot hold the server for long.
    const DWORD limite = 5000;
    ::setsockopt(connessione, SOL_SOCKET, SO_SNDTIMEO, reinterpret_cast<const char*>(&limite), sizeof limite);
    return Connessione(static_cast<std::intptr_t>(connessione));
}

Interruzione::Interruzione() {
    interruzione_chiesta = false;
    ::SetConsoleCtrlHandler(nota_interruzione, TRUE);
}

Interruzione::~Interruzione() { ::SetConsoleCtrlHandler(nota_interruzione, FALSE); }

bool Interruzione::chiesta() const { return interruzione_chiesta; }

}  // namespace scenario::platform
