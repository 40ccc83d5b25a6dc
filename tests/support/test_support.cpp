/*
 * Gives the tests whole-file reads and writes that throw on failure, a throwaway folder, and gtest
 * assertion results that explain a mismatch. Byte comparisons report the first differing offset
 * and line. Compiled files are first decoded by their layout, so the message names the record and
 * field; if decoding finds no difference, the check falls back to raw bytes. file_della_corsa
 * brings these together, checking the files a run wrote against the data kept under
 * SCENARIO_TEST_DATA.
 */
#include "tests/support/test_support.h"

#include <algorithm>
#include <fstream>
#include <optional>
#include <random>
#include <sstream>

#include "compiler/compiled_files.h"
#include "compiler/decompiler.h"

namespace scenario::test {

std::string leggi(const std::filesystem::path& percorso) {
    std::ifstream file(percorso, std::ios::binary);
    // Only a failure to open is reported; the whole content is then copied through the stream
    // buffer.
    if (!file) {
        throw std::runtime_error("cannot read " + percorso.string());
    }
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

void scrivi(const std::filesystem::path& percorso, std::string_view bytes) {
    std::ofstream file(percorso, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Checked after the write, so a failure either to open or to write throws.
    if (!file) {
        throw std::runtime_error("cannot write " + percorso.string());
    }
}

Modello modello_con_celle(int32_t ultima) {
    Modello modello;
    // Cells 0 to ultima, all default-valued.
    modello.celle.resize(static_cast<std::size_t>(ultima) + 1);
    return modello;
}

namespace {
std::string descrivi(const Cella& c) {
    std::ostringstream testo;
    testo << "{tipo " << int{c.tipo} << ", dato " << c.dato1 << ' ' << c.dato2 << ' ' << c.dato3
          << ' ' << c.dato4 << ", tempo " << int{c.tempo} << ", preavviso " << int{c.preavviso}
          << ", montagna " << int{c.montagna} << ", velocita " << int{c.velocita}
          << ", pendenza " << int{c.pendenza} << ", aderenza " << int{c.aderenza} << '}';
    return testo.str();
}
}  // namespace

::testing::AssertionResult stesse_celle(const std::vector<Cella>& attese,
                                        const std::vector<Cella>& ottenute) {
    // A size mismatch is reported on its own, before any cell is compared.
    if (attese.size() != ottenute.size()) {
        return ::testing::AssertionFailure()
               << attese.size() << " cells expected, " << ottenute.size() << " found";
    }
    // Only the first differing cell is reported, with both values spelled out.
    for (std::size_t i = 0; i < attese.size(); ++i) {
        if (attese[i] != ottenute[i]) {
            return ::testing::AssertionFailure() << "cell " << i << ": expected "
                                                 << descrivi(attese[i]) << ", found "
                                                 << descrivi(ottenute[i]);
        }
    }
    return ::testing::AssertionSuccess();
}

std::string dati_attesi(std::string_view relativo) {
    return leggi(std::filesystem::path(SCENARIO_TEST_DATA) / relativo);
}

::testing::AssertionResult stessi_byte(std::string_view attesi, std::string_view ottenuti) {
    if (attesi == ottenuti) {
        return ::testing::AssertionSuccess();
    }
    // The four-iterator mismatch stops at the end of the shorter view, so a prefix is handled too.
    const auto diversi = std::mismatch(attesi.begin(), attesi.end(), ottenuti.begin(), ottenuti.end());
    const auto offset = static_cast<std::size_t>(diversi.first - attesi.begin());
    // Counts newlines before the offset. For "ab\ncd" against "ab\ncx", the offset is 4, the line
    // is 2, and the bytes are 0x64 and 0x78.
    const auto riga = 1 + std::count(attesi.begin(), attesi.begin() + static_cast<std::ptrdiff_t>(offset), '\n');
    auto byte_a = [](std::string_view testo, std::size_t i) {
        // Past the end of one view, which happens when it is a prefix of the other.
        if (i >= testo.size()) {
            return std::string("end of data");
        }
        std::ostringstream out;
        out << "0x" << std::hex << static_cast<int>(static_cast<unsigned char>(testo[i]));
        return out.str();
    };
    return ::testing::AssertionFailure()
           << "first difference at offset " << offset << " (line " << riga << "): expected "
           << byte_a(attesi, offset) << ", got " << byte_a(ottenuti, offset) << "; sizes "
           << attesi.size() << " and " << ottenuti.size();
}

::testing::AssertionResult stesso_compilato(const Identita& id, const std::string& nome,
                                            std::string_view attesi, std::string_view ottenuti) {
    if (attesi == ottenuti) {
        return ::testing::AssertionSuccess();
    }
    std::optional<Differenza> differenza;
    // Names the record kind used in messages; plan files keep this default.
    std::string_view record = "plan value";  // counted in file order
    try {
        // The decoder is chosen by the file's name: cell file, table file, or otherwise plan.
        if (nome == nome_celle_compilate(id)) {
            record = "cell";
            differenza = differenza_celle(celle_dai_byte(attesi), celle_dai_byte(ottenuti), nome);
        } else if (nome == nome_tabella_compilata(id)) {
            record = "entry";
            differenza = differenza_tabella(tabella_dai_byte(attesi), tabella_dai_byte(ottenuti), nome);
        } else {
            differenza = differenza_piano(tracciato_dai_byte(attesi), tracciato_dai_byte(ottenuti), nome);
        }
    } catch (const compilato::FileNonValido& non_valido) {
        return ::testing::AssertionFailure()
               << "bytes that do not follow the layout at byte " << non_valido.byte() << ", " << record
               << " " << non_valido.record() << ", field " << non_valido.campo() << ": " << non_valido.what();
    }
    // The decoders can see no difference even though the bytes differ; the raw comparison then
    // gives the offset instead.
    if (!differenza) {
        return stessi_byte(attesi, ottenuti);
    }
    ::testing::AssertionResult diversi = ::testing::AssertionFailure();
    diversi << "first difference at byte " << differenza->byte << ", " << record << " " << differenza->record;
    // An empty field name marks the point where one file ends before the other.
    if (differenza->campo.empty()) {
        diversi << ", where one file ends";
    } else {
        diversi << ", field " << differenza->campo;
    }
    return diversi << "; sizes " << attesi.size() << " and " << ottenuti.size();
}

::testing::AssertionResult file_della_corsa(const std::map<std::string, std::string, std::less<>>& file) {
    const Identita id = identita_scenario();
    struct Atteso {
        std::string nome;
        const char* dati;
        bool compilato;
    };
    // The six files a run should write, each paired with its kept data, and with whether it is
    // decoded before comparing.
    const Atteso attesi[] = {
        {nome_note(id), "documents/data/note.txt", false},
        {nome_rallentamenti(id), "documents/data/rallentamenti.txt", false},
        {nome_scheda_treno(id), "documents/data/scheda_treno.txt", false},
        {nome_piano_compilato(id), "compiler/data/linea.dat", true},
        {nome_tabella_compilata(id), "compiler/data/treno.sim", true},
        {nome_celle_compilate(id), "compiler/data/treno.dat", true},
    };
    std::ostringstream diversi;
    std::size_t trovati = 0;
    for (const Atteso& atteso : attesi) {
        const auto scritto = file.find(atteso.nome);
        // A missing file is noted and the others are still checked, so one message lists every
        // difference.
        if (scritto == file.end()) {
            diversi << "\nmissing: " << atteso.nome;
            continue;
        }
        ++trovati;
        const std::string byte = dati_attesi(atteso.dati);
        const ::testing::AssertionResult uguale =
            atteso.compilato ? stesso_compilato(id, atteso.nome, byte, scritto->second)
                             : stessi_byte(byte, scritto->second);
        if (!uguale) {
            diversi << "\n" << atteso.nome << " (against tests/" << atteso.dati << "): " << uguale.message();
        }
    }
    // Files in the map that match no expected name.
    if (trovati < file.size()) {
        diversi << "\n" << file.size() - trovati << " more files than the run's";
    }
    if (diversi.str().empty()) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "the run's files differ from those kept:" << diversi.str();
}

CartellaTemporanea::CartellaTemporanea() {
    std::random_device seme;
    std::mt19937_64 caso(seme());
    // A random 64-bit number keeps concurrent folders apart under the system temporary folder.
    percorso_ = std::filesystem::temp_directory_path() / ("scenario-test-" + std::to_string(caso()));
    std::filesystem::create_directories(percorso_);
}

CartellaTemporanea::~CartellaTemporanea() {
    std::error_code ignorato;
    // Errors are ignored so that the destructor never throws.
    std::filesystem::remove_all(percorso_, ignorato);
}

Tracciato piano_di(const std::vector<MetroPiano>& metri) {
    Tracciato piano;
    // Copies each metre into the plan in the given order.
    for (const MetroPiano& metro : metri) {
        piano.push_back(metro);
    }
    return piano;
}

}  // namespace scenario::test
