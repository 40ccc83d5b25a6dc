/*
 * Windows side of the standard streams: the C runtime's stdin and stdout are switched to binary
 * mode, and input is read with ReadFile into a 64 KiB buffer. showmanyc decides from the handle's
 * kind whether a read would block.
 */
#include "platform/standard_streams.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>

namespace scenario::platform {

namespace {

constexpr DWORD dimensione_buffer = 64 * 1024;

}  // namespace

void flussi_standard_binari() {
    _setmode(_fileno(stdin), _O_BINARY);
    _setmode(_fileno(stdout), _O_BINARY);
}

IngressoStandard::IngressoStandard() : buffer_(dimensione_buffer) {
    setg(buffer_.data(), buffer_.data(), buffer_.data());
}

IngressoStandard::int_type IngressoStandard::underflow() {
    DWORD letti = 0;
    // A failed read and a read of zero bytes both count as the end of input.
    if (!ReadFile(GetStdHandle(STD_INPUT_HANDLE), buffer_.data(), dimensione_buffer, &letti, nullptr) ||
        letti == 0) {
        return traits_type::eof();
    }
    setg(buffer_.data(), buffer_.data(), buffer_.data() + letti);
    return traits_type::to_int_type(buffer_.front());
}

std::streamsize IngressoStandard::showmanyc() {
    const HANDLE ingresso = GetStdHandle(STD_INPUT_HANDLE);
    switch (GetFileType(ingresso)) {
        // A disk file never blocks, so it always counts as ready.
        case FILE_TYPE_DISK:
            return 1;
        case FILE_TYPE_PIPE: {
            // A pipe whose writer has gone fails: its end is ready too.
            DWORD disponibili = 0;
            return !PeekNamedPipe(ingresso, nullptr, 0, nullptr, &disponibili, nullptr) || disponibili > 0 ? 1 : 0;
        }
        // Consoles and any other kind always report nothing waiting.
        default:
            return 0;
    }
}

}  // namespace scenario::platform
