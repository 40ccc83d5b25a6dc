#include "author/engine/readable_text.h"

namespace scenario::autore {

namespace {

// One byte of the single-byte set, as Latin-1, in UTF-8; the codes 0x7F to
// 0x9F, control characters in Latin-1, as '?'.
void aggiungi_latino(std::string& testo, unsigned char codice) {
    if (codice >= 0x7F && codice < 0xA0) {
        testo += '?';
    } else if (codice < 0x80) {
        testo += static_cast<char>(codice);
    } else {
        testo += static_cast<char>(0xC0 | codice >> 6);
        testo += static_cast<char>(0x80 | (codice & 0x3F));
    }
}

}  // namespace

std::string nome_leggibile(std::string_view nome) {
    std::string testo;
    for (const char c : nome) {
        const auto codice = static_cast<unsigned char>(c);
        aggiungi_latino(testo, codice < 0x20 ? static_cast<unsigned char>('?') : codice);
    }
    return testo;
}

std::string testo_leggibile(std::string_view byte) {
    std::string testo;
    for (const char c : byte) {
        aggiungi_latino(testo, static_cast<unsigned char>(c));
    }
    return testo;
}

}  // namespace scenario::autore
