#pragma once
// A server for this machine alone: a listening socket on 127.0.0.1, the
// connections it takes, each read and written with a bound on every wait so
// that the caller may serve many at once, and the request to stop that the
// user gives with Ctrl-C. The sockets and the console are the only system
// calls here (POSIX and Winsock).

#include <chrono>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace scenario::platform {

// A socket call that failed, with the system's words.
class ErroreRete : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One connection, never blocking beyond the wait it is given; closed when it
// goes.
class Connessione {
public:
    explicit Connessione(std::intptr_t presa) : presa_(presa) {}
    Connessione(Connessione&& altra) noexcept;
    Connessione& operator=(Connessione&&) = delete;
    Connessione(const Connessione&) = delete;
    Connessione& operator=(const Connessione&) = delete;
    ~Connessione();

    // What has arrived, waiting up to `attesa` for it: empty when nothing
    // came in time, none when the other side has closed or failed.
    std::optional<std::string> ricevi(std::chrono::milliseconds attesa);
    // Sends as much of `byte` as the other side takes within `attesa`: how
    // many bytes went (0 when it read nothing in time), none when it has gone.
    std::optional<std::size_t> invia(std::string_view byte, std::chrono::milliseconds attesa);

private:
    std::intptr_t presa_;
};

class ServerLocale {
public:
    // Listens on 127.0.0.1 at `porta`, or at a free port the system picks
    // when it is 0. ErroreRete when the port is taken or not allowed.
    explicit ServerLocale(uint16_t porta);
    ServerLocale(const ServerLocale&) = delete;
    ServerLocale& operator=(const ServerLocale&) = delete;
    ~ServerLocale();

    uint16_t porta() const { return porta_; }

    // The next connection, waiting up to `attesa` for one; none when none came
    // (or a signal broke the wait).
    std::optional<Connessione> accetta(std::chrono::milliseconds attesa);

private:
    std::intptr_t presa_;
    uint16_t porta_ = 0;
};

// A connection to 127.0.0.1 at `porta`, as a browser opens one: how the
// server is tried from within the process that runs it (on Windows the
// network is started by that server). ErroreRete when nothing listens there.
Connessione connetti_locale(uint16_t porta);

// While one exists, Ctrl-C (and on POSIX a termination signal) does not end
// the program: it is only noted, for the program to end cleanly in its own
// time. The system delivers it outside the program's flow, so the note is
// the one flag of the process that a handler may set.
class Interruzione {
public:
    Interruzione();
    Interruzione(const Interruzione&) = delete;
    Interruzione& operator=(const Interruzione&) = delete;
    ~Interruzione();

    bool chiesta() const;
};

}  // namespace scenario::platform
