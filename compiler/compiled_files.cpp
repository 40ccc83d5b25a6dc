#include "compiler/compiled_files.h"

#include <cstddef>
#include <memory>
#include <stdexcept>
#include <utility>

#include "compiler/compiled_layout.h"
#include "compiler/compiler_errors.h"
#include "description/file_names.h"

namespace scenario {

namespace {

constexpr std::size_t lunghezza_controllo = 25;
// Makes the check text at least 25 characters long whatever the names.
constexpr std::string_view coda_controllo = "aabbccddeeffgghhiillmmnnoo";

constexpr int16_t marca_tabella = 610;
constexpr int16_t marca_celle = 5121;

// Only the letters A to Z change: the names are plain ASCII, and the result
// must not depend on the machine's locale.
char minuscola(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string testo_controllo(const Modello& modello) {
    std::string testo = modello.tabella[voce::ripetizione].nome + modello.tabella[voce::sfondi].nome;
    for (char& c : testo) {
        c = minuscola(c);
    }
    testo += coda_controllo;
    testo.resize(lunghezza_controllo);
    return testo;
}

int32_t codice_carattere(char c) {
    return static_cast<uint8_t>(c);
}

Cella& cella_1(Modello& modello) {
    return modello.celle.at(1);
}

}  // namespace

int16_t codice_gara_og(const Modello& modello) {
    int32_t somma = 0;
    for (const char c : testo_controllo(modello)) {
        somma += codice_carattere(c);
    }
    // 25 codes of at most 255 stay within 16 bits.
    return static_cast<int16_t>(somma);
}

int32_t codice_gara_st(const Modello& modello) {
    const std::string testo = testo_controllo(modello);
    int32_t somma = 0;
    for (std::size_t i = 0; i < testo.size(); ++i) {
        somma += codice_carattere(testo[i]) * static_cast<int32_t>(i + 1);
    }
    return somma;
}

void timbra(Modello& modello) {
    Voce& sfondi = modello.tabella[voce::sfondi];
    Cella& prima = cella_1(modello);
    if (sfondi.valore1 != 0 || prima.dato1 != 0) {
        throw ErroreFatale(codice::contrassegno_occupato);
    }
    sfondi.valore1 = marca_tabella;
    prima.dato1 = marca_celle;
    if (sfondi.orario != 0 || prima.dato2 != 0) {
        throw ErroreFatale(codice::controllo_occupato);
    }
    sfondi.orario = codice_gara_st(modello);
    prima.dato2 = codice_gara_og(modello);
}

std::string byte_celle(const Modello& modello) {
    std::string byte(modello.celle.size() * compilato::byte_per_cella, '\0');
    char* dove = byte.data();
    for (const Cella& cella : modello.celle) {
        dove = compilato::scrivi_record(dove, cella, compilato::campi_cella);
    }
    return byte;
}

std::string byte_tabella(const Modello& modello) {
    std::string byte;
    for (const Voce& voce : modello.tabella) {
        compilato::metti_record(byte, voce, compilato::campi_voce);
    }
    return byte;
}

namespace {

// The plan's bytes gathered into one buffer of fixed size, handed over each
// time it is full. The plan's slots already hold the file's bytes for every
// computed value, and runs of them are copied as they stand. Handing the
// runs over straight from the plan would save the copy, but the system then
// reads the plan's own memory, and in a process that has just made it that
// was several times slower than reading the one buffer again and again.
class Pezzi {
public:
    static constexpr std::size_t misura = 256 * 1024;

    explicit Pezzi(const platform::Folder::Parte& parte) : parte_(parte) { pezzo_.reserve(misura); }

    void metti(std::string_view byte) {
        while (!byte.empty()) {
            const std::string_view adesso = byte.substr(0, misura - pezzo_.size());
            pezzo_.append(adesso);
            byte.remove_prefix(adesso.size());
            if (pezzo_.size() == misura) {
                parte_(pezzo_);
                pezzo_.clear();
            }
        }
    }

    // The values of a column in order.
    void metti(const Tracciato::Colonna& colonna) {
        std::size_t metro = 0;
        for (const Tracciato::Tratto& tratto : colonna.altri()) {
            metti(colonna.posti(metro, tratto.inizio));
            for (metro = tratto.inizio; metro < tratto.fine; ++metro) {
                metti(colonna.nel_file(metro));
            }
        }
        metti(colonna.posti(metro, colonna.size()));
    }

    void finisci() {
        if (!pezzo_.empty()) {
            parte_(pezzo_);
        }
    }

private:
    const platform::Folder::Parte& parte_;
    std::string pezzo_;
};

// One coordinate of a plan left to be laid, laid again as it is written: a
// batch of metres at a time into a short buffer of slots that is emptied
// into the pieces, so that the whole plan is never in memory. The loop that
// lays a batch calls nothing, so the chain stays in registers.
void posa_e_metti(const PianoDaPosare& piano, std::size_t coordinata, Pezzi& pezzi) {
    constexpr std::size_t valori_per_volta = 16 * 1024;
    Tracciato::Colonna colonna;
    std::size_t messi = 0;
    if (piano.con_inizio) {
        colonna.metti(int16_t{0});
        colonna.metti(static_cast<int16_t>(coordinata));
        pezzi.metti(colonna);
        messi = colonna.size();
        colonna.clear();
        const auto posti = std::make_unique<char[]>(valori_per_volta * codifica::byte_per_posto);
        Posatore posatore = Posatore::dall_inizio();
        for (const Posa& posa : piano.pose) {
            for (bool finita = false; !finita;) {
                char* posto = posti.get();
                finita = posatore.posa(posa, valori_per_volta, [&posto, coordinata](codifica::Punto p) {
                    codifica::posto_reale(posto, coordinata == 0 ? p.x : p.y);
                    posto += codifica::byte_per_posto;
                });
                const auto byte = static_cast<std::size_t>(posto - posti.get());
                pezzi.metti(std::string_view(posti.get(), byte));
                messi += byte / codifica::byte_per_posto;
            }
        }
    }
    // The metres the plan has and no curve laid, empty.
    while (messi < piano.metri) {
        colonna.metti(std::monostate{});
        ++messi;
        if (colonna.size() == valori_per_volta) {
            pezzi.metti(colonna);
            colonna.clear();
        }
    }
    pezzi.metti(colonna);
}

}  // namespace

void produci_tracciato(const Modello& modello, const platform::Folder::Parte& parte) {
    Pezzi pezzi(parte);
    // Coordinate 0 of every metre comes first, then coordinate 1.
    for (const std::size_t coordinata : {0u, 1u}) {
        if (modello.modo_piano == ModoPiano::alla_scrittura) {
            posa_e_metti(modello.da_posare, coordinata, pezzi);
        } else {
            pezzi.metti(modello.tracciato.colonna(coordinata));
        }
    }
    pezzi.finisci();
}

std::string byte_tracciato(const Modello& modello) {
    std::string byte;
    produci_tracciato(modello, [&byte](std::string_view pezzo) { byte.append(pezzo); });
    return byte;
}

std::vector<Cella> celle_dai_byte(std::string_view byte) {
    compilato::Lettore lettore{byte};
    std::vector<Cella> celle;
    while (!lettore.finito()) {
        lettore.record = celle.size();
        compilato::prendi_record(lettore, celle.emplace_back(), compilato::campi_cella);
    }
    return celle;
}

std::array<Voce, voce::numero> tabella_dai_byte(std::string_view byte) {
    compilato::Lettore lettore{byte};
    std::array<Voce, voce::numero> tabella{};
    for (std::size_t i = 0; i < tabella.size(); ++i) {
        lettore.record = i;
        compilato::prendi_record(lettore, tabella[i], compilato::campi_voce);
    }
    if (!lettore.finito()) {
        lettore.record = tabella.size();
        lettore.entra("");
        lettore.difetto(compilato::FileNonValido::Difetto::byte_in_piu);
    }
    return tabella;
}

TracciatoNeiByte::TracciatoNeiByte(std::string_view byte) : byte_(byte) {
    compilato::Lettore lettore{byte};
    std::size_t valori = 0;
    ValorePiano valore;
    while (!lettore.finito()) {
        if (valori % valori_per_partenza == 0) {
            partenze_.push_back(lettore.posizione);
        }
        lettore.record = valori;
        lettore.entra("valore");
        compilato::prendi(lettore, valore);
        ++valori;
    }
    if (valori % 2 != 0) {
        lettore.record = valori;
        lettore.entra("");
        lettore.difetto(compilato::FileNonValido::Difetto::elementi_dispari);
    }
    metri_ = valori / 2;
    meta_ = al_valore(metri_).posizione;
}

compilato::Lettore TracciatoNeiByte::al_valore(std::size_t indice) const {
    compilato::Lettore lettore{byte_};
    if (indice == 2 * metri_) {
        lettore.posizione = byte_.size();
        return lettore;
    }
    lettore.posizione = partenze_.at(indice / valori_per_partenza);
    ValorePiano saltato;
    for (std::size_t n = 0; n < indice % valori_per_partenza; ++n) {
        compilato::prendi(lettore, saltato);
    }
    return lettore;
}

std::string_view TracciatoNeiByte::coordinata(std::size_t coordinata) const {
    return coordinata == 0 ? byte_.substr(0, meta_) : byte_.substr(meta_);
}

ValorePiano TracciatoNeiByte::valore(std::size_t metro, std::size_t coordinata) const {
    if (metro >= metri_ || coordinata > 1) {
        throw std::out_of_range("plan value past the end");
    }
    compilato::Lettore lettore = al_valore(coordinata * metri_ + metro);
    ValorePiano letto;
    compilato::prendi(lettore, letto);
    return letto;
}

TracciatoNeiByte::Scorrimento::Scorrimento(const TracciatoNeiByte& piano)
    : cursori_{compilato::Lettore{piano.coordinata(0)}, compilato::Lettore{piano.coordinata(1)}} {}

MetroPiano TracciatoNeiByte::Scorrimento::prossimo() {
    MetroPiano metro;
    compilato::prendi(cursori_[0], metro[0]);
    compilato::prendi(cursori_[1], metro[1]);
    return metro;
}

namespace {

// One coordinate's values, already checked, into a column.
Tracciato::Colonna colonna_dai_byte(std::string_view byte, std::size_t valori) {
    Tracciato::Colonna colonna;
    colonna.reserve(valori);
    compilato::Lettore lettore{byte};
    ValorePiano valore;
    while (!lettore.finito()) {
        // A run of computed values holds the column's own slots: taken whole.
        std::size_t fine = lettore.posizione;
        while (byte.size() - fine >= codifica::byte_per_posto &&
               leggi<uint16_t>(byte.data() + fine) == etichetta::reale) {
            fine += codifica::byte_per_posto;
        }
        if (fine > lettore.posizione) {
            colonna.metti_reali(byte.substr(lettore.posizione, fine - lettore.posizione));
            lettore.posizione = fine;
            continue;
        }
        compilato::prendi(lettore, valore);
        colonna.metti(valore);
    }
    return colonna;
}

}  // namespace

Tracciato tracciato_dai_byte(std::string_view byte) {
    const TracciatoNeiByte piano(byte);
    return Tracciato(colonna_dai_byte(piano.coordinata(0), piano.size()),
                     colonna_dai_byte(piano.coordinata(1), piano.size()));
}

std::vector<FileCompilato> file_da_scrivere(const Modello& modello) {
    const Identita id{modello.linea, modello.treno};
    using platform::Folder;
    std::vector<FileCompilato> file;
    if (modello.con_tracciato == ConTracciato::si && modello.modo_piano != ModoPiano::misurato) {
        // Made as it is written: the largest file of all is never whole in memory.
        file.push_back({nome_piano_compilato(id), [&modello](const Folder::Parte& parte) {
                            produci_tracciato(modello, parte);
                        }});
    }
    file.push_back({nome_tabella_compilata(id),
                    [&modello](const Folder::Parte& parte) { parte(byte_tabella(modello)); }});
    file.push_back({nome_celle_compilate(id),
                    [&modello](const Folder::Parte& parte) { parte(byte_celle(modello)); }});
    return file;
}

void scrivi_compilati(platform::Folder& cartella, const std::vector<FileCompilato>& file) {
    std::vector<platform::Folder::FileNuovo> nuovi;
    nuovi.reserve(file.size());
    for (const FileCompilato& f : file) {
        nuovi.push_back({f.nome, f.produci});
    }
    // Replaced as a set: the simulator must never meet the plan of one
    // compilation beside the cells of another.
    cartella.replace_set(nuovi);
}

}  // namespace scenario
