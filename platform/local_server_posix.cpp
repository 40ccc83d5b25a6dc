#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <limits>
#include <system_error>

#include "platform/local_server.h"
#include "platform/loopback_address.h"

namespace scenario::platform {

namespace {

std::string parole_del_sistema(int errore) { return std::generic_category().message(errore); }

int descrittore(std::intptr_t presa) { return static_cast<int>(presa); }

// Whether `fd` is ready for `evento` (POLLIN, POLLOUT) within `attesa`, or
// has failed, which the next call tells; false also when a signal broke the
// wait.
bool pronta(int fd, short evento, std::chrono::milliseconds attesa) {
    const auto millisecondi = std::clamp<std::chrono::milliseconds::rep>(
        attesa.count(), 0, std::numeric_limits<int>::max());
    pollfd attesa_di{fd, evento, 0};
    return ::poll(&attesa_di, 1, static_cast<int>(millisecondi)) > 0;
}

// Whether a call failed only for want of bytes or room, or for a signal.
// EWOULDBLOCK is EAGAIN on some systems and a number of its own on others.
bool da_riprovare(int errore) {
    switch (errore) {
        case EAGAIN:
        case EINTR: return true;
        default: return errore == EWOULDBLOCK;
    }
}

// A socket whose calls return at once: the waits are the poll's alone.
void senza_blocchi(int fd) { ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK); }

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

std::optional<std::string> Connessione::ricevi(std::chrono::milliseconds attesa) {
    if (!pronta(descrittore(presa_), POLLIN, attesa)) {
        return std::string();
    }
    std::array<char, 4096> byte{};
    const ssize_t letti = ::recv(descrittore(presa_), byte.data(), byte.size(), 0);
    if (letti > 0) {
        return std::string(byte.data(), static_cast<std::size_t>(letti));
    }
    if (letti < 0 && da_riprovare(errno)) {
        return std::string();
    }
    return std::nullopt;
}

std::optional<std::size_t> Connessione::invia(std::string_view byte, std::chrono::milliseconds attesa) {
    if (!pronta(descrittore(presa_), POLLOUT, attesa)) {
        return 0;
    }
    // A reader that has gone gives an error here, not a signal that would
    // end the program.
    const ssize_t scritti = ::send(descrittore(presa_), byte.data(), byte.size(), MSG_NOSIGNAL);
    if (scritti >= 0) {
        return static_cast<std::size_t>(scritti);
    }
    if (da_riprovare(errno)) {
        return 0;
    }
    return std::nullopt;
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
    sockaddr_in indirizzo = indirizzo_locale(porta);
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&indirizzo), sizeof indirizzo) != 0 ||
        ::listen(fd, SOMAXCONN) != 0) {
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
    if (!pronta(descrittore(presa_), POLLIN, attesa)) {
        return std::nullopt;
    }
    const int connessione = ::accept(descrittore(presa_), nullptr, nullptr);
    if (connessione < 0) {
        return std::nullopt;
    }
    senza_blocchi(connessione);
    return Connessione(connessione);
}

Connessione connetti_locale(uint16_t porta) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) {
        throw ErroreRete("impossibile aprire una presa: " + parole_del_sistema(errno));
    }
    Connessione connessione(fd);
    const sockaddr_in indirizzo = indirizzo_locale(porta);
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&indirizzo), sizeof indirizzo) != 0) {
        throw ErroreRete("impossibile collegarsi a 127.0.0.1:" + std::to_string(porta) + ": " +
                         parole_del_sistema(errno));
    }
    senza_blocchi(fd);
    return connessione;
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
