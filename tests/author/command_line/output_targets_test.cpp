// Every command that writes, against every kind of thing its output's name
// may hold: a file is replaced, a device written in place, and anything
// else refused at once, leaving it as it was, with no temporary beside it;
// only a file the author names with -o is reached through a symbolic link.
#ifndef _WIN32

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "launcher/run.h"
#include "platform/disk_folder.h"
#include "tests/author/author_fixture.h"
#include "tests/support/test_support.h"

namespace scenario {
namespace {

namespace fs = std::filesystem;

const std::string vecchio = "vecchio";

enum class Genere { assente, file, sola_lettura, collegamento_a_file, dispositivo, tubo, presa, cartella, collegamento_rotto };

// Puts a thing of that kind under `nome`; a device is a link to the null
// device, which anyone may make.
void prepara(const fs::path& nome, Genere genere) {
    const fs::path altrove = nome.parent_path().parent_path() / "altrove";
    switch (genere) {
        case Genere::assente:
            break;
        case Genere::file:
            test::scrivi(nome, vecchio);
            break;
        case Genere::sola_lettura:
            test::scrivi(nome, vecchio);
            fs::permissions(nome, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
            break;
        case Genere::collegamento_a_file:
            test::scrivi(altrove, vecchio);
            fs::create_symlink(altrove, nome);
            break;
        case Genere::dispositivo:
            fs::create_symlink("/dev/null", nome);
            break;
        case Genere::tubo:
            ASSERT_EQ(::mkfifo(nome.c_str(), 0600), 0);
            break;
        case Genere::presa: {
            // Bound under a short name, which a socket's address needs, then
            // given the long one.
            const fs::path breve = nome.parent_path().parent_path() / "presa";
            const int presa = ::socket(AF_UNIX, SOCK_STREAM, 0);
            sockaddr_un indirizzo{};
            indirizzo.sun_family = AF_UNIX;
            ASSERT_LT(breve.native().size(), sizeof indirizzo.sun_path);
            breve.native().copy(indirizzo.sun_path, breve.native().size());
            ASSERT_EQ(::bind(presa, reinterpret_cast<const sockaddr*>(&indirizzo), sizeof indirizzo), 0);
            ::close(presa);
            fs::rename(breve, nome);
            break;
        }
        case Genere::cartella:
            fs::create_directory(nome);
            break;
        case Genere::collegamento_rotto:
            fs::create_symlink(altrove / "nessuno", nome);
            break;
    }
}

// What the command must have done to the name.
enum class Atteso {
    scritto,      // a new file, or the old one replaced
    attraverso,   // the linked file replaced, the link kept
    sul_posto,    // the device written, status 0
    rifiutato,    // status 2 (1 for the program's failure), the name as it was
};

class ComandiCheScrivono : public ::testing::Test {
protected:
    void SetUp() override {
        const test::Descrizioni scenario = test::descrizioni_scenario();
        test::scrivi(linea(), scenario.linea);
        test::scrivi(treno(), scenario.treno);
        fs::create_directory(compilati());
        ASSERT_EQ(test::strumento({"compile", linea(), treno(), "-o", compilati().string()}).stato, 0);
    }
    // Named as the program names this scenario's pair, which gives the
    // compiled files their names.
    std::string linea() const { return (sorgenti / nome_descrizione_linea(identita_scenario())).string(); }
    std::string treno() const { return (sorgenti / nome_descrizione_treno(identita_scenario())).string(); }
    fs::path compilati() const { return sorgenti / "compilati"; }

    test::CartellaTemporanea sorgenti;
};

class FinestraMuta final : public Finestra {
public:
    void mostra() override {}
    void errore(const std::string&) override {}
    void guasto(const std::string&) override {}
    void fatto(const std::vector<std::string>&) override {}
};

struct Comando {
    const char* nome;
    // The name it writes in the output folder, and how it is run there.
    std::string bersaglio;
    std::function<int(const fs::path& cartella)> esegui;
    // esempio never replaces an existing file: it may be a description the
    // author changed.
    bool rifiuta_ogni_esistente;
    // A link is followed only to a file the author names with -o.
    bool nome_dell_autore;
};

TEST_F(ComandiCheScrivono, TreatEachKindOfOutputByTheOneRule) {
    const Identita id = identita_scenario();
    const auto strumento = [](std::vector<std::string> argomenti) {
        return test::strumento(argomenti).stato;
    };
    const std::vector<Comando> comandi{
        {"compile", nome_celle_compilate(id),
         [&](const fs::path& c) { return strumento({"compile", linea(), treno(), "-o", c.string()}); },
         false, false},
        {"decompile", nome_descrizione_linea(id),
         [&](const fs::path& c) { return strumento({"decompile", compilati().string(), "-o", c.string()}); },
         false, false},
        {"esempio", nome_descrizione_linea(id),
         [&](const fs::path& c) { return strumento({"esempio", "-o", c.string()}); }, true, false},
        {"plot", "disegno.svg",
         [&](const fs::path& c) {
             return strumento({"plot", compilati().string(), "-o", (c / "disegno.svg").string()});
         },
         false, true},
        {"view", "pagina.html",
         [&](const fs::path& c) {
             return strumento({"view", compilati().string(), "-o", (c / "pagina.html").string()});
         },
         false, true},
        {"the scenario program", nome_celle_compilate(id),
         [](const fs::path& c) {
             platform::DiskFolder cartella(c);
             FinestraMuta finestra;
             return avvia(finestra, cartella) == uscita::normale ? 0 : 2;
         },
         false, false},
    };
    const auto atteso = [](const Comando& comando, Genere genere) {
        switch (genere) {
            case Genere::assente:
                return Atteso::scritto;
            case Genere::file:
                return comando.rifiuta_ogni_esistente ? Atteso::rifiutato : Atteso::scritto;
            case Genere::dispositivo:
                return comando.rifiuta_ogni_esistente ? Atteso::rifiutato : Atteso::sul_posto;
            case Genere::collegamento_a_file:
                return comando.nome_dell_autore ? Atteso::attraverso : Atteso::rifiutato;
            default:
                return Atteso::rifiutato;
        }
    };
    for (const Comando& comando : comandi) {
        for (const Genere genere :
             {Genere::assente, Genere::file, Genere::sola_lettura, Genere::collegamento_a_file,
              Genere::dispositivo, Genere::tubo, Genere::presa, Genere::cartella,
              Genere::collegamento_rotto}) {
            SCOPED_TRACE(std::string(comando.nome) + ", kind " + std::to_string(static_cast<int>(genere)));
            test::CartellaTemporanea radice;
            const fs::path cartella = radice / "uscita";
            fs::create_directory(cartella);
            const fs::path nome = cartella / comando.bersaglio;
            prepara(nome, genere);
            const fs::file_status prima = fs::symlink_status(nome);

            const int stato = comando.esegui(cartella);

            switch (atteso(comando, genere)) {
                case Atteso::scritto:
                    EXPECT_EQ(stato, 0);
                    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(nome)));
                    EXPECT_NE(test::leggi(nome), vecchio);
                    break;
                case Atteso::attraverso:
                    EXPECT_EQ(stato, 0);
                    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(nome)));
                    EXPECT_NE(test::leggi(radice / "altrove"), vecchio);
                    break;
                case Atteso::sul_posto:
                    EXPECT_EQ(stato, 0);
                    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(nome)));
                    break;
                case Atteso::rifiutato:
                    EXPECT_EQ(stato, 2);
                    EXPECT_EQ(fs::symlink_status(nome).type(), prima.type());
                    if (genere == Genere::file || genere == Genere::sola_lettura) {
                        EXPECT_EQ(test::leggi(nome), vecchio);
                    }
                    if (genere == Genere::collegamento_a_file) {
                        EXPECT_EQ(test::leggi(radice / "altrove"), vecchio);
                    }
                    break;
            }
            for (const auto& voce : fs::directory_iterator(cartella)) {
                EXPECT_FALSE(voce.path().filename().string().starts_with(".scn-")) << voce.path();
            }
        }
    }
}

}  // namespace
}  // namespace scenario

#endif
