#pragma once
// The tool's exit status, which every command returns and scripts test.

namespace scenario::autore::stato {

inline constexpr int pulito = 0;   // no code recorded
inline constexpr int errori = 1;   // a description or layout error; files written all the same
inline constexpr int fallito = 2;  // a fatal error, an unreadable input file or a usage error

}  // namespace scenario::autore::stato
