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

#include <array>
#include <concepts>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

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
    std::string_view byte;     // the field's own bytes, without the blanks before it
    RuoloCampo ruolo = RuoloCampo::valore;
    int32_t larghezza = 0;     // 8, 16 or 32 for a number; 0 for a text
    int64_t valore = 0;        // the number read (0 for a non-number)
    bool numero_pulito = false;  // the bytes were a signed whole number
    bool fuori_misura = false;   // the number did not fit its width: the reading failed
    bool a_capo = false;         // the field ended at a line end or at the end of the file
    bool tabulazione = false;    // a tab among its bytes, which a blank never is
};

// Where a reading stands in a description's bytes.
struct PassoLettura {
    std::size_t posizione = 0;
    std::size_t inizio_riga = 0;
    int32_t riga = 1;
};

// Every field of one description, in the order read. A description of
// 64 MiB may hold as many fields, so a field is kept as one byte (how it was
// read) and the rest is read again from the description's bytes, which the
// trace keeps, when a field is asked for; the reading's place is kept every
// few fields so that any field is found without reading from the start.
class TracciaLettura {
public:
    TracciaLettura() = default;
    // The fields read again point into the bytes kept here: a trace is
    // neither copied nor moved.
    TracciaLettura(const TracciaLettura&) = delete;
    TracciaLettura& operator=(const TracciaLettura&) = delete;

    std::size_t size() const { return tipi_.size(); }
    bool empty() const { return tipi_.empty(); }
    // The field `indice`, read again; its bytes live as long as the trace.
    // One reader at a time: the fields last read again are kept for the next ask.
    CampoLetto operator[](std::size_t indice) const;
    CampoLetto back() const { return (*this)[size() - 1]; }
    // A field was asked for after the last one.
    bool oltre_la_fine() const { return oltre_la_fine_; }

private:
    friend class LettoreCampi;

    static constexpr std::size_t campi_per_tappa = 256;

    struct Blocco {
        std::size_t tappa = std::numeric_limits<std::size_t>::max();
        std::vector<CampoLetto> campi;
    };

    void aggiungi(const PassoLettura& prima, RuoloCampo ruolo, int32_t larghezza);
    void cambia_ruolo(RuoloCampo ruolo);

    std::string byte_;
    std::vector<uint8_t> tipi_;          // a field's role and width
    std::vector<PassoLettura> tappe_;    // before field 0, campi_per_tappa, ...
    bool oltre_la_fine_ = false;
    // Two blocks in turn, so that a look back across a block's start and
    // the walk forward again read neither block twice.
    mutable std::array<Blocco, 2> letti_;
};

// The values a number field of `larghezza` bits (8, 16 or 32) is read
// within: an 8-bit one from 0, the others signed; a number outside them
// stops the reading.
struct IntervalloNumero {
    int64_t minimo;
    int64_t massimo;
};
IntervalloNumero intervallo_letto(int32_t larghezza);

// Where a reading stands, for whoever reports on it: the start of the field
// read last, and those of the keyword field of the line being read and of
// its first values, the fields an error of that line stands at.
struct PuntiLetti {
    PuntoTesto punto;                    // the field read last
    PuntoTesto chiave;                   // the keyword field last read
    std::array<PuntoTesto, 2> valori{};  // the first values read after it
    uint8_t valori_letti = 0;
};

class LettoreCampi {
public:
    // Reads the given bytes, a whole description. When `traccia` is given,
    // every field read is recorded in it, with a copy of the bytes, which
    // the fields it gives back point into; otherwise the bytes are read in
    // place and must outlive the reader. When `punti` is given, where the
    // reading stands is kept there as it goes.
    explicit LettoreCampi(std::string_view dati, TracciaLettura* traccia = nullptr,
                          PuntiLetti* punti = nullptr);
    // A string about to go away is refused: without a trace it would be
    // read after it is gone.
    template <class Testo>
        requires std::same_as<Testo, std::string>
    LettoreCampi(Testo&& dati, TracciaLettura* traccia = nullptr, PuntiLetti* punti = nullptr) = delete;
    // The reader looks at bytes it may hold itself.
    LettoreCampi(const LettoreCampi&) = delete;
    LettoreCampi& operator=(const LettoreCampi&) = delete;

    // True once every byte has been consumed: the next read would fail.
    bool fine() const { return passo_.posizione >= dati_.size(); }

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
    // Reads the next field, as a number when `larghezza` is not 0, and
    // records it; a read that starts at the end of the file fails.
    CampoLetto campo(int32_t larghezza);
    int64_t numero(int32_t larghezza);

    std::string_view dati_;
    PassoLettura passo_;
    PuntoTesto campo_;
    PuntiLetti* punti_ = nullptr;
    TracciaLettura* traccia_ = nullptr;
};

// Comment fields (fields with a "-") that a reader passes over in a row
// before it takes one as it is: two wherever a keyword is read, ten in the
// line description's general section.
inline constexpr int commenti_di_fila = 2;
inline constexpr int commenti_di_fila_generale = 10;

// Reads the next keyword field into `riga`, passing over up to
// `commenti_di_fila` comment fields in a row; the next is taken as it is.
// False, with the field not to be looked at, once the end of the file has
// been reached.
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
