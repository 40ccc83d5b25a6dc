#pragma once
// The one layout of a description an author keeps as text: the values of
// each keyword in columns, aligned within a section, every line ended by
// CR LF; comment lines, section headers and the order of the lines as the
// author wrote them. A layout is given only once it is proven: the new text
// compiles to the same bytes and codes as the old, and laying it out again
// changes nothing.

#include <optional>
#include <string>
#include <string_view>

#include "description/field_reader.h"

namespace scenario::autore {

enum class GenereDescrizione : uint8_t { linea, treno };

// Which of the two descriptions a file is: by its name when it is one the
// program gives (NOME_linea.txt, NOME_NUMERO-.txt), otherwise a line
// description when a field of it holds "lunghezza percorso".
GenereDescrizione genere_descrizione(std::string_view nome, std::string_view testo);

// The other description of the pair a description is compiled with when it
// has none, which its reading never depends on: for a line, a train with
// nothing in it; for a train, the longest empty line, where no position of
// the train is out of the line.
std::string compagna_di(GenereDescrizione genere);

struct Formattazione {
    std::string testo;              // the text laid out, or the original when left as it is
    std::optional<std::string> motivo;  // why the text was left as it is
};

// The text in the layout, read as the description of that kind.
Formattazione formatta(std::string_view testo, GenereDescrizione genere);

// The layout alone, from how the text was read; the reason, without the
// text, for a line whose layout would change what is read.
Formattazione impagina(std::string_view testo, const TracciaLettura& traccia);

}  // namespace scenario::autore
