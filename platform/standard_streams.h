#pragma once
// Standard input and output carrying bytes as they are: a protocol that
// counts the bytes of its messages must not see line ends changed on the way.

namespace scenario::platform {

// Puts standard input and output in binary mode where the system has
// another one (Windows); does nothing elsewhere.
void flussi_standard_binari();

}  // namespace scenario::platform
