#include "description/field_reader.h"

#include <algorithm>
#include <array>
#include <limits>

namespace scenario {

namespace {
constexpr char spazio = ' ';
constexpr char virgola = ',';
constexpr char cr = '\r';
constexpr char lf = '\n';

// An optional sign, then digits and nothing else.
bool intero_con_segno(std::string_view testo) {
    if (!testo.empty() && (testo.front() == '+' || testo.front() == '-')) {
        testo.remove_prefix(1);
    }
    return !testo.empty() && std::all_of(testo.begin(), testo.end(),
                                         [](char c) { return c >= '0' && c <= '9'; });
}

// The whole number a numeric field's text stands for: an optional sign, then
// digits and nothing else; any other text stands for 0. Values far outside
// every width are held at a bound that is itself outside every width.
int64_t valore_numerico(std::string_view testo) {
    constexpr int64_t oltre = int64_t{1} << 40;
    if (!intero_con_segno(testo)) {
        return 0;
    }
    const bool negativo = testo.front() == '-';
    if (testo.front() == '+' || negativo) {
        testo.remove_prefix(1);
    }
    int64_t valore = 0;
    for (char cifra : testo) {
        valore = std::min(valore * 10 + (cifra - '0'), oltre);
    }
    return negativo ? -valore : valore;
}


// The widths a field is read with, 0 for a text; a field's place here is
// what the trace keeps of its width.
constexpr std::array<int32_t, 4> larghezze{0, 8, 16, 32};
constexpr unsigned bit_ruolo = 2;

uint8_t tipo_campo(RuoloCampo ruolo, int32_t larghezza) {
    const auto codice = std::find(larghezze.begin(), larghezze.end(), larghezza) - larghezze.begin();
    return static_cast<uint8_t>(static_cast<unsigned>(codice) << bit_ruolo |
                                static_cast<unsigned>(ruolo));
}

RuoloCampo ruolo_di(uint8_t tipo) {
    return static_cast<RuoloCampo>(tipo & ((1U << bit_ruolo) - 1));
}

int32_t larghezza_di(uint8_t tipo) {
    return larghezze.at(static_cast<std::size_t>(tipo >> bit_ruolo));
}

// Reads the field that starts at `passo` (blanks first), as a number when
// `larghezza` is not 0, and moves `passo` past it and its delimiter. The
// reader and the trace both read through it, so that a field read again is
// the field that was read.
CampoLetto scorri_campo(std::string_view dati, PassoLettura& passo, int32_t larghezza) {
    const auto fine = [&] { return passo.posizione >= dati.size(); };
    const auto a_fine_riga = [&] {
        return !fine() && (dati[passo.posizione] == cr || dati[passo.posizione] == lf);
    };
    const auto salta_spazi = [&] {
        while (!fine() && dati[passo.posizione] == spazio) {
            ++passo.posizione;
        }
    };
    salta_spazi();
    CampoLetto campo;
    campo.punto = {passo.riga, static_cast<int32_t>(passo.posizione - passo.inizio_riga) + 1};
    const std::size_t inizio = passo.posizione;
    while (!fine() && dati[passo.posizione] != virgola && !a_fine_riga() &&
           !(larghezza != 0 && dati[passo.posizione] == spazio)) {
        ++passo.posizione;
    }
    campo.byte = dati.substr(inizio, passo.posizione - inizio);
    campo.larghezza = larghezza;
    campo.tabulazione = campo.byte.find('\t') != std::string_view::npos;
    if (larghezza != 0) {
        campo.valore = valore_numerico(campo.byte);
        campo.numero_pulito = intero_con_segno(campo.byte);
        const auto [minimo, massimo] = intervallo_letto(larghezza);
        campo.fuori_misura = campo.valore < minimo || campo.valore > massimo;
        salta_spazi();
    }
    campo.a_capo = fine() || a_fine_riga();
    if (fine()) {
        return campo;
    }
    if (dati[passo.posizione] == virgola) {
        ++passo.posizione;
    } else if (a_fine_riga()) {
        const bool crlf = dati[passo.posizione] == cr && passo.posizione + 1 < dati.size() &&
                          dati[passo.posizione + 1] == lf;
        passo.posizione += crlf ? 2 : 1;
        ++passo.riga;
        passo.inizio_riga = passo.posizione;
    }
    return campo;
}

// Only A to Z change, as in the "C" locale the program runs in; done here
// rather than through the locale because keyword tests compare every
// character of every line.
constexpr char minuscola(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}
}  // namespace

CampoLetto TracciaLettura::operator[](std::size_t indice) const {
    const std::size_t tappa = indice / campi_per_tappa;
    Blocco& blocco = letti_[tappa % letti_.size()];
    if (blocco.tappa != tappa) {
        blocco.tappa = tappa;
        blocco.campi.clear();
        PassoLettura passo = tappe_.at(tappa);
        const std::size_t ultimo = std::min(size(), (tappa + 1) * campi_per_tappa);
        for (std::size_t i = tappa * campi_per_tappa; i < ultimo; ++i) {
            CampoLetto campo = scorri_campo(byte_, passo, larghezza_di(tipi_[i]));
            campo.ruolo = ruolo_di(tipi_[i]);
            blocco.campi.push_back(campo);
        }
    }
    return blocco.campi.at(indice % campi_per_tappa);
}

void TracciaLettura::aggiungi(const PassoLettura& prima, RuoloCampo ruolo, int32_t larghezza) {
    if (tipi_.size() % campi_per_tappa == 0) {
        tappe_.push_back(prima);
    }
    tipi_.push_back(tipo_campo(ruolo, larghezza));
    letti_ = {};
}

void TracciaLettura::cambia_ruolo(RuoloCampo ruolo) {
    if (!tipi_.empty()) {
        tipi_.back() = tipo_campo(ruolo, larghezza_di(tipi_.back()));
        letti_ = {};
    }
}

LettoreCampi::LettoreCampi(std::string_view dati, TracciaLettura* traccia, PuntiLetti* punti)
    : dati_(dati), punti_(punti), traccia_(traccia) {
    if (traccia_ == nullptr) {
        return;
    }
    // A trace records one reading: whatever it held goes.
    traccia_->byte_ = std::string(dati);
    // A field takes one byte at least (its delimiter) but the last: reserved
    // whole, as pages never written take no memory, where growing would
    // hold the old and the new array at once.
    const std::size_t campi_al_piu = traccia_->byte_.size() + 1;
    traccia_->tipi_.clear();
    traccia_->tipi_.reserve(campi_al_piu);
    traccia_->tappe_.clear();
    traccia_->tappe_.reserve(campi_al_piu / TracciaLettura::campi_per_tappa + 1);
    traccia_->oltre_la_fine_ = false;
    traccia_->letti_ = {};
    dati_ = traccia_->byte_;
}

CampoLetto LettoreCampi::campo(int32_t larghezza) {
    if (fine()) {
        if (traccia_ != nullptr) {
            traccia_->oltre_la_fine_ = true;
        }
        throw ErroreLettura(CausaLettura::oltre_la_fine,
                            "field asked for at the end of the file, after line " +
                                std::to_string(passo_.riga));
    }
    const PassoLettura prima = passo_;
    const CampoLetto letto = scorri_campo(dati_, passo_, larghezza);
    campo_ = letto.punto;
    if (punti_ != nullptr) {
        punti_->punto = campo_;
        if (punti_->valori_letti < punti_->valori.size()) {
            punti_->valori[punti_->valori_letti++] = campo_;
        }
    }
    if (traccia_ != nullptr) {
        traccia_->aggiungi(prima, RuoloCampo::valore, larghezza);
    }
    return letto;
}

std::string LettoreCampi::testo() {
    return std::string(campo(0).byte);
}

std::string LettoreCampi::chiave() {
    std::string campo = testo();
    if (punti_ != nullptr) {
        punti_->chiave = campo_;
        punti_->valori_letti = 0;
    }
    if (traccia_ != nullptr) {
        traccia_->cambia_ruolo(RuoloCampo::chiave);
    }
    return campo;
}

void LettoreCampi::segna_commento() {
    if (traccia_ != nullptr) {
        traccia_->cambia_ruolo(RuoloCampo::commento);
    }
}

IntervalloNumero intervallo_letto(int32_t larghezza) {
    switch (larghezza) {
        case 8: return {0, std::numeric_limits<uint8_t>::max()};
        case 16: return {std::numeric_limits<int16_t>::min(), std::numeric_limits<int16_t>::max()};
        default: return {std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()};
    }
}

int64_t LettoreCampi::numero(int32_t larghezza) {
    const CampoLetto letto = campo(larghezza);
    if (letto.fuori_misura) {
        throw ErroreLettura(CausaLettura::numero_fuori_misura,
                            "number " + std::to_string(letto.valore) + " out of range on line " +
                                std::to_string(campo_.riga));
    }
    return letto.valore;
}

uint8_t LettoreCampi::intero8() {
    return static_cast<uint8_t>(numero(8));
}

int16_t LettoreCampi::intero16() {
    return static_cast<int16_t>(numero(16));
}

int32_t LettoreCampi::intero32() {
    return static_cast<int32_t>(numero(32));
}

bool campo_chiave(LettoreCampi& campi, std::string& riga) {
    if (campi.fine()) {
        return false;
    }
    riga = campi.chiave();
    for (int i = 0; i < commenti_di_fila && !campi.fine(); ++i) {
        if (contiene_esatto(riga, "-")) {
            campi.segna_commento();
            riga = campi.chiave();
        }
    }
    return !campi.fine();
}

bool intestazione(std::string_view campo) {
    campo.remove_prefix(std::min(campo.find_first_not_of(' '), campo.size()));
    return !campo.starts_with('-') && contiene_esatto(campo, "[") && contiene_esatto(campo, "]");
}

bool contiene_esatto(std::string_view campo, std::string_view parola) {
    return campo.find(parola) != std::string_view::npos;
}

bool contiene(std::string_view campo, std::string_view parola) {
    const auto trovata = std::search(campo.begin(), campo.end(), parola.begin(), parola.end(),
                                     [](char a, char b) { return minuscola(a) == minuscola(b); });
    return parola.empty() || trovata != campo.end();
}

int16_t in_16_bit(double valore) {
    if (!(valore >= std::numeric_limits<int16_t>::min() &&
          valore <= std::numeric_limits<int16_t>::max())) {
        throw ErroreLettura(CausaLettura::valore_fuori_misura,
                            "value " + std::to_string(valore) + " does not fit in 16 bits");
    }
    return static_cast<int16_t>(valore);
}

int32_t in_32_bit(int64_t valore) {
    if (valore < std::numeric_limits<int32_t>::min() ||
        valore > std::numeric_limits<int32_t>::max()) {
        throw ErroreLettura(CausaLettura::valore_fuori_misura,
                            "value " + std::to_string(valore) + " does not fit in 32 bits");
    }
    return static_cast<int32_t>(valore);
}

}  // namespace scenario
