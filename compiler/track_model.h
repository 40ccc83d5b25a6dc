#pragma once
// The compiler's whole picture of one scenario: the 50-metre cells, the
// table of stations, signboards and settings, the line plan, and the error
// report. One `Modello` belongs to one run and is handed down to every stage;
// nothing of it lives in global state.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "compiler/encodings.h"
#include "compiler/error_codes.h"
#include "description/field_reader.h"

namespace scenario {

// What lies on 50 metres of line. Field order and widths are those of the
// compiled cell file.
struct Cella {
    uint8_t tipo = 0;
    int16_t dato1 = 0;
    int16_t dato2 = 0;
    int16_t dato3 = 0;
    int16_t dato4 = 0;
    uint8_t tempo = 0;
    uint8_t preavviso = 0;
    uint8_t montagna = 0;
    uint8_t velocita = 0;
    uint8_t pendenza = 0;
    uint8_t aderenza = 0;

    bool operator==(const Cella&) const = default;
};

// Cell types (`tipo`).
namespace tipo_cella {
inline constexpr uint8_t vuota = 0;
inline constexpr uint8_t segnale = 1;
inline constexpr uint8_t fine_rallentamento = 2;
inline constexpr uint8_t inizio_rallentamento = 3;
inline constexpr uint8_t avviso_rallentamento = 4;
inline constexpr uint8_t preavviso_rallentamento = 5;
inline constexpr uint8_t indicatori_v_max = 6;
inline constexpr uint8_t fermata = 10;
inline constexpr uint8_t marca_montagna = 11;
inline constexpr uint8_t cambio_codice = 12;
inline constexpr uint8_t taglio_codice = 13;
inline constexpr uint8_t cartello = 14;
}  // namespace tipo_cella

// One entry of `tabella`, in the order and widths of the compiled table file.
struct Voce {
    uint8_t tipo = 0;
    int32_t inizio = 0;
    int32_t fine = 0;
    int32_t posizione = 0;
    uint8_t attributo = 0;
    std::string nome;
    int16_t valore1 = 0;
    int16_t valore2 = 0;
    int16_t valore3 = 0;
    int16_t valore4 = 0;
    int16_t valore5 = 0;
    uint8_t opzione1 = 0;
    uint8_t opzione2 = 0;
    uint8_t opzione3 = 0;
    uint8_t opzione4 = 0;
    int32_t orario = 0;

    bool operator==(const Voce&) const = default;
};

// Entries of `tabella` with a fixed use.
namespace voce {
inline constexpr int prima_stazione = 1;
inline constexpr int primo_cartello = 80;  // signboards go downwards from here
inline constexpr int progressiva_1 = 81;   // chainage references, reordered
inline constexpr int progressiva_2 = 82;
inline constexpr int progressiva_3 = 83;
inline constexpr int treno_e_linea = 84;   // braked mass, line length, cars
inline constexpr int sfondi = 85;          // backgrounds, line name, markers
inline constexpr int ripetizione = 86;     // cab-signal repetition, train settings
inline constexpr int numero = 87;
}  // namespace voce

// Coordinate 0 runs across the line (positive to the right), coordinate 1
// along its starting direction.
using MetroPiano = std::array<ValorePiano, 2>;

// The plan, metre by metre, held as two columns, one per coordinate, as the
// plan file lists them. Every value of a column has a slot of its own that
// holds exactly the bytes the file gives it (codifica::byte_per_posto). A
// run of computed values, nearly the whole of any plan the line reader lays,
// is thus already the file's own bytes: the writer copies it as it stands,
// with nothing to encode. Each column also keeps the stretches of its other
// values, so that nobody has to look for them.
class Tracciato {
public:
    // Values from `inizio` up to, not including, `fine`.
    struct Tratto {
        std::size_t inizio = 0;
        std::size_t fine = 0;
    };

    class Colonna {
    public:
        Colonna() = default;
        Colonna(const Colonna& altra);
        Colonna& operator=(const Colonna& altra);
        Colonna(Colonna&& altra) noexcept;
        Colonna& operator=(Colonna&& altra) noexcept;
        ~Colonna() = default;

        std::size_t size() const noexcept { return size_; }
        void reserve(std::size_t valori);
        void clear() noexcept;
        // Values added at the end are empty.
        void resize(std::size_t valori);

        // A computed value put at the end: the line reader's, a million
        // times over on the longest line.
        void metti_reale(double numero) {
            codifica::posto_reale(posto_nuovo(), numero);
            ++size_;
        }
        void metti(const ValorePiano& valore);
        // Computed values put at the end from their slots as the plan file
        // gives them: a whole number of slots, each with the tag of a
        // computed value.
        void metti_reali(std::string_view posti);

        // The value, or its number (0 when empty); std::out_of_range past the end.
        ValorePiano valore(std::size_t indice) const;
        double numero(std::size_t indice) const;
        // The bytes the plan file gives one value: 2, 4 or 10.
        std::string_view nel_file(std::size_t indice) const;
        // The slots of the values from `inizio` to `fine`: the file's bytes
        // when all of them are computed values.
        std::string_view posti(std::size_t inizio, std::size_t fine) const;
        // The stretches of values that are not computed ones, in order.
        const std::vector<Tratto>& altri() const noexcept { return altri_; }

        bool operator==(const Colonna& altra) const;

    private:
        char* posto_nuovo() {
            if (size_ == capacita_) {
                cresci(size_ + 1);
            }
            return byte_.get() + size_ * codifica::byte_per_posto;
        }
        void cresci(std::size_t almeno);
        const char* posto(std::size_t indice) const;
        // One value that is not a computed one put at the end.
        void metti_altro(const ValorePiano& valore);

        std::unique_ptr<char[]> byte_;
        std::size_t size_ = 0;
        std::size_t capacita_ = 0;
        std::vector<Tratto> altri_;
    };

    Tracciato() = default;
    // A plan from its two columns, which must be as long as each other.
    Tracciato(Colonna coordinata0, Colonna coordinata1);

    std::size_t size() const noexcept { return colonne_[0].size(); }
    bool empty() const noexcept { return size() == 0; }
    void reserve(std::size_t metri);
    void clear() noexcept;
    // Metres added at the end are empty.
    void resize(std::size_t metri);
    void push_back(const MetroPiano& metro);
    // A metre laid by the line reader: two computed values.
    void posa(double x, double y) {
        colonne_[0].metti_reale(x);
        colonne_[1].metti_reale(y);
    }

    const Colonna& colonna(std::size_t coordinata) const { return colonne_.at(coordinata); }
    // The number a value stands for, 0 when empty.
    double numero(std::size_t metro, std::size_t coordinata) const {
        return colonne_.at(coordinata).numero(metro);
    }
    ValorePiano valore(std::size_t metro, std::size_t coordinata) const {
        return colonne_.at(coordinata).valore(metro);
    }
    MetroPiano operator[](std::size_t metro) const { return {valore(metro, 0), valore(metro, 1)}; }

    bool operator==(const Tracciato&) const = default;

private:
    std::array<Colonna, 2> colonne_;
};

// Whether a run is asked for the line plan: with it the curve lines are
// read, the plan is laid and its file is compiled before the other two;
// without it a curve line is read as fields that match no keyword.
enum class ConTracciato : uint8_t {
    no,
    si,
};

// How a run treats the line plan it is asked for. Every mode reads the
// curve lines and measures them against the plan alike, so the codes and
// positions never depend on it (none depends on the metres laid).
enum class ModoPiano : uint8_t {
    posato,          // every metre laid into `tracciato` as the curves are read
    alla_scrittura,  // the runs recorded in `da_posare`, laid again as the file is written
    misurato,        // nothing laid and no plan file made: a check of the descriptions
};

// The metres after the last one laid up to `ultimo`, turned by `curvatura`
// at each step (0 for straight).
struct Posa {
    int32_t ultimo = 0;
    double curvatura = 0.0;
};

// The plan as the line reader leaves it to be laid while it is written: the
// same metres as `tracciato` would hold, without the 20 bytes a metre of
// memory that a long line would fill only to copy it out once.
struct PianoDaPosare {
    std::size_t metri = 0;    // the plan's size, every metre not laid empty
    bool con_inizio = false;  // metres 0 and 1 put in: the feature part was reached
    std::vector<Posa> pose;   // in order
};

// Lays metre after metre by codifica::metro_dopo from the plan's fixed start
// (metres 0 and 1) or from the last two metres laid, which it carries: the
// line reader and the plan's writer lay the same chain with it.
class Posatore {
public:
    Posatore(codifica::Punto penultimo, codifica::Punto ultimo, std::size_t prossimo)
        : penultimo_(penultimo), ultimo_(ultimo), prossimo_(prossimo) {}

    // The start every plan has: metres 0 and 1 at (0, 0) and (0, 1).
    static Posatore dall_inizio() { return Posatore({0.0, 0.0}, {0.0, 1.0}, 2); }

    std::size_t prossimo() const noexcept { return prossimo_; }

    // Hands the metres of the run to `metro`, in order, at most `quanti` of
    // them; true once the run is laid to its end. The chain is carried in
    // local variables: `metro` writes the values out through byte pointers,
    // which could as well change this object or the run for all the compiler
    // knows, and with the chain in members every metre would wait for its
    // last two metres to be stored and read back.
    template <class Metro>
    bool posa(const Posa& posa, std::size_t quanti, Metro&& metro) {
        if (posa.ultimo < 0) {
            return true;
        }
        const auto fine = static_cast<std::size_t>(posa.ultimo) + 1;
        const std::size_t fine_ora = prossimo_ < fine ? prossimo_ + std::min(quanti, fine - prossimo_) : prossimo_;
        const double curvatura = posa.curvatura;
        codifica::Punto penultimo = penultimo_;
        codifica::Punto ultimo = ultimo_;
        std::size_t prossimo = prossimo_;
        for (; prossimo < fine_ora; ++prossimo) {
            const codifica::Punto nuovo = codifica::metro_dopo(penultimo, ultimo, curvatura);
            metro(nuovo);
            penultimo = ultimo;
            ultimo = nuovo;
        }
        penultimo_ = penultimo;
        ultimo_ = ultimo;
        prossimo_ = prossimo;
        return prossimo_ >= fine;
    }

    // The whole run.
    template <class Metro>
    void posa(const Posa& posa, Metro&& metro) {
        this->posa(posa, std::numeric_limits<std::size_t>::max(), std::forward<Metro>(metro));
    }

private:
    codifica::Punto penultimo_;
    codifica::Punto ultimo_;
    std::size_t prossimo_;
};

// One error as it was recorded: its code, its position in metres when it has
// one, and where the readers stood: the description file and the line of the
// field last read there (no file and line 0 outside the readers).
struct Segnalazione {
    int32_t codice = 0;
    std::optional<int32_t> posizione;
    std::string file;
    PuntoTesto punto;  // the field read last; line 0 for none
    // The field at fault, as far as the line being read shows it: the one
    // the table of codes names for the code (its keyword, its position, its
    // second value), else the field read last.
    PuntoTesto campo;
    CausaLettura causa = CausaLettura::nessuna;  // for code 25

    bool operator==(const Segnalazione&) const = default;
};

// The description file being read and where its reading stands: the
// readers' own state, which the field reader keeps up to date and every
// error they record is placed by. An empty one (no file, line 0) places an
// error outside the readers.
struct Sorgente : PuntiLetti {
    std::string file;
};

// For each cell, the description line (from 1) whose reading put its object
// there, and the one that put its approach mark; 0 for none. The type of the
// object tells the file: indicator boards, signboards and "montagna" markers
// come from the line description, everything else from the train
// description; a code change the pass adds has the line of the signal or
// slowdown that asked for it. Nothing is compiled from it: it is for the
// author's tools, which show where a line landed.
struct Origini {
    std::vector<int32_t> oggetto;
    std::vector<int32_t> preavviso;
};

inline constexpr int32_t lunghezza_massima = 1000000;
inline constexpr int32_t massimo_montagne = 80;

// The table of settings and stations, one entry each, as the compiled
// table file holds it.
using Tabella = std::array<Voce, voce::numero>;

struct Modello {
    std::string linea;
    std::string treno;

    std::vector<Cella> celle;                 // cells 0 to N; empty until the length is read
    Tabella tabella{};
    Tracciato tracciato;                      // metres 0 to L + 7000, when asked for and laid

    std::array<int32_t, massimo_montagne + 1> montagna_inizio{};
    std::array<int32_t, massimo_montagne + 1> montagna_fine{};
    int32_t n_montagne = 0;

    ConTracciato con_tracciato = ConTracciato::no;
    ModoPiano modo_piano = ModoPiano::posato;
    PianoDaPosare da_posare;  // with ModoPiano::alla_scrittura
    int32_t codice_errore = 0;
    int32_t posizione_errore = 0;
    // Every error recorded in this run, in order: the last is `codice_errore`.
    std::vector<Segnalazione> segnalazioni;
    Origini origini;

    // N, the last cell index; only meaningful once the cells exist.
    int32_t ultima_cella() const { return static_cast<int32_t>(celle.size()) - 1; }
};

// The error codes, each with its meaning, are in compiler/error_codes.h.

// Records an error: `codice_errore` and `posizione_errore` as the run keeps
// them, and one more entry in `segnalazioni` placed where `sorgente` stands.
// The variant without a position leaves `posizione_errore` as it was.
void registra_errore(Modello& modello, const Sorgente& sorgente, int32_t codice, int32_t posizione);
void registra_errore(Modello& modello, const Sorgente& sorgente, int32_t codice);
// A reading failure: code 25, with its cause.
void registra_lettura_fallita(Modello& modello, const Sorgente& sorgente, CausaLettura causa);

// Notes that line `riga` put the object, or the approach mark, of a cell;
// nothing for a cell that does not exist.
void annota_oggetto(Modello& modello, int32_t cella, int32_t riga);
void annota_preavviso(Modello& modello, int32_t cella, int32_t riga);
// The line that put the object of a cell, 0 for none.
int32_t riga_oggetto(const Modello& modello, int32_t cella);
// Whether an object of this cell type comes from the line description (the
// indicator boards, signboards and "montagna" markers) rather than the train's.
bool oggetto_della_linea(uint8_t tipo);

// `nearest`, the three rules that turn metres into cell indices and N for a
// line's length are with the other encodings, in compiler/encodings.h.

// A line at `posizione` is accepted when (posizione + margine) / 50 <= N;
// the margin is 100 m, 800 m for stations.
inline constexpr int32_t margine_linea = 100;
inline constexpr int32_t margine_stazione = 800;
bool entro_linea(int32_t posizione, int32_t ultima, int32_t margine = margine_linea);

// A cell takes a new object when nothing but a "montagna" marker is on it.
bool cella_libera(const Cella& cella);

// Cells 0 to N exist; any other index names no cell and must not be touched.
inline bool cella_esiste(const Modello& modello, int32_t indice) {
    return indice >= 0 && indice <= modello.ultima_cella();
}

}  // namespace scenario
