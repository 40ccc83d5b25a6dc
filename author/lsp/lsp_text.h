#pragma once
// The text of a description as the language server holds it: the editor's
// Unicode turned into the single-byte bytes the compiler reads, its lines,
// and the editor's positions (line and UTF-16 unit) in it.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace scenario::autore::lsp {

// The descriptions' character set is the system's single-byte one; each
// character U+0000 to U+00FF becomes its byte (Latin-1), any other a '?'
// (two for a character outside the Basic Multilingual Plane, which an editor
// counts as two units), so that every byte stands where the editor counts
// one. Back the other way is nome_leggibile (author/engine/readable_text.h).
std::string in_byte(std::string_view utf8);

// A line of the text: where it starts and how long it is, without its end
// (CR LF, LF or a lone CR, as the field reader takes them).
struct Riga {
    std::size_t inizio = 0;
    std::size_t lunghezza = 0;
};
std::vector<Riga> righe_di(std::string_view testo);

// The byte at line `riga`, unit `carattere` of the editor (both from 0),
// kept within the text and the line.
std::size_t scostamento(std::string_view testo, int64_t riga, int64_t carattere);

// Whether two names are the same, ASCII letter case aside (a header's, a
// URI's scheme or machine).
bool stesso_nome(std::string_view a, std::string_view b);

// The path a "file:" URI names on this machine ("file:///x" or
// "file://localhost/x"), its escapes decoded as UTF-8, with '/' between its
// names ("file:///c%3A/x" gives "c:/x" on every system); or, when the URI is
// refused, why. Refused, so that nothing it names is ever read: another
// scheme or machine, a query or fragment, a '%' without two hexadecimal
// digits, a NUL, a ".." among its names, bytes that are not UTF-8.
struct PercorsoDaUri {
    std::optional<std::string> percorso;  // UTF-8
    std::string perche;
};
PercorsoDaUri percorso_da_uri(std::string_view uri);

// A file name in UTF-8 as messages show it: control characters become '?'.
std::string nome_mostrato(std::string_view utf8);

}  // namespace scenario::autore::lsp
