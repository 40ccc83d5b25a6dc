#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <system_error>

#include "platform/local_server.h"

namespace scenario::platform {

namespace {

std::string parole_del_sistema(int errore) { return std::generic_category().message(errore); }

int descrittore(std::intptr_t presa) { return static_cast<int>(presa); }

// Whether `fd` has something to read within `attesa`; false also when a
// signal broke the wait.
bool pronta(int fd, std::chrono::milliseconds attesa) {
    pollfd attesa_di{fd, POLLIN, 0};
    return ::poll(&attesa_di, 1, static_cast<int>(attesa.count())) > 0;
}

// Set by the handler, read by the program's loop: the one state a signal may
// change.
volatile std::sig_atomic_t interruzione_chiesta = 0;

extern "C" void nota_interruzione(int) { interruzione_chiesta = 1; }

}  // namespace

Connessione::Connessione(Connessione&& altra) noexcept : presa_(altra.presa_) { altra.presa_ = -1; }

Connessione::~Connessione() {
    if (presa_ >= 0) {
        ::close(descrittore(presa_));
    }
}

std::string Connessione::ricevi(std::chrono::milliseconds attesa) {
    if (!pronta(descrittore(presa_), attesa)) {
        return {};
    }
    std::array<char, 4096> byte{};
    const ssize_t letti = ::recv(descrittore(presa_), byte.data(), byte.size(), 0);
    return letti > 0 ? std::string(byte.data(), static_cast<std::size_t>(letti)) : std::string();
}

bool Connessione::invia(std::string_view byte) {
    while (!byte.empty()) {
        // A reader that has gone gives an error here, not a signal that
        // would end the program.
        const ssize_t scritti = ::send(descrittore(presa_), byte.data(), byte.size(), MSG_NOSIGNAL);
        if (scritti < 0 && errno == EINTR) {
            continue;
        }
        if (scritti <= 0) {
            return false;
        }
        byte.remove_prefix(static_cast<std::size_t>(scritti));
    }
    return true;
}

ServerLocale::ServerLocale(uint16_t porta) : presa_(::socket(AF_INET, SOCK_STREAM, 0)) {
    if (presa_ < 0) {
        throw ErroreRete("impossibile aprire una presa: " + parole_del_sistema(errno));
    }
    const int fd = descrittore(presa_);
    // A port given again soon after the last run is free once nothing
    // listens on it, whatever connections of that run still linger.
    const int si = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &si, sizeof si);
    sockaddr_in indirizzo{};
    indirizzo.sin_family = AF_INET;
    indirizzo.sin_port = htons(porta);
    indirizzo.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&indirizzo), sizeof indirizzo) != 0 ||
        ::listen(fd, 16) != 0) {
        const int errore = errno;
        ::close(fd);
        throw ErroreRete("impossibile ascoltare su 127.0.0.1:" + std::to_string(porta) + ": " +
                         parole_del_sistema(errore));
    }
    socklen_t lunghezza = sizeof indirizzo;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&indirizzo), &lunghezza);
    porta_ = ntohs(indirizzo.sin_port);
}

ServerLocale::~ServerLocale() { ::close(descrittore(presa_)); }

std::optional<Connessione> ServerLocale::accetta(std::chrono::milliseconds attesa) {
    if (!pronta(descrittore(presa_), attesa)) {
        return std::nullopt;
    }
    const int connessione = ::accept(descrittore(presa_), nullptr, nullptr);
    if (connessione < 0) {
        return std::nullopt;
    }
    // A client that stops reading cannot hold the server for long.
    const timeval limite{5, 0};
    ::setsockopt(connessione, SOL_SOCKET, SO_SNDTIMEO, &limite, sizeof limite);
    return Connessione(connessione);
}

Interruzione::Interruzione() {
    interruzione_chiesta = 0;
    struct sigaction azione {};
    azione.sa_handler = nota_interruzione;
    sigemptyset(&azione.sa_mask);
    // No SA_RESTART: a wait that the signal breaks returns at once.
    ::sigaction(SIGINT, &azione, nullptr);
    ::sigaction(SIGTERM, &azione, nullptr);
}

Interruzione::~Interruzione() {
    std::signal(SIGINT, SIG_DFL);
    std::signal(SIGTERM, SIG_DFL);
}

bool Interruzione::chiesta() const { return interruzione_chiesta != 0; }

}  // namespace scenario::platform
