/*
 * Converts between the editor's view of a description and the bytes the server holds. UTF-8 text
 * from the client is folded into Latin-1 bytes, one byte for each UTF-16 unit the editor counts,
 * and is then split into lines, and an editor position (line and unit) is mapped to a byte offset
 * in it. A file URI becomes a local path, or is refused with a reason: another host, a query or
 * fragment, a bad escape, a NUL, bytes that are not UTF-8, or a ".." name. The private helpers
 * decode UTF-8 sequences and hexadecimal digits and check UTF-8, and no state is kept between
 * calls.
 */
#include "author/lsp/lsp_text.h"

#include <algorithm>

namespace scenario::autore::lsp {

namespace {

// The number of a UTF-8 sequence starting at `i` and its length; the text
// is valid UTF-8 (the JSON reader refuses anything else).
std::pair<uint32_t, std::size_t> carattere_utf8(std::string_view testo, std::size_t i) {
    const auto byte = [&](std::size_t k) { return static_cast<uint8_t>(testo[k]); };
    const uint8_t primo = byte(i);
    std::size_t lunghezza = 1;
    uint32_t valore = primo;
    // The lead byte picks the length and keeps its payload bits: for 0xC3 0xA9 it leaves 0x03,
    // then (0x03 << 6) | 0x29 = 0xE9, that is 'é'. A lead byte below 0xC0 stays a one-byte
    // character with its own value.
    if (primo >= 0xF0) {
        lunghezza = 4;
        valore = primo & 0x07u;
    } else if (primo >= 0xE0) {
        lunghezza = 3;
        valore = primo & 0x0Fu;
    } else if (primo >= 0xC0) {
        lunghezza = 2;
        valore = primo & 0x1Fu;
    }
    // Clamped so that a sequence cut short at the end of the text reads only the bytes that are
    // there.
    lunghezza = std::min(lunghezza, testo.size() - i);
    for (std::size_t k = 1; k < lunghezza; ++k) {
        valore = (valore << 6) | (byte(i + k) & 0x3Fu);
    }
    return {valore, lunghezza};
}

// The value of one hexadecimal digit of either case, or -1 for any other character, which callers
// take as a malformed escape.
int cifra_esadecimale(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// Whether the bytes are UTF-8 as the standard defines it: no overlong form,
// no surrogate, nothing above U+10FFFF.
bool utf8_valido(std::string_view testo) {
    for (std::size_t i = 0; i < testo.size();) {
        const auto primo = static_cast<uint8_t>(testo[i]);
        // No sequence can start with 0x80–0xC1, which are continuation bytes or overlong two-byte
        // leads, or with 0xF5 and above, which would be beyond U+10FFFF. Both give length 0 and
        // are refused, as is a sequence that runs past the end.
        const std::size_t lunghezza = primo < 0x80 ? 1 : primo < 0xC2 ? 0 : primo < 0xE0 ? 2 : primo < 0xF0 ? 3 : primo < 0xF5 ? 4 : 0;
        if (lunghezza == 0 || i + lunghezza > testo.size()) {
            return false;
        }
        // A one-byte character gets 0x80 here so that it passes the range check below without a
        // special case.
        const auto secondo = lunghezza > 1 ? static_cast<uint8_t>(testo[i + 1]) : uint8_t{0x80};
        // The second byte's range where the first leaves it narrower.
        const uint8_t basso = primo == 0xE0 ? 0xA0 : primo == 0xF0 ? 0x90 : 0x80;
        // 0xE0 needs A0–BF, and 0xF0 needs 90–BF, or the form is overlong. 0xED needs 80–9F, or
        // the character is a surrogate D800–DFFF. 0xF4 needs 80–8F, or the character is above
        // U+10FFFF.
        const uint8_t alto = primo == 0xED ? 0x9F : primo == 0xF4 ? 0x8F : 0xBF;
        if (secondo < basso || secondo > alto) {
            return false;
        }
        // Bytes after the second need only be continuation bytes, of the form 10xxxxxx.
        for (std::size_t k = 2; k < lunghezza; ++k) {
            if ((static_cast<uint8_t>(testo[i + k]) & 0xC0) != 0x80) {
                return false;
            }
        }
        i += lunghezza;
    }
    return true;
}

}  // namespace

// For example, 'é' (C3 A9) becomes the byte E9 and '€' (E2 82 AC, U+20AC) becomes one '?'. U+1F600
// (F0 9F 98 80) becomes two, matching the editor's surrogate pair. The result is never longer than
// the input, which is why the input's size is reserved.
std::string in_byte(std::string_view utf8) {
    std::string byte;
    byte.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        const auto [valore, lunghezza] = carattere_utf8(utf8, i);
        if (valore <= 0xFF) {
            byte.push_back(static_cast<char>(valore));
        } else {
            byte.append(valore > 0xFFFF ? 2 : 1, '?');
        }
        i += lunghezza;
    }
    return byte;
}

// For example, "a\r\nb\n" gives {0,1}, {3,1} and a last empty {5,0}, with CR LF counted as one
// end. A line always follows the last end, so empty text gives the single line {0,0}.
std::vector<Riga> righe_di(std::string_view testo) {
    std::vector<Riga> righe;
    std::size_t inizio = 0;
    for (std::size_t i = 0; i < testo.size(); ++i) {
        if (testo[i] == '\r' || testo[i] == '\n') {
            righe.push_back({inizio, i - inizio});
            if (testo[i] == '\r' && i + 1 < testo.size() && testo[i + 1] == '\n') {
                ++i;
            }
            inizio = i + 1;
        }
    }
    righe.push_back({inizio, testo.size() - inizio});
    return righe;
}

std::size_t scostamento(std::string_view testo, int64_t riga, int64_t carattere) {
    std::size_t i = 0;
    for (int64_t r = 0; r < riga && i < testo.size(); ++r) {
        const std::size_t fine = testo.find_first_of("\r\n", i);
        if (fine == std::string_view::npos) {
            return testo.size();
        }
        i = fine + (testo[fine] == '\r' && fine + 1 < testo.size() && testo[fine + 1] == '\n' ? 2 : 1);
    }
    const std::size_t fine_riga = std::min(testo.find_first_of("\r\n", i), testo.size());
    return std::min(i + static_cast<std::size_t>(std::max<int64_t>(carattere, 0)), fine_riga);
}

// std::equal with four iterators is false when the lengths differ, so a prefix never matches.
bool stesso_nome(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        const auto minuscola = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        return minuscola(x) == minuscola(y);
    });
}

// The checks run in order, and the first one that fails gives the reason returned.
PercorsoDaUri percorso_da_uri(std::string_view uri) {
    const auto rifiutato = [](std::string perche) { return PercorsoDaUri{std::nullopt, std::move(perche)}; };
    const std::size_t due_punti = uri.find(':');
    // The scheme is compared without case, so "FILE:" is accepted.
    if (due_punti == std::string_view::npos || !stesso_nome(uri.substr(0, due_punti), "file")) {
        return rifiutato("non e' l'URI di un file (file:///...)");
    }
    std::string_view resto = uri.substr(due_punti + 1);
    if (resto.find_first_of("?#") != std::string_view::npos) {
        return rifiutato("ha una query o un frammento");
    }
    if (resto.starts_with("//")) {
        const std::size_t barra = std::min(resto.find('/', 2), resto.size());
        const std::string_view macchina = resto.substr(2, barra - 2);
        if (!macchina.empty() && !stesso_nome(macchina, "localhost")) {
            return rifiutato("nomina un'altra macchina");
        }
        resto.remove_prefix(barra);
    }
    if (!resto.starts_with('/')) {
        return rifiutato("non ha un percorso assoluto");
    }
    std::string percorso;
    // Escapes are decoded before the checks below, so an encoded NUL, an encoded ".." ("%2e%2e")
    // or bytes that are not UTF-8 are caught as well.
    for (std::size_t i = 0; i < resto.size(); ++i) {
        if (resto[i] != '%') {
            percorso.push_back(resto[i]);
            continue;
        }
        // Both digits must lie inside the text, so a "%4" at the end is refused.
        if (i + 2 >= resto.size() || cifra_esadecimale(resto[i + 1]) < 0 || cifra_esadecimale(resto[i + 2]) < 0) {
            return rifiutato("ha un '%' senza due cifre esadecimali");
        }
        percorso.push_back(static_cast<char>(cifra_esadecimale(resto[i + 1]) * 16 + cifra_esadecimale(resto[i + 2])));
        i += 2;
    }
    if (percorso.find('\0') != std::string::npos) {
        return rifiutato("ha un carattere NUL");
    }
    if (!utf8_valido(percorso)) {
        return rifiutato("ha byte che non sono UTF-8");
    }
    // Either separator, since on Windows a '\\' is one.
    for (std::size_t inizio = 0; inizio <= percorso.size();) {
        // inizio runs up to the size inclusive, so the last name is checked too: "/a/.." splits
        // into "", "a" and "..". A single '.' passes.
        const std::size_t fine = std::min(percorso.find_first_of("/\\", inizio), percorso.size());
        if (std::string_view(percorso).substr(inizio, fine - inizio) == "..") {
            return rifiutato("ha un \"..\" tra i suoi nomi");
        }
        inizio = fine + 1;
    }
    // "/c:/x" is a Windows drive.
    if (percorso.size() >= 3 && percorso[2] == ':') {
        // percorso always starts with '/', because resto did and a '/' is copied as it is, so only
        // index 2 is tested: "/c:/x" becomes "c:/x".
        percorso.erase(0, 1);
    }
    return {std::move(percorso), {}};
}

// Bytes 0x80 and above are kept, so multi-byte UTF-8 names stay whole. Only C0 controls and DEL
// become '?', one for each byte.
std::string nome_mostrato(std::string_view utf8) {
    std::string nome(utf8);
    std::replace_if(nome.begin(), nome.end(), [](char c) { return static_cast<uint8_t>(c) < 0x20 || c == 0x7F; }, '?');
    return nome;
}

}  // namespace scenario::autore::lsp
