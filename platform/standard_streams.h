#pragma once
// Standard input and output carrying bytes as they are: a protocol that
// counts the bytes of its messages must not see line ends changed on the way.

#include <streambuf>
#include <vector>

namespace scenario::platform {

// Puts standard input and output in binary mode where the system has
// another one (Windows); does nothing elsewhere.
void flussi_standard_binari();

// Standard input, read straight from the system, that tells without
// blocking whether bytes are waiting: in_avail() is above zero when its
// buffer holds some or the system has some ready. (The standard library's
// own buffer of std::cin always says zero, so a reader could not tell a
// message already sent from one still to come.)
class IngressoStandard final : public std::streambuf {
public:
    IngressoStandard();

protected:
    int_type underflow() override;
    std::streamsize showmanyc() override;

private:
    std::vector<char> buffer_;
};

}  // namespace scenario::platform
