/*
 * Builds an SVG document as text and hands it to the `uscita` callback in pieces rather than all
 * at once. The constructor writes the XML prolog, the root element with its size and viewBox, and
 * the title. Elements, texts and groups are appended to the pending buffer `pronto_`, and
 * `passa_se_pieno` hands that buffer over once it reaches 64 KiB. `chiudi` closes the root and
 * hands over whatever is left. Attribute values and text content pass through `testo_xml`, and the
 * document's width and height pass through `misura`.
 */
#include "author/drawing/svg.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

namespace scenario::autore {

std::string misura(double valore) {
    // NaN and infinities are written as 0, so the attribute still holds a number.
    if (!std::isfinite(valore)) {
        return "0";
    }
    // Far beyond any page, and within what the conversion below can hold.
    constexpr double limite = 1e9;
    valore = std::clamp(valore, -limite, limite);
    // Tenths as a whole number, so that no locale puts a comma in.
    const auto decimi = static_cast<int64_t>(std::llround(valore * 10.0));
    // The sign is taken apart from the digits because -0.5 gives -5 tenths, and -5 / 10 is 0 in
    // integer division, which would drop the sign.
    const int64_t assoluto = decimi < 0 ? -decimi : decimi;
    std::string testo = decimi < 0 ? "-" : "";
    testo += std::to_string(assoluto / 10);
    if (assoluto % 10 != 0) {
        testo += '.';
        testo += std::to_string(assoluto % 10);
    }
    return testo;
}

// Every byte other than the five reserved characters is copied unchanged, including control bytes
// and multibyte sequences.
std::string testo_xml(std::string_view testo) {
    std::string uscita;
    uscita.reserve(testo.size());
    for (const char c : testo) {
        switch (c) {
        case '&':
            uscita += "&amp;";
            break;
        case '<':
            uscita += "&lt;";
            break;
        case '>':
            uscita += "&gt;";
            break;
        case '"':
            uscita += "&quot;";
            break;
        case '\'':
            uscita += "&apos;";
            break;
        default:
            uscita += c;
        }
    }
    return uscita;
}

namespace {

// Parts smaller than this are held and joined, so that an output written
// straight to a file is not written a few bytes at a time.
constexpr std::size_t parte_minima = std::size_t{64} << 10;

}  // namespace

Svg::Svg(platform::Folder::Parte uscita, std::string_view titolo, double larghezza, double altezza)
    : uscita_(std::move(uscita)) {
    const std::string l = misura(larghezza);
    const std::string a = misura(altezza);
    pronto_ = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
              "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" +
              l + "\" height=\"" + a + "\" viewBox=\"0 0 " + l + " " + a + "\">\n<title>" +
              testo_xml(titolo) + "</title>\n";
}

// Writes the start tag without its closing '>' or '/>', which the caller adds. It is indented by
// one space for each open group. Attribute names are written unescaped; only their values pass
// through `testo_xml`.
void Svg::apri(std::string_view nome, const Attributi& attributi) {
    pronto_.append(static_cast<std::size_t>(gruppi_aperti_), ' ');
    pronto_ += '<';
    pronto_ += nome;
    for (const auto& [attributo, valore] : attributi) {
        pronto_ += ' ';
        pronto_ += attributo;
        pronto_ += "=\"";
        pronto_ += testo_xml(valore);
        pronto_ += '"';
    }
}

// A single element larger than the threshold is handed over whole. If `uscita_` throws, the buffer
// is not cleared.
void Svg::passa_se_pieno() {
    if (pronto_.size() >= parte_minima) {
        uscita_(pronto_);
        pronto_.clear();
    }
}

void Svg::elemento(std::string_view nome, const Attributi& attributi) {
    apri(nome, attributi);
    pronto_ += "/>\n";
    passa_se_pieno();
}

void Svg::testo(const Attributi& attributi, std::string_view contenuto) {
    apri("text", attributi);
    pronto_ += '>';
    pronto_ += testo_xml(contenuto);
    pronto_ += "</text>\n";
    passa_se_pieno();
}

void Svg::apri_gruppo(const Attributi& attributi) {
    apri("g", attributi);
    pronto_ += ">\n";
    ++gruppi_aperti_;
    passa_se_pieno();
}

// A close with no group open is ignored, so the count never goes below zero.
void Svg::chiudi_gruppo() {
    if (gruppi_aperti_ > 0) {
        --gruppi_aperti_;
        pronto_.append(static_cast<std::size_t>(gruppi_aperti_), ' ');
        pronto_ += "</g>\n";
        passa_se_pieno();
    }
}

// Closing tags for groups still open are written without indentation. Whatever remains is handed
// over, however small.
void Svg::chiudi() {
    for (; gruppi_aperti_ > 0; --gruppi_aperti_) {
        pronto_ += "</g>\n";
    }
    pronto_ += "</svg>\n";
    uscita_(pronto_);
    pronto_.clear();
}

}  // namespace scenario::autore
