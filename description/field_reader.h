#pragma once
// The field grammar shared by the line and the train description: a stream
// of comma-delimited fields, each read into a text or an integer of a given
// width, and the keyword tests made on a field.
//
// A blank is a space. A line ends at CR LF, or at a lone CR or LF. Blanks
// before a field are skipped. A text field runs to the next comma or line
// end, trailing blanks included; a numeric field also ends at a blank, and
// the blanks after it up to the next comma or line end belong to that one
// delimiter ("0    ,0" is two fields). An empty line is one empty field.

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/folder.h"

namespace scenario {

// Why a description cannot be read. The compiler records every one of them
// as code 25; the author's tool names the cause.
enum class CausaLettura : uint8_t {
    nessuna,
    file_illeggibile,   // the file is missing or cannot be read
    oltre_la_fine,      // a field asked for at the end of the file
    numero_fuori_misura,  // a number outside the width of its variable
    velocita_fuori_misura,  // a speed limit whose fifth does not fit a byte
    valore_fuori_misura,  // another computed value that does not fit where it goes
    senza_lunghezza,    // a line description without a length
    troppi_cartelli,
    troppe_montagne,
    nome_troppo_lungo,
};

// A description that cannot be read: a missing or unreadable file, a field
// asked for at the end of the file, a number outside the width of its
// variable, or a computed value that does not fit where it goes. The
// compiler turns it into code 25.
class ErroreLettura : public std::runtime_error {
public:
    ErroreLettura(CausaLettura causa, const std::string& messaggio)
        : std::runtime_error(messaggio), causa_(causa) {}
    CausaLettura causa() const { return causa_; }

private:
    CausaLettura causa_;
};

// Where a field starts: line and column from 1, the column counted in bytes.
struct PuntoTesto {
    int32_t riga = 0;
    int32_t colonna = 0;

    bool operator==(const PuntoTesto&) const = default;
};

// How a field was read, and what the readers made of it.
enum class RuoloCampo : uint8_t {
    valore,    // a value a keyword asked for
    chiave,    // a keyword field
    commento,  // a keyword field passed over as a comment
};

// One field as the reader met it, for whoever wants to tell the author how
// the file was read: where it stood, its bytes and what became of them.
struct CampoLetto {
    PuntoTesto punto;
    std::string byte;          // the field's own bytes, without the blanks before it
    RuoloCampo ruolo = RuoloCampo::valore;
    int32_t larghezza = 0;     // 8, 16 or 32 for a number; 0 for a text
    int64_t valore = 0;        // the number read (0 for a non-number)
    bool numero_pulito = false;  // the bytes were a signed whole number
    bool fuori_misura = false;   // the number did not fit its width: the reading failed
    bool a_capo = false;         // the field ended at a line end or at the end of the file
    bool tabulazione = false;    // a tab among its bytes, which a blank never is
};

// Every field of one description, in the order read; `oltre_la_fine` is set
// when a field was asked for after the last one.
struct TracciaLettura {
    std::vector<CampoLetto> campi;
    bool oltre_la_fine = false;
};

// The values a number field of `larghezza` bits (8, 16 or 32) is read
// within: an 8-bit one from 0, the others signed; a number outside them
// stops the reading.
struct IntervalloNumero {
    int64_t minimo;
    int64_t massimo;
};
IntervalloNumero intervallo_letto(int32_t larghezza);

class LettoreCampi {
public:
    // Reads the file whole; a missing or unreadable file is an ErroreLettura.
    // When `punto_letto` is given, the start of every field read is also
    // written there, for whoever reports where the reading stood; when
    // `traccia` is given, every field read is recorded in it.
    LettoreCampi(const platform::Folder& cartella, std::string_view nome,
                 PuntoTesto* punto_letto = nullptr, TracciaLettura* traccia = nullptr);
    // Reads the given bytes, for a file already in memory.
    explicit LettoreCampi(std::string dati, TracciaLettura* traccia = nullptr);

    // True once every byte has been consumed: the next read would fail.
    bool fine() const { return posizione_ >= dati_.size(); }

    std::string testo();
    // A text field read as a keyword field; the same as `testo` but for the
    // trace, which records it as one.
    std::string chiave();
    // The keyword field last read was passed over as a comment.
    void segna_commento();
    uint8_t intero8();
    int16_t intero16();
    int32_t intero32();

    // The line (from 1) on which the field last read starts.
    int32_t numero_riga() const { return campo_.riga; }

private:
    // Skips the blanks before a field and notes its line; a read that starts
    // at the end of the file fails.
    void inizio_campo();
    bool a_fine_riga() const;
    // Consumes the comma or the line end that closes a field, if either is next.
    void consuma_delimitatore();
    int64_t numero(int32_t larghezza);
    // The field that ran from `inizio` to the reading position, in the trace.
    CampoLetto* traccia_campo(std::size_t inizio, RuoloCampo ruolo);

    std::string dati_;
    std::size_t posizione_ = 0;
    std::size_t inizio_riga_ = 0;
    int32_t riga_ = 1;
    PuntoTesto campo_;
    PuntoTesto* punto_letto_ = nullptr;
    TracciaLettura* traccia_ = nullptr;
};

// Reads the next keyword field into `riga`, passing over up to two comment
// fields (fields with a "-") in a row; a third is taken as it is. False, with
// the field not to be looked at, once the end of the file has been reached.
bool campo_chiave(LettoreCampi& campi, std::string& riga);

// The field that closes the line description's general section: the next
// section's header, a field that, without its leading blanks, does not begin
// with "-" and holds both a "[" and a "]".
bool intestazione(std::string_view campo);

// Keyword tests: `parola` anywhere in `campo`, ignoring letter case or, for
// the few keywords that demand it, with exact case.
bool contiene(std::string_view campo, std::string_view parola);
bool contiene_esatto(std::string_view campo, std::string_view parola);

// The value converted to a narrower integer; outside its range it is an
// ErroreLettura, as a field of that width would be.
int16_t in_16_bit(double valore);
int32_t in_32_bit(int64_t valore);

}  // namespace scenario
