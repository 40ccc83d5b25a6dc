#include "platform/disk_folder.h"

#include <gtest/gtest.h>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <set>

#include "platform/temporary_names.h"
#include "tests/support/test_support.h"

namespace scenario::platform {
namespace {

TEST(DiskFolder, ReadsReplacesAndRemovesFilesByName) {
    test::CartellaTemporanea temporanea;
    DiskFolder cartella(temporanea.percorso());
    EXPECT_EQ(cartella.path_of("a b.txt"), (temporanea.percorso() / "a b.txt").string());

    EXPECT_FALSE(cartella.exists("a b.txt"));
    cartella.replace("a b.txt", std::string("uno\0due", 7));
    EXPECT_TRUE(cartella.exists("a b.txt"));
    EXPECT_EQ(cartella.read("a b.txt"), std::string("uno\0due", 7));

    cartella.replace("a b.txt", "");
    EXPECT_EQ(test::leggi(temporanea / "a b.txt"), "");

    cartella.remove("a b.txt");
    EXPECT_FALSE(cartella.exists("a b.txt"));
    EXPECT_THROW(cartella.remove("a b.txt"), FileError);
    EXPECT_THROW(cartella.read("a b.txt"), FileError);
}

TEST(DiskFolder, NamesAreUtf8) {
    test::CartellaTemporanea temporanea;
    DiskFolder cartella(temporanea.percorso());
    const std::string nome = "citt\xC3\xA0 \xE2\x82\xAC.txt";  // a-grave, space, euro sign

    cartella.replace(nome, "x");

    EXPECT_TRUE(std::filesystem::exists(temporanea.percorso() / std::u8string(u8"citt\u00E0 \u20AC.txt")));
    EXPECT_TRUE(cartella.exists(nome));
    EXPECT_EQ(cartella.read(nome), "x");
    EXPECT_EQ(cartella.path_of(nome).substr(cartella.path_of(nome).size() - nome.size()), nome);
}

TEST(DiskFolder, AFailedReplaceLeavesNothingBehind) {
    test::CartellaTemporanea temporanea;
    // A folder in place of the target: the new content cannot take its name.
    std::filesystem::create_directory(temporanea / "occupato");
    DiskFolder cartella(temporanea.percorso());
    try {
        cartella.replace("occupato", "dati");
        FAIL() << "replace over a folder succeeded";
    } catch (const FileError& errore) {
        EXPECT_EQ(errore.operation(), "replace");
        EXPECT_EQ(errore.path(), (temporanea / "occupato").string());
        EXPECT_FALSE(errore.reason().empty());
    }
    std::size_t voci = 0;
    for ([[maybe_unused]] const auto& voce : std::filesystem::directory_iterator(temporanea.percorso())) {
        ++voci;
    }
    EXPECT_EQ(voci, 1u);
}

TEST(DiskFolder, AMissingFolderIsAFailureOfTheFirstWrite) {
    test::CartellaTemporanea temporanea;
    DiskFolder cartella(temporanea / "non esiste");
    EXPECT_THROW(cartella.replace("f.txt", "x"), FileError);
    EXPECT_FALSE(std::filesystem::exists(temporanea / "non esiste"));
}

#ifndef _WIN32

std::set<std::string> nomi_in(const std::filesystem::path& cartella) {
    std::set<std::string> nomi;
    for (const auto& voce : std::filesystem::directory_iterator(cartella)) {
        nomi.insert(voce.path().filename().string());
    }
    return nomi;
}

// While a set is written its new contents have no name in the folder (the
// temporary folder's file system takes unnamed files), only the run's record
// has; once it is done every file has its new content, a replaced file its
// old mode bits, and the record is gone.
TEST(DiskFolder, ReplacesASetUnseenUntilCompleteKeepingModeBits) {
    test::CartellaTemporanea temporanea;
    test::scrivi(temporanea / "a", "vecchio a");
    std::filesystem::permissions(temporanea / "a", std::filesystem::perms::owner_read |
                                                       std::filesystem::perms::owner_write);
    DiskFolder cartella(temporanea.percorso());
    std::vector<std::set<std::string>> visti;
    const auto guarda = [&](const Folder::Parte& parte) {
        std::set<std::string> nomi = nomi_in(temporanea.percorso());
        EXPECT_EQ(std::erase_if(nomi, [](const std::string& nome) { return is_run_record(nome); }), 1u);
        visti.push_back(nomi);
        parte("nuovo");
    };
    const Folder::FileNuovo file[] = {{"a", guarda}, {"b", guarda}};
    cartella.replace_set(file);

    EXPECT_EQ(visti, (std::vector<std::set<std::string>>{{"a"}, {"a"}}));
    EXPECT_EQ(nomi_in(temporanea.percorso()), (std::set<std::string>{"a", "b"}));
    EXPECT_EQ(test::leggi(temporanea / "a"), "nuovo");
    EXPECT_EQ(test::leggi(temporanea / "b"), "nuovo");
    struct stat stato {};
    ASSERT_EQ(::stat((temporanea / "a").c_str(), &stato), 0);
    EXPECT_EQ(stato.st_mode & 0777, 0600u);
}

// The files of an ended run go at the first replacement, also one named
// after this very process (in a container every run is process 1); those
// of a run that goes on (it holds its record) and any other name stay.
TEST(DiskFolder, RemovesTheFilesOfEndedRunsOnly) {
    test::CartellaTemporanea temporanea;
    const std::string finita = temporary_name(static_cast<std::uint64_t>(::getpid()), 1);
    const std::string registro_vivo = run_record_name(22);
    const std::string viva = temporary_name(22, 1);
    for (const std::string& nome : {finita, registro_vivo, viva, std::string(".scn-x.tmp"), std::string("altro")}) {
        test::scrivi(temporanea / nome, "x");
    }
    const int tenuto = ::open((temporanea / registro_vivo).c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(tenuto, 0);
    ASSERT_EQ(::flock(tenuto, LOCK_EX), 0);
    DiskFolder cartella(temporanea.percorso());
    cartella.replace("nuovo", "y");
    ::close(tenuto);
    EXPECT_EQ(nomi_in(temporanea.percorso()),
              (std::set<std::string>{registro_vivo, viva, ".scn-x.tmp", "altro", "nuovo"}));
}

// A device, or a link to one, is written in place; a folder, a pipe (with
// no reader: refused without waiting for one) and a link to a file are
// refused, and nothing is left.
TEST(DiskFolder, WritesDevicesInPlaceAndRefusesEverythingElse) {
    test::CartellaTemporanea temporanea;
    std::filesystem::create_symlink("/dev/null", temporanea / "nulla");
    std::filesystem::create_directory(temporanea / "cartella");
    test::scrivi(temporanea / "file", "vecchio");
    std::filesystem::create_symlink(temporanea / "file", temporanea / "collegamento");
    ASSERT_EQ(::mkfifo((temporanea / "tubo").c_str(), 0600), 0);
    DiskFolder cartella(temporanea.percorso());
    DiskFolder dispositivi("/dev");

    dispositivi.replace("null", "dati");
    cartella.replace("nulla", "dati");
    for (const char* rifiutato : {"cartella", "collegamento", "tubo"}) {
        EXPECT_THROW(cartella.replace(rifiutato, "dati"), FileError) << rifiutato;
    }
    EXPECT_TRUE(std::filesystem::is_character_file("/dev/null"));
    EXPECT_TRUE(std::filesystem::is_symlink(temporanea / "collegamento"));
    EXPECT_EQ(test::leggi(temporanea / "file"), "vecchio");
    EXPECT_EQ(nomi_in(temporanea.percorso()),
              (std::set<std::string>{"nulla", "cartella", "file", "collegamento", "tubo"}));
}

// A bounded read refuses what is not a regular file, a pipe without a
// writer included, without waiting, and a file past the limit.
TEST(DiskFolder, ABoundedReadRefusesDevicesPipesAndLargeFiles) {
    test::CartellaTemporanea temporanea;
    ASSERT_EQ(::mkfifo((temporanea / "tubo").c_str(), 0600), 0);
    test::scrivi(temporanea / "dieci", "0123456789");
    DiskFolder cartella(temporanea.percorso());
    DiskFolder dispositivi("/dev");

    EXPECT_EQ(cartella.read("dieci", 10), "0123456789");
    EXPECT_THROW(cartella.read("dieci", 9), FileError);
    EXPECT_THROW(cartella.read("tubo", 10), FileError);
    EXPECT_THROW(dispositivi.read("zero", 10), FileError);
}

#endif

TEST(DiskFolder, TheProgramFolderHoldsTheRunningProgram) {
    const auto cartella = program_folder();
    EXPECT_TRUE(cartella.is_absolute());
    EXPECT_TRUE(std::filesystem::is_directory(cartella));
}

}  // namespace
}  // namespace scenario::platform
