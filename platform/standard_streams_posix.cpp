#include "platform/standard_streams.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

namespace scenario::platform {

namespace {

constexpr std::size_t dimensione_buffer = 64 * 1024;

}  // namespace

// POSIX streams carry bytes unchanged.
void flussi_standard_binari() {}

IngressoStandard::IngressoStandard() : buffer_(dimensione_buffer) {
    setg(buffer_.data(), buffer_.data(), buffer_.data());
}

IngressoStandard::int_type IngressoStandard::underflow() {
    ssize_t letti = 0;
    do {
        letti = ::read(STDIN_FILENO, buffer_.data(), buffer_.size());
    } while (letti < 0 && errno == EINTR);
    if (letti <= 0) {
        return traits_type::eof();
    }
    setg(buffer_.data(), buffer_.data(), buffer_.data() + letti);
    return traits_type::to_int_type(buffer_.front());
}

std::streamsize IngressoStandard::showmanyc() {
    // The end of the input counts as ready too: reading it does not block.
    pollfd ingresso{STDIN_FILENO, POLLIN, 0};
    return ::poll(&ingresso, 1, 0) > 0 ? 1 : 0;
}

}  // namespace scenario::platform
