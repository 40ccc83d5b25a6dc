#include "description/field_reader.h"

#include <algorithm>
#include <limits>

namespace scenario {

namespace {
constexpr char spazio = ' ';
constexpr char virgola = ',';
constexpr char cr = '\r';
constexpr char lf = '\n';

std::string leggi_file(const platform::Folder& cartella, std::string_view nome) {
    try {
        return cartella.read(nome);
    } catch (const platform::FileError& guasto) {
        throw ErroreLettura(CausaLettura::file_illeggibile,
                            "cannot read " + guasto.path() + ": " + guasto.reason());
    }
}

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

// Only A to Z change, as in the "C" locale the program runs in; done here
// rather than through the locale because keyword tests compare every
// character of every line.
constexpr char minuscola(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}
}  // namespace

LettoreCampi::LettoreCampi(const platform::Folder& cartella, std::string_view nome,
                           PuntoTesto* punto_letto, TracciaLettura* traccia)
    : dati_(leggi_file(cartella, nome)), punto_letto_(punto_letto), traccia_(traccia) {}

LettoreCampi::LettoreCampi(std::string dati, TracciaLettura* traccia)
    : dati_(std::move(dati)), traccia_(traccia) {}

void LettoreCampi::inizio_campo() {
    if (fine()) {
        if (traccia_ != nullptr) {
            traccia_->oltre_la_fine = true;
        }
        throw ErroreLettura(CausaLettura::oltre_la_fine,
                            "field asked for at the end of the file, after line " +
                                std::to_string(riga_));
    }
    while (!fine() && dati_[posizione_] == spazio) {
        ++posizione_;
    }
    campo_ = {riga_, static_cast<int32_t>(posizione_ - inizio_riga_) + 1};
    if (punto_letto_ != nullptr) {
        *punto_letto_ = campo_;
    }
}

CampoLetto* LettoreCampi::traccia_campo(std::size_t inizio, RuoloCampo ruolo) {
    if (traccia_ == nullptr) {
        return nullptr;
    }
    CampoLetto& campo = traccia_->campi.emplace_back();
    campo.punto = campo_;
    campo.byte = dati_.substr(inizio, posizione_ - inizio);
    campo.ruolo = ruolo;
    campo.tabulazione = campo.byte.find('\t') != std::string::npos;
    return &campo;
}

bool LettoreCampi::a_fine_riga() const {
    return !fine() && (dati_[posizione_] == cr || dati_[posizione_] == lf);
}

void LettoreCampi::consuma_delimitatore() {
    if (fine()) {
        return;
    }
    if (dati_[posizione_] == virgola) {
        ++posizione_;
    } else if (a_fine_riga()) {
        const bool crlf = dati_[posizione_] == cr && posizione_ + 1 < dati_.size() &&
                          dati_[posizione_ + 1] == lf;
        posizione_ += crlf ? 2 : 1;
        ++riga_;
        inizio_riga_ = posizione_;
    }
}

std::string LettoreCampi::testo() {
    inizio_campo();
    const std::size_t inizio = posizione_;
    while (!fine() && dati_[posizione_] != virgola && !a_fine_riga()) {
        ++posizione_;
    }
    std::string campo = dati_.substr(inizio, posizione_ - inizio);
    if (CampoLetto* traccia = traccia_campo(inizio, RuoloCampo::valore)) {
        traccia->a_capo = fine() || a_fine_riga();
    }
    consuma_delimitatore();
    return campo;
}

std::string LettoreCampi::chiave() {
    std::string campo = testo();
    if (traccia_ != nullptr) {
        traccia_->campi.back().ruolo = RuoloCampo::chiave;
    }
    return campo;
}

void LettoreCampi::segna_commento() {
    if (traccia_ != nullptr && !traccia_->campi.empty()) {
        traccia_->campi.back().ruolo = RuoloCampo::commento;
    }
}

IntervalloNumero intervallo_letto(int32_t larghezza) {
    switch (larghezza) {
    case 8:
        return {0, std::numeric_limits<uint8_t>::max()};
    case 16:
        return {std::numeric_limits<int16_t>::min(), std::numeric_limits<int16_t>::max()};
    default:
        return {std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()};
    }
}

int64_t LettoreCampi::numero(int32_t larghezza) {
    const auto [minimo, massimo] = intervallo_letto(larghezza);
    inizio_campo();
    const std::size_t inizio = posizione_;
    while (!fine() && dati_[posizione_] != virgola && dati_[posizione_] != spazio &&
           !a_fine_riga()) {
        ++posizione_;
    }
    const std::string_view cifre = std::string_view(dati_).substr(inizio, posizione_ - inizio);
    const int64_t valore = valore_numerico(cifre);
    CampoLetto* traccia = traccia_campo(inizio, RuoloCampo::valore);
    while (!fine() && dati_[posizione_] == spazio) {
        ++posizione_;
    }
    const bool fuori = valore < minimo || valore > massimo;
    if (traccia != nullptr) {
        traccia->larghezza = larghezza;
        traccia->valore = valore;
        traccia->numero_pulito = intero_con_segno(cifre);
        traccia->fuori_misura = fuori;
        traccia->a_capo = fine() || a_fine_riga();
    }
    consuma_delimitatore();
    if (fuori) {
        throw ErroreLettura(CausaLettura::numero_fuori_misura,
                            "number " + std::to_string(valore) + " out of range on line " +
                                std::to_string(campo_.riga));
    }
    return valore;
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
    constexpr int commenti_saltati = 2;
    if (campi.fine()) {
        return false;
    }
    riga = campi.chiave();
    for (int i = 0; i < commenti_saltati && !campi.fine(); ++i) {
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
