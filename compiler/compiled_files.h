#pragma once
// The last stage of the compiler: the markers and check codes stamped into
// the model, then the compiled scenario written as up to three files (line
// plan, table, cells), each replaced whole.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "compiler/compiled_layout.h"
#include "compiler/track_model.h"
#include "platform/folder.h"

namespace scenario {

// Sums over the first 25 characters of the check text: the train number and
// the line name lower-cased, followed by a fixed tail. `codice_gara_og` adds
// the character codes, `codice_gara_st` weights each by its position (1 to 25).
int16_t codice_gara_og(const Modello& modello);
int32_t codice_gara_st(const Modello& modello);

// The markers 610 and 5121 and the two check codes, each in a slot that must
// still be zero: ErroreFatale "1250" or "1251" otherwise. Needs cell 1.
void timbra(Modello& modello);

// The whole content of each compiled file.
std::string byte_celle(const Modello& modello);
std::string byte_tabella(const Modello& modello);
std::string byte_tracciato(const Modello& modello);

// The plan's content handed to `parte` in pieces made as they go, so that
// the largest file of all is never whole in memory twice; with
// ModoPiano::alla_scrittura it is laid as it goes, and never whole at all.
void produci_tracciato(const Modello& modello, const platform::Folder::Parte& parte);

// The model back from the bytes of each compiled file, read through the same
// layout that wrote them. Bytes that do not follow the layout are a
// compilato::FileNonValido naming where: a cell file that ends inside a
// record, a table of other than 87 entries, a plan that ends inside a value,
// holds an unknown tag or an odd number of values.
std::vector<Cella> celle_dai_byte(std::string_view byte);
std::array<Voce, voce::numero> tabella_dai_byte(std::string_view byte);
Tracciato tracciato_dai_byte(std::string_view byte);

// The plan read in place from its file's bytes, which must outlive it,
// without a Tracciato beside them: the bytes are checked when it is made,
// with the same FileNonValido as `tracciato_dai_byte`, and each value is
// read from them when asked for. Besides the bytes it holds only where every
// `valori_per_partenza`-th value starts, a 256th of the values at most.
class TracciatoNeiByte {
public:
    explicit TracciatoNeiByte(std::string_view byte);

    // Metres of the plan.
    std::size_t size() const noexcept { return metri_; }
    bool empty() const noexcept { return metri_ == 0; }
    // The file's bytes of one coordinate's values: coordinate 0 of every
    // metre comes first in the file, then coordinate 1.
    std::string_view coordinata(std::size_t coordinata) const;
    // One value, found from the nearest start kept before it;
    // std::out_of_range past the end.
    ValorePiano valore(std::size_t metro, std::size_t coordinata) const;

    // The metres in order from the first, each read as it is reached: one
    // cursor over each coordinate's bytes.
    class Scorrimento {
    public:
        explicit Scorrimento(const TracciatoNeiByte& piano);
        MetroPiano prossimo();

    private:
        std::array<compilato::Lettore, 2> cursori_;
    };

    static constexpr std::size_t valori_per_partenza = 256;

private:
    // A reader placed at the start of value `indice` of the file (both
    // coordinates in one count).
    compilato::Lettore al_valore(std::size_t indice) const;

    std::string_view byte_;
    std::size_t metri_ = 0;
    std::size_t meta_ = 0;  // where coordinate 1 starts
    std::vector<std::size_t> partenze_;
};

// A compiled scenario as its files read back: the cells, the table and, when
// compiled with it, the plan.
struct Compilati {
    std::vector<Cella> celle;
    std::array<Voce, voce::numero> tabella{};
    std::optional<Tracciato> tracciato;
};

// One compiled file: its name and what makes its bytes, handed over in
// parts as they are made.
struct FileCompilato {
    std::string nome;
    platform::Folder::Produttore produci;
};

// The compiled files of a stamped model, in the order the program writes
// them: the plan (only when `con_tracciato` asks for it and the plan is not
// only ModoPiano::misurato), the table and the cells. Each is made from the
// model when its bytes are asked for, so the model must outlive them.
std::vector<FileCompilato> file_da_scrivere(const Modello& modello);

// Replaces the files in `cartella` as one set: a failure, also one in making
// a file's bytes, leaves every earlier file as it was.
void scrivi_compilati(platform::Folder& cartella, const std::vector<FileCompilato>& file);

}  // namespace scenario
