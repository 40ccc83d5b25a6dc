#pragma once
// The one address the viewer's server and its clients use, 127.0.0.1, built
// alike for POSIX and Winsock sockets.

#ifdef _WIN32
#include <winsock2.h>
#else
#include <arpa/inet.h>
#include <netinet/in.h>
#endif

#include <cstdint>

namespace scenario::platform {

// 127.0.0.1 at `porta`.
inline sockaddr_in indirizzo_locale(uint16_t porta) {
    sockaddr_in indirizzo{};
    indirizzo.sin_family = AF_INET;
    indirizzo.sin_port = htons(porta);
    indirizzo.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return indirizzo;
}

}  // namespace scenario::platform
