/*
 * Turns the editor's UTF-8 into single-byte text with one byte for each UTF-16 unit, splits that
 * text into lines, maps line-and-unit positions to byte offsets, and turns a file URI into a path.
 * The URI step never fails: it returns a URI of another scheme unchanged, drops any host, and
 * copies an escape that is not valid as it stands.
 */
#include "author/lsp_text.h"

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
    // A sequence cut short at the end of the text reads only the bytes that are present.
    lunghezza = std::min(lunghezza, testo.size() - i);
    for (std::size_t k = 1; k < lunghezza; ++k) {
        valore = (valore << 6) | (byte(i + k) & 0x3Fu);
    }
    return {valore, lunghezza};
}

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

}  // namespace

std::string in_byte(std::string_view utf8) {
    std::string byte;
    byte.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        const auto [valore, lunghezza] = carattere_utf8(utf8, i);
        // One '?' for U+0100 to U+FFFF and two above that, matching the units the editor counts.
        if (valore <= 0xFF) {
            byte.push_back(static_cast<char>(valore));
        } else {
            byte.append(valore > 0xFFFF ? 2 : 1, '?');
        }
        i += lunghezza;
    }
    return byte;
}

std::vector<Riga> righe_di(std::string_view testo) {
    std::vector<Riga> righe;
    std::size_t inizio = 0;
    // CR LF, LF and a lone CR each end a line, and text that ends in a line end gets an empty last
    // line.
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
    // A line past the last gives the text's size, and within a line the unit is clamped to the
    // line's end.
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

std::string percorso_da_uri(std::string_view uri) {
    constexpr std::string_view schema = "file://";
    if (!uri.starts_with(schema)) {
        return std::string(uri);
    }
    std::string_view resto = uri.substr(schema.size());
    // "file://host/path": only the path matters on this machine.
    resto = resto.substr(std::min(resto.find('/'), resto.size()));
    std::string percorso;
    for (std::size_t i = 0; i < resto.size(); ++i) {
        // A '%' without two hexadecimal digits after it, as in "%4G" or a '%' near the end, is
        // copied as it stands.
        if (resto[i] == '%' && i + 2 < resto.size() && cifra_esadecimale(resto[i + 1]) >= 0 &&
            cifra_esadecimale(resto[i + 2]) >= 0) {
            percorso.push_back(static_cast<char>(cifra_esadecimale(resto[i + 1]) * 16 +
                                                 cifra_esadecimale(resto[i + 2])));
            i += 2;
        } else {
            percorso.push_back(resto[i]);
        }
    }
    // "/c:/x" is a Windows drive.
    if (percorso.size() >= 3 && percorso[0] == '/' && percorso[2] == ':') {
        percorso.erase(0, 1);
    }
    return percorso;
}

}  // namespace scenario::autore::lsp
