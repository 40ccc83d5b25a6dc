#pragma once
// Programs of the build started as processes, as users start them, by the
// tests that run them several at once or kill them part-way. POSIX only.

#ifndef _WIN32

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstddef>
#include <string>
#include <vector>

namespace scenario::test {

// Starts `argomenti[0]` with the arguments after it, its standard output and
// error thrown away, its standard input the file `ingresso` when one is
// named; the process id.
inline pid_t avvia_processo(std::vector<std::string> argomenti, const std::string& ingresso = {}) {
    std::vector<char*> argv;
    for (std::string& argomento : argomenti) {
        argv.push_back(argomento.data());
    }
    argv.push_back(nullptr);
    const pid_t figlio = ::fork();
    if (figlio == 0) {
        const int nulla = ::open("/dev/null", O_WRONLY);
        ::dup2(nulla, STDOUT_FILENO);
        ::dup2(nulla, STDERR_FILENO);
        if (!ingresso.empty()) {
            ::dup2(::open(ingresso.c_str(), O_RDONLY), STDIN_FILENO);
        }
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    return figlio;
}

// How a process ended: its exit status, -1 when it did not exit, and the
// most memory it held at once, in bytes.
struct FineProcesso {
    int stato = -1;
    std::size_t picco_byte = 0;
};

// Waits for the process to end.
inline FineProcesso attendi(pid_t processo) {
    int stato = 0;
    struct rusage uso {};
    ::wait4(processo, &stato, 0, &uso);
    return {WIFEXITED(stato) ? WEXITSTATUS(stato) : -1,
            static_cast<std::size_t>(uso.ru_maxrss) * 1024};  // given in KiB
}

// Waits for the process; its exit status, or -1 when it did not exit.
inline int stato_di(pid_t processo) {
    return attendi(processo).stato;
}

}  // namespace scenario::test

#endif  // _WIN32
