#include "author/lsp/lsp_formatting.h"

#include "author/engine/formatting.h"
#include "author/lsp/lsp_text.h"

namespace scenario::autore::lsp {

namespace {

// The bytes back in the editor's Unicode: each byte is the character of its
// code (Latin-1), the inverse of in_byte.
std::string in_utf8(std::string_view byte) {
    std::string testo;
    testo.reserve(byte.size());
    for (const char c : byte) {
        const auto codice = static_cast<uint8_t>(c);
        if (codice < 0x80) {
            testo += c;
        } else {
            testo += static_cast<char>(0xC0 | (codice >> 6));
            testo += static_cast<char>(0x80 | (codice & 0x3F));
        }
    }
    return testo;
}

// A line with its line end, if it has one.
std::string_view riga_intera(std::string_view testo, const std::vector<Riga>& righe, std::size_t i) {
    const std::size_t fine = i + 1 < righe.size() ? righe[i + 1].inizio : testo.size();
    return testo.substr(righe[i].inizio, fine - righe[i].inizio);
}

}  // namespace

Impaginazione impaginazione(Genere genere, std::string_view testo, std::optional<RigheScelte> scelte) {
    const Formattazione fatta =
        formatta(testo, genere == Genere::linea ? GenereDescrizione::linea : GenereDescrizione::treno);
    Impaginazione uscita;
    uscita.motivo = fatta.motivo;
    // The layout changes the lines within themselves and their ends alone:
    // the n-th line of one text is the n-th of the other.
    const std::vector<Riga> prima = righe_di(testo);
    const std::vector<Riga> dopo = righe_di(fatta.testo);
    for (std::size_t i = 0; i < prima.size() && i < dopo.size(); ++i) {
        const auto indice = static_cast<int64_t>(i);
        if (scelte && (indice < scelte->prima || indice > scelte->ultima)) {
            continue;
        }
        const std::string_view vecchia = riga_intera(testo, prima, i);
        const std::string_view nuova = riga_intera(fatta.testo, dopo, i);
        // A '?' may stand for a character the editor has and the
        // descriptions' set has not: an edit would put the '?' in its place.
        if (vecchia == nuova || vecchia.find('?') != std::string_view::npos) {
            continue;
        }
        // A line that ends the text without a line end is replaced to its end.
        const bool ultima = i + 1 == prima.size();
        uscita.modifiche.push_back({indice, ultima ? indice : indice + 1,
                                    ultima ? static_cast<int64_t>(prima[i].lunghezza) : 0,
                                    in_utf8(nuova)});
    }
    return uscita;
}

}  // namespace scenario::autore::lsp
