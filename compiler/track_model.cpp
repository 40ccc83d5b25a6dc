/*
 * Records errors and the description line behind each cell, and stores the line plan as raw slots.
 * Every error path funnels through `registra`, which sets `codice_errore` and appends a
 * `Segnalazione` whose field is chosen by `posto_errore`. A `Colonna` keeps its values as
 * fixed-size slots in one byte buffer that grows by doubling. It also keeps the index stretches of
 * its values that are not reals. `Tracciato` forwards each change to both columns, so the two stay
 * equally long.
 */
#include "compiler/track_model.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <string>
#include <utility>

namespace scenario {

// The division is done in double, so nothing is truncated. Example: with ultima 101 and margin
// 100, position 4950 gives 5050 / 50 = 101 and is accepted, while 4951 gives 101.02 and is
// rejected.
bool entro_linea(int32_t posizione, int32_t ultima, int32_t margine) {
    return (static_cast<double>(posizione) + margine) / metri_per_cella <= ultima;
}

namespace {

// The field of the line being read that an error stands at, by the table of
// codes; the field read last for any other.
PuntoTesto campo_in_errore(const Sorgente& sorgente, int32_t codice, CausaLettura causa) {
    // When fewer than k + 1 values were read, the last field read stands in, so an early error
    // still points somewhere on the line.
    const auto letto = [&sorgente](std::size_t k) {
        return sorgente.valori_letti > k ? sorgente.valori[k] : sorgente.punto;
    };
    switch (posto_errore(codice, causa)) {
        case PostoErrore::chiave: return sorgente.chiave.riga > 0 ? sorgente.chiave : sorgente.punto;
        case PostoErrore::posizione: return letto(0);
        case PostoErrore::secondo_valore: return letto(1);
        default: return sorgente.punto;
    }
}

void registra(Modello& modello, const Sorgente& sorgente, int32_t codice, std::optional<int32_t> posizione,
              CausaLettura causa) {
    // `codice_errore` is overwritten each time, so it holds the last error, while `segnalazioni`
    // keeps all of them.
    modello.codice_errore = codice;
    modello.segnalazioni.push_back(
        {codice, posizione, sorgente.file, sorgente.punto, campo_in_errore(sorgente, codice, causa), causa});
}

}  // namespace

void registra_errore(Modello& modello, const Sorgente& sorgente, int32_t codice, int32_t posizione) {
    // Only this overload touches `posizione_errore`; the others leave the previous value.
    modello.posizione_errore = posizione;
    registra(modello, sorgente, codice, posizione, CausaLettura::nessuna);
}

void registra_errore(Modello& modello, const Sorgente& sorgente, int32_t codice) {
    registra(modello, sorgente, codice, std::nullopt, CausaLettura::nessuna);
}

void registra_lettura_fallita(Modello& modello, const Sorgente& sorgente, CausaLettura causa) {
    registra(modello, sorgente, codice::lettura_fallita, std::nullopt, causa);
}

namespace {
void annota(const Modello& modello, std::vector<int32_t>& righe, int32_t cella, int32_t riga) {
    if (!cella_esiste(modello, cella)) {
        return;
    }
    // The notes vector is sized to the cells on every call, keeping earlier entries, so it stays
    // empty until the first note.
    righe.resize(modello.celle.size());
    righe[static_cast<std::size_t>(cella)] = riga;
}
}  // namespace

void annota_oggetto(Modello& modello, int32_t cella, int32_t riga) {
    annota(modello, modello.origini.oggetto, cella, riga);
}

void annota_preavviso(Modello& modello, int32_t cella, int32_t riga) {
    annota(modello, modello.origini.preavviso, cella, riga);
}

int32_t riga_oggetto(const Modello& modello, int32_t cella) {
    const auto indice = static_cast<std::size_t>(cella);
    // The index is checked against the notes vector, not the cells, because that vector may still
    // be empty; any miss gives 0.
    return cella >= 0 && indice < modello.origini.oggetto.size() ? modello.origini.oggetto[indice] : 0;
}

bool oggetto_della_linea(uint8_t tipo) {
    return tipo == tipo_cella::indicatori_v_max || tipo == tipo_cella::cartello || tipo == tipo_cella::marca_montagna;
}

// ---- the plan's columns ----------------------------------------------------------

Tracciato::Colonna::Colonna(const Colonna& altra) : altri_(altra.altri_) {
    // The copy reserves exactly the source's size and copies only the filled slots, so its
    // capacity may be smaller than the source's.
    reserve(altra.size_);
    if (altra.size_ > 0) {
        std::memcpy(byte_.get(), altra.byte_.get(), altra.size_ * codifica::byte_per_posto);
    }
    size_ = altra.size_;
}

Tracciato::Colonna& Tracciato::Colonna::operator=(const Colonna& altra) {
    if (this != &altra) {
        // The copy is built before `*this` is touched, so a failing allocation leaves this column
        // unchanged.
        Colonna copia(altra);
        *this = std::move(copia);
    }
    return *this;
}

Tracciato::Colonna::Colonna(Colonna&& altra) noexcept
    : byte_(std::move(altra.byte_)),
      size_(std::exchange(altra.size_, 0)),
      capacita_(std::exchange(altra.capacita_, 0)),
      altri_(std::move(altra.altri_)) {
    // A moved-from vector is left in a valid but unspecified state, so it is cleared to leave the
    // source as an empty column.
    altra.altri_.clear();
}

Tracciato::Colonna& Tracciato::Colonna::operator=(Colonna&& altra) noexcept {
    byte_ = std::move(altra.byte_);
    size_ = std::exchange(altra.size_, 0);
    capacita_ = std::exchange(altra.capacita_, 0);
    altri_ = std::move(altra.altri_);
    altra.altri_.clear();
    return *this;
}

void Tracciato::Colonna::reserve(std::size_t valori) {
    if (valori > capacita_) {
        // Slots are filled as values are put in; none is read before.
        std::unique_ptr<char[]> nuovi(new char[valori * codifica::byte_per_posto]);
        if (size_ > 0) {
            std::memcpy(nuovi.get(), byte_.get(), size_ * codifica::byte_per_posto);
        }
        byte_ = std::move(nuovi);
        capacita_ = valori;
    }
}

void Tracciato::Colonna::cresci(std::size_t almeno) {
    // Capacity at least doubles: from 0 a single put gives 1, then 2, 4, 8, so a million puts
    // reallocate about twenty times.
    reserve(std::max(almeno, 2 * capacita_));
}

void Tracciato::Colonna::clear() noexcept {
    size_ = 0;
    altri_.clear();
}

void Tracciato::Colonna::metti_altro(const ValorePiano& valore) {
    codifica::posto_valore(posto_nuovo(), valore);
    // A value right after the last stretch extends it; otherwise a new stretch opens. Non-real
    // values at 3, 4 and 7 give {3, 5} and {7, 8}.
    if (!altri_.empty() && altri_.back().fine == size_) {
        ++altri_.back().fine;
    } else {
        altri_.push_back({size_, size_ + 1});
    }
    ++size_;
}

void Tracciato::Colonna::resize(std::size_t valori) {
    // Shrinking drops the stretches that start at or past the new size and trims the last
    // remaining one: {3, 5}, {7, 8} cut to 4 leaves {3, 4}.
    if (valori < size_) {
        size_ = valori;
        while (!altri_.empty() && altri_.back().inizio >= size_) {
            altri_.pop_back();
        }
        if (!altri_.empty()) {
            altri_.back().fine = std::min(altri_.back().fine, size_);
        }
        return;
    }
    reserve(valori);
    while (size_ < valori) {
        metti_altro(std::monostate{});
    }
}

void Tracciato::Colonna::metti(const ValorePiano& valore) {
    if (const auto* numero_reale = std::get_if<double>(&valore)) {
        metti_reale(*numero_reale);
    } else {
        metti_altro(valore);
    }
}

void Tracciato::Colonna::metti_reali(std::string_view posti) {
    // Only whole slots are taken; trailing bytes short of a slot are ignored. No stretch is
    // recorded, so the slots must all be real values.
    const std::size_t quanti = posti.size() / codifica::byte_per_posto;
    if (size_ + quanti > capacita_) {
        cresci(size_ + quanti);
    }
    std::memcpy(byte_.get() + size_ * codifica::byte_per_posto, posti.data(),
                quanti * codifica::byte_per_posto);
    size_ += quanti;
}

const char* Tracciato::Colonna::posto(std::size_t indice) const {
    if (indice >= size_) {
        throw std::out_of_range("no value " + std::to_string(indice) + " in a column of " +
                                std::to_string(size_));
    }
    return byte_.get() + indice * codifica::byte_per_posto;
}

ValorePiano Tracciato::Colonna::valore(std::size_t indice) const {
    return codifica::valore_del_posto(posto(indice));
}

double Tracciato::Colonna::numero(std::size_t indice) const {
    const ValorePiano v = valore(indice);
    if (const auto* intero = std::get_if<int16_t>(&v)) {
        return *intero;
    }
    if (const auto* reale = std::get_if<double>(&v)) {
        return *reale;
    }
    return 0.0;
}

std::string_view Tracciato::Colonna::nel_file(std::size_t indice) const {
    const char* dove = posto(indice);
    // Only the three known tags are ever put in a slot.
    return {dove, codifica::byte_del_valore(leggi<uint16_t>(dove)).value_or(sizeof(uint16_t))};
}

std::string_view Tracciato::Colonna::posti(std::size_t inizio, std::size_t fine) const {
    if (inizio > fine || fine > size_) {
        throw std::out_of_range("no values " + std::to_string(inizio) + " to " +
                                std::to_string(fine) + " in a column of " + std::to_string(size_));
    }
    // An empty range returns an empty view without pointer arithmetic on a buffer that may be
    // null.
    if (inizio == fine) {
        return {};
    }
    return {byte_.get() + inizio * codifica::byte_per_posto, (fine - inizio) * codifica::byte_per_posto};
}

bool Tracciato::Colonna::operator==(const Colonna& altra) const {
    // The unused end of a shorter value's slot is always zero, so equal
    // values have equal slots.
    return size_ == altra.size_ &&
           (size_ == 0 || std::memcmp(byte_.get(), altra.byte_.get(), size_ * codifica::byte_per_posto) == 0);
}

// ---- the plan -----------------------------------------------------------------------

Tracciato::Tracciato(Colonna coordinata0, Colonna coordinata1)
    : colonne_{std::move(coordinata0), std::move(coordinata1)} {
    // `size()` reads column 0 only, so both columns must match in length from the start.
    if (colonne_[1].size() != colonne_[0].size()) {
        throw std::invalid_argument("the columns of a plan differ in length");
    }
}

void Tracciato::reserve(std::size_t metri) {
    for (Colonna& colonna : colonne_) {
        colonna.reserve(metri);
    }
}

void Tracciato::clear() noexcept {
    for (Colonna& colonna : colonne_) {
        colonna.clear();
    }
}

void Tracciato::resize(std::size_t metri) {
    for (Colonna& colonna : colonne_) {
        colonna.resize(metri);
    }
}

void Tracciato::push_back(const MetroPiano& metro) {
    // Each coordinate goes through `metti`, so a double is stored as a real and anything else also
    // extends that column's stretches.
    colonne_[0].metti(metro[0]);
    colonne_[1].metti(metro[1]);
}

bool cella_libera(const Cella& cella) {
    // A "montagna" marker does not block a cell, so objects may be placed over it.
    return cella.tipo == tipo_cella::vuota || cella.tipo == tipo_cella::marca_montagna;
}

}  // namespace scenario
