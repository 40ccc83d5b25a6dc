#pragma once
// A small writer of SVG drawings: elements are added one by one and every
// text and attribute value is escaped on the way in, so that the document is
// always well-formed XML. The document goes out part by part as it is made,
// never whole in memory: its size, which comes first, must be known before
// the first element.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/folder.h"

namespace scenario::autore {

// Attribute names with their values, in the order written.
using Attributi = std::vector<std::pair<std::string_view, std::string>>;

// A length or coordinate with one decimal, independent of the locale.
std::string misura(double valore);

// The five characters that XML reserves, as entities.
std::string testo_xml(std::string_view testo);

class Svg {
public:
    // Starts a document of the size given; its parts go to `uscita`, which
    // may throw to stop the drawing.
    Svg(platform::Folder::Parte uscita, std::string_view titolo, double larghezza, double altezza);

    // An element without content: <nome attributi/>.
    void elemento(std::string_view nome, const Attributi& attributi);
    // A text element: <text attributi>contenuto</text>.
    void testo(const Attributi& attributi, std::string_view contenuto);
    // A group around the elements added until `chiudi_gruppo`.
    void apri_gruppo(const Attributi& attributi);
    void chiudi_gruppo();

    // Ends the document, with any group left open closed, and hands over
    // what is still held.
    void chiudi();

private:
    void apri(std::string_view nome, const Attributi& attributi);
    // Hands the parts over in pieces of some tens of KiB, not element by
    // element.
    void passa_se_pieno();

    platform::Folder::Parte uscita_;
    std::string pronto_;  // made, not yet handed over
    int gruppi_aperti_ = 0;
};

}  // namespace scenario::autore
