// The proof of a decompilation: its descriptions compiled again with the
// program's own compiler, and the files that gives compared with the ones
// they came from. Both sides are the files' records: the compiler writes its
// model record by record through the layout, and the given files are read
// back through the same layout, which gives back every byte. Records equal
// field by field are therefore equal byte for byte, and the first field
// that differs names the first byte that does.

#include <string_view>
#include <type_traits>

#include "compiler/compile_descriptions.h"
#include "compiler/compiled_layout.h"
#include "compiler/decompiler.h"

namespace scenario {

namespace {

// Bytes of a field in its file: a number its width, a text its 16-bit
// length and its bytes.
template <typename T>
std::size_t misura(const T& valore) {
    if constexpr (std::is_same_v<T, std::string>) {
        return sizeof(uint16_t) + valore.size();
    } else {
        return sizeof(T);
    }
}

struct Campo {
    std::string_view nome;
    std::size_t byte = 0;  // from the start of the record
};

// The first field in which two records differ, with its place in the record.
template <typename Record, typename Campi>
std::optional<Campo> campo_diverso(const Record& a, const Record& b, const Campi& campi) {
    std::optional<Campo> diverso;
    std::size_t byte = 0;
    std::apply(
        [&](const auto&... campo) {
            const auto prova = [&](const auto& c) {
                if (diverso) {
                    return;
                }
                if (a.*c.membro != b.*c.membro) {
                    diverso = Campo{c.nome, byte};
                }
                byte += misura(a.*c.membro);
            };
            (prova(campo), ...);
        },
        campi);
    return diverso;
}

// The first record of two lists that differ, as a Differenza of the file
// `file`; `misura_record` gives the bytes of a record of the given list.
template <typename Lista, typename Campi, typename Misura>
std::optional<Differenza> lista_diversa(const Lista& attesa, const Lista& fatta, const Campi& campi,
                                        const std::string& file, Misura misura_record) {
    std::size_t byte = 0;
    const std::size_t comuni = std::min(attesa.size(), fatta.size());
    for (std::size_t i = 0; i < comuni; ++i) {
        if (const auto campo = campo_diverso(attesa[i], fatta[i], campi)) {
            return Differenza{Differenza::Genere::valore, file, byte + campo->byte, i,
                              std::string(campo->nome)};
        }
        byte += misura_record(attesa[i]);
    }
    if (attesa.size() != fatta.size()) {
        return Differenza{Differenza::Genere::lunghezza, file, byte, comuni, ""};
    }
    return std::nullopt;
}

std::size_t byte_della_voce(const Voce& voce) {
    return std::apply([&voce](const auto&... c) { return (misura(voce.*c.membro) + ...); },
                      compilato::campi_voce);
}

// The first value of two plans that differ, in file order: coordinate 0 of
// every metre, then coordinate 1.
std::optional<Differenza> piano_diverso(const Tracciato& atteso, const Tracciato& fatto,
                                        const std::string& file) {
    std::size_t byte = 0;
    std::size_t record = 0;
    for (const std::size_t coordinata : {0u, 1u}) {
        const Tracciato::Colonna& a = atteso.colonna(coordinata);
        const Tracciato::Colonna& f = fatto.colonna(coordinata);
        const std::size_t comuni = std::min(a.size(), f.size());
        for (std::size_t i = 0; i < comuni; ++i, ++record) {
            if (a.nel_file(i) != f.nel_file(i)) {
                return Differenza{Differenza::Genere::valore, file, byte, record, "valore"};
            }
            byte += a.nel_file(i).size();
        }
        if (a.size() != f.size()) {
            return Differenza{Differenza::Genere::lunghezza, file, byte, record, ""};
        }
    }
    return std::nullopt;
}

}  // namespace

std::optional<Differenza> prova_decompilazione(const Compilati& compilati,
                                               const Descrizioni& descrizioni,
                                               const Identita& id) {
    const std::string celle = nome_celle_compilate(id);
    // The compiled files' bytes are not made: they are the model's records,
    // which the proof compares.
    const EsitoCompilazione esito =
        compila_descrizioni(id, descrizioni.linea, descrizioni.treno,
                            {.con_tracciato = compilati.tracciato ? ConTracciato::si : ConTracciato::no});
    if (esito.senza_celle()) {
        return Differenza{Differenza::Genere::senza_celle, celle, 0, 0, ""};
    }
    if (esito.fatale) {
        // Both fatal slots are those of cell 1: the marker's `dato1`, one byte
        // into its record, and the check code's `dato2` after it.
        const bool controllo = *esito.fatale == codice::controllo_occupato;
        return Differenza{Differenza::Genere::fatale, celle,
                          compilato::byte_per_cella + 1 + (controllo ? sizeof(int16_t) : 0), 1,
                          controllo ? "dato2" : "dato1", *esito.fatale};
    }
    const Modello& modello = esito.modello;
    // The model holds what was written, stamps included.
    if (compilati.tracciato) {
        if (auto diversa = differenza_piano(*compilati.tracciato, modello.tracciato,
                                            nome_piano_compilato(id))) {
            return diversa;
        }
    }
    if (auto diversa = differenza_tabella(compilati.tabella, modello.tabella, nome_tabella_compilata(id))) {
        return diversa;
    }
    return differenza_celle(compilati.celle, modello.celle, celle);
}

std::optional<Differenza> differenza_celle(const std::vector<Cella>& attese,
                                           const std::vector<Cella>& fatte, const std::string& file) {
    return lista_diversa(attese, fatte, compilato::campi_cella, file,
                         [](const Cella&) { return compilato::byte_per_cella; });
}

std::optional<Differenza> differenza_tabella(const std::array<Voce, voce::numero>& attesa,
                                             const std::array<Voce, voce::numero>& fatta,
                                             const std::string& file) {
    return lista_diversa(attesa, fatta, compilato::campi_voce, file, byte_della_voce);
}

std::optional<Differenza> differenza_piano(const Tracciato& atteso, const Tracciato& fatto,
                                           const std::string& file) {
    if (atteso == fatto) {
        return std::nullopt;
    }
    return piano_diverso(atteso, fatto, file);
}

}  // namespace scenario
