// Failures of the disk in the middle of a whole run, injected through the
// disk folder's system calls: whatever fails, the run ends with the failure
// report and status 2, the file being replaced keeps its earlier version, no
// temporary file is left, and no later step runs.
#ifndef _WIN32

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <csignal>
#include <cerrno>
#include <filesystem>
#include <set>
#include <string>
#include <system_error>
#include <vector>

#include "author/command_line/dispatch.h"
#include "author/engine/compilation.h"
#include "benchmarks/generated_line.h"
#include "launcher/run.h"
#include "platform/disk_folder.h"
#include "platform/system_calls.h"
#include "platform/temporary_names.h"
#include "tests/support/test_support.h"

namespace scenario {
namespace {

enum class Guasto {
    scrittura_dopo_k,  // the write takes k bytes in all, then fails with EIO
    disco_pieno,       // every write fails with ENOSPC
    scrittura_vuota,   // every write takes no byte
    creazione,         // the new file cannot be created (errno given)
    chiusura,          // the close reports a late write error (EIO)
    sincronizzazione,  // the flush to the disk fails (EIO)
    rinomina,          // the rename over the target fails (errno given)
    cancellazione,     // the delete fails (errno given)
    sola_lettura,      // the target exists with no write permission bit
};

// Every file the run creates, for the fault of a whole disk.
constexpr std::size_t ogni_file = 99;

// The real calls, with one fault on one file: the file-th new file the run
// creates (each is created under a temporary name, in the order the run
// writes them; the records a run keeps of its sets are not counted), or, for
// a rename, a delete or a look at the target, the file of that name. The
// file system here has no unnamed files, so that every new file is created
// by name. A fault of every file falls on the records too.
class ChiamateGuaste final : public platform::SystemCalls {
public:
    ChiamateGuaste(Guasto guasto, std::size_t file, std::string nome, int errore,
                   std::size_t k = 100)
        : guasto_(guasto), file_(file), nome_(std::move(nome)), errore_(errore), k_(k) {}

    int open(const char* path, int flags, mode_t mode) override {
#ifdef O_TMPFILE
        if ((flags & O_TMPFILE) == O_TMPFILE) {
            return fallisci(EOPNOTSUPP);
        }
#endif
        if ((flags & O_CREAT) == 0) {
            return SystemCalls::open(path, flags, mode);
        }
        const bool registro = platform::is_run_record(std::filesystem::path(path).filename().native());
        const bool colpito = file_ == ogni_file || (!registro && creati_++ == file_);
        if (colpito && guasto_ == Guasto::creazione) {
            return fallisci(errore_);
        }
        const int fd = SystemCalls::open(path, flags, mode);
        if (fd >= 0 && colpito) {
            scrittura_.insert(fd);
        }
        return fd;
    }
    ssize_t write(int fd, const void* bytes, size_t size) override {
        if (scrittura_.count(fd) == 0) {
            return SystemCalls::write(fd, bytes, size);
        }
        switch (guasto_) {
            case Guasto::scrittura_dopo_k: {
                if (scritti_ >= k_) {
                    return fallisci(EIO);
                }
                const ssize_t presi = SystemCalls::write(fd, bytes, std::min(size, k_ - scritti_));
                scritti_ += static_cast<std::size_t>(std::max<ssize_t>(presi, 0));
                return presi;
            }
            case Guasto::disco_pieno:
                return fallisci(ENOSPC);
            case Guasto::scrittura_vuota:
                return 0;
            default:
                return SystemCalls::write(fd, bytes, size);
        }
    }
    int fsync(int fd) override {
        if (scrittura_.count(fd) != 0 && guasto_ == Guasto::sincronizzazione) {
            return fallisci(EIO);
        }
        return SystemCalls::fsync(fd);
    }
    int close(int fd) override {
        const bool guasta = scrittura_.erase(fd) != 0 && guasto_ == Guasto::chiusura;
        const int esito = SystemCalls::close(fd);
        return guasta ? fallisci(EIO) : esito;
    }
    int rename(const char* from, const char* to) override {
        if (proprio(to) && guasto_ == Guasto::rinomina) {
            return fallisci(errore_);
        }
        return SystemCalls::rename(from, to);
    }
    int unlink(const char* path) override {
        if (proprio(path) && guasto_ == Guasto::cancellazione) {
            return fallisci(errore_);
        }
        return SystemCalls::unlink(path);
    }
    int lstat(const char* path, struct stat* status) override {
        const int esito = SystemCalls::lstat(path, status);
        if (esito == 0 && proprio(path) && guasto_ == Guasto::sola_lettura) {
            status->st_mode &= static_cast<mode_t>(~(S_IWUSR | S_IWGRP | S_IWOTH));
        }
        return esito;
    }

private:
    static int fallisci(int errore) {
        errno = errore;
        return -1;
    }
    bool proprio(std::string_view path) const {
        return !nome_.empty() && path.ends_with("/" + nome_);
    }

    Guasto guasto_;
    std::size_t file_;
    std::string nome_;
    int errore_;
    std::size_t k_;
    std::size_t creati_ = 0;
    std::set<int> scrittura_;
    std::size_t scritti_ = 0;
};

class FinestraMuta final : public Finestra {
public:
    void mostra() override {}
    void errore(const std::string& testo) override { rapporti.push_back("errore:" + testo); }
    void guasto(const std::string& testo) override { rapporti.push_back("guasto:" + testo); }
    void fatto(const std::vector<std::string>&) override { rapporti.push_back("fatto"); }
    std::vector<std::string> rapporti;
};

// What a file holds at the end of the run.
enum class Stato { precedente, nuovo, cancellato };
constexpr Stato P = Stato::precedente;
constexpr Stato N = Stato::nuovo;
constexpr Stato C = Stato::cancellato;

struct Caso {
    const char* descrizione;
    Guasto guasto;
    std::size_t file;  // index in `file_della_corsa`; none: every file
    int errore;        // the errno injected, where the fault takes one
    const char* operazione;
    int errore_riportato;
    std::vector<Stato> attesi;  // for each of `file_della_corsa`
};

// Every file of a run, in the order the run first writes them.
std::vector<std::string> file_della_corsa(const Identita& id) {
    return {nome_descrizione_linea(id), nome_descrizione_treno(id), nome_note(id),
            nome_rallentamenti(id),     nome_scheda_treno(id),      nome_piano_compilato(id),
            nome_tabella_compilata(id), nome_celle_compilate(id)};
}

std::string precedente(const std::string& nome) {
    return "earlier version of " + nome;
}

// A folder that holds the earlier version of each of `nomi`.
void con_precedenti(const test::CartellaTemporanea& cartella, const std::vector<std::string>& nomi) {
    for (const auto& nome : nomi) {
        test::scrivi(cartella / nome, precedente(nome));
    }
}

TEST(DiskFailures, EndTheRunLeavingTheEarlierFileAndNoTemporary) {
    // The descriptions are replaced one by one; the crew documents (2 to 4)
    // and the compiled files (5 to 7) each as a set.
    const std::vector<Caso> casi{
        {"a write that fails after k bytes", Guasto::scrittura_dopo_k, 4, 0, "write", EIO,
         {N, N, P, P, P, P, P, P}},
        {"a full disk", Guasto::disco_pieno, 6, 0, "write", ENOSPC, {C, C, N, N, N, P, P, P}},
        {"a write that takes nothing", Guasto::scrittura_vuota, 3, 0, "write", ENOSPC,
         {N, N, P, P, P, P, P, P}},
        {"a late write error at close", Guasto::chiusura, 7, 0, "write", EIO,
         {C, C, N, N, N, P, P, P}},
        {"a flush to the disk that fails", Guasto::sincronizzazione, 6, 0, "write", EIO,
         {C, C, N, N, N, P, P, P}},
        {"a rename that fails", Guasto::rinomina, 5, EXDEV, "replace", EXDEV,
         {C, C, N, N, N, P, P, P}},
        {"a rename that fails after two of the set", Guasto::rinomina, 7, EIO, "replace", EIO,
         {C, C, N, N, N, P, P, P}},
        {"a rename that fails after one of the documents", Guasto::rinomina, 3, EIO, "replace",
         EIO, {N, N, P, P, P, P, P, P}},
        {"a delete that fails", Guasto::cancellazione, 0, EBUSY, "delete", EBUSY,
         {N, N, N, N, N, P, P, P}},
        {"a folder without write permission", Guasto::creazione, ogni_file, EACCES, "create",
         EACCES, {P, P, P, P, P, P, P, P}},
        {"a read-only file system", Guasto::creazione, 1, EROFS, "create", EROFS,
         {N, P, P, P, P, P, P, P}},
        {"a read-only existing target", Guasto::sola_lettura, 3, 0, "replace", EACCES,
         {N, N, P, P, P, P, P, P}},
        {"a read-only cells file", Guasto::sola_lettura, 7, 0, "replace", EACCES,
         {C, C, N, N, N, P, P, P}},
    };
    const Identita id = identita_scenario();
    const std::vector<std::string> nomi = file_della_corsa(id);
    for (const Caso& caso : casi) {
        SCOPED_TRACE(caso.descrizione);
        test::CartellaTemporanea temporanea;
        con_precedenti(temporanea, nomi);
        const std::size_t colpito = caso.file == ogni_file ? 0 : caso.file;
        ChiamateGuaste chiamate(caso.guasto, caso.file,
                                caso.file == ogni_file ? "" : nomi[caso.file], caso.errore);
        platform::DiskFolder cartella(temporanea.percorso(), chiamate);
        FinestraMuta finestra;

        EXPECT_EQ(avvia(finestra, cartella), uscita::guasto);

        const std::string rapporto = "guasto:Impossibile completare l'operazione \"" +
                                     std::string(caso.operazione) + "\" sul file \"" +
                                     cartella.path_of(nomi[colpito]) + "\": " +
                                     std::generic_category().message(caso.errore_riportato);
        EXPECT_EQ(finestra.rapporti, std::vector<std::string>{rapporto});
        for (std::size_t i = 0; i < nomi.size(); ++i) {
            const auto percorso = temporanea / nomi[i];
            switch (caso.attesi[i]) {
                case Stato::precedente:
                    EXPECT_EQ(test::leggi(percorso), precedente(nomi[i])) << nomi[i];
                    break;
                case Stato::nuovo:
                    ASSERT_TRUE(std::filesystem::exists(percorso)) << nomi[i];
                    EXPECT_NE(test::leggi(percorso), precedente(nomi[i])) << nomi[i];
                    break;
                case Stato::cancellato:
                    EXPECT_FALSE(std::filesystem::exists(percorso)) << nomi[i];
                    break;
            }
        }
        std::size_t file_presenti = 0;
        for (const auto& voce : std::filesystem::directory_iterator(temporanea.percorso())) {
            EXPECT_FALSE(voce.path().filename().string().ends_with(".tmp")) << voce.path();
            ++file_presenti;
        }
        EXPECT_EQ(file_presenti, static_cast<std::size_t>(std::count_if(
                                     caso.attesi.begin(), caso.attesi.end(),
                                     [](Stato stato) { return stato != Stato::cancellato; })));
    }
}

// A disk that fills up after k bytes of the whole run, for k across the
// 613078 bytes it writes (the two descriptions, 3185 and 781 bytes, the crew
// documents, 7017, then the compiled files, 602095, the plan first and the
// table and cells last), closely over the small files, and the records of
// its four sets (some 130 bytes a file): whatever k, each file is whole (its
// earlier version or the new one), each set (the crew documents, the
// compiled files) all of one or the other, and no temporary file is left.
TEST(DiskFailures, AFullDiskAnywhereInTheRunNeverMixesASet) {
    const Identita id = identita_scenario();
    const std::vector<std::string> nomi = file_della_corsa(id);
    const std::vector<std::vector<std::size_t>> insiemi{{2, 3, 4}, {5, 6, 7}};
    constexpr std::size_t scritti = 3185 + 781 + 7017 + 602095;
    // The records of the sets: at most 200 bytes for each of the 8 files.
    constexpr std::size_t con_i_registri = scritti + 8 * 200;
    std::vector<std::size_t> byte_scritti;
    for (std::size_t k = 0; k < 11500; k += 250) {
        byte_scritti.push_back(k);
    }
    for (std::size_t k = 20000; k < 600000; k += 20000) {
        byte_scritti.push_back(k);
    }
    for (std::size_t k = 600000; k <= con_i_registri; k += 500) {
        byte_scritti.push_back(k);
    }
    for (const std::size_t k : byte_scritti) {
        SCOPED_TRACE("full after " + std::to_string(k) + " bytes");
        test::CartellaTemporanea temporanea;
        con_precedenti(temporanea, nomi);
        ChiamateGuaste chiamate(Guasto::scrittura_dopo_k, ogni_file, "", 0, k);
        platform::DiskFolder cartella(temporanea.percorso(), chiamate);
        FinestraMuta finestra;

        const int stato = avvia(finestra, cartella);

        if (k < scritti) {
            EXPECT_EQ(stato, uscita::guasto);
        } else if (k >= con_i_registri) {
            EXPECT_EQ(stato, uscita::normale);
        }
        for (const auto& insieme : insiemi) {
            std::set<bool> nuovi;
            for (const std::size_t i : insieme) {
                nuovi.insert(test::leggi(temporanea / nomi[i]) != precedente(nomi[i]));
            }
            EXPECT_EQ(nuovi.size(), 1u) << nomi[insieme.front()];
        }
        for (const auto& voce : std::filesystem::directory_iterator(temporanea.percorso())) {
            EXPECT_FALSE(voce.path().filename().string().ends_with(".tmp")) << voce.path();
        }
    }
}

// The author tool's compile lays the plan as it writes it: a disk that
// fails anywhere in the plan, or later, leaves the three earlier files as
// they were and no temporary, and the failure is reported.
TEST(DiskFailures, ACompilationLayingThePlanAsItWritesLeavesTheEarlierSet) {
    const banco::LineaGenerata linea = banco::genera_linea(30000);
    const Identita id{"L", "7"};
    const std::vector<std::string> nomi{nome_piano_compilato(id), nome_tabella_compilata(id),
                                        nome_celle_compilate(id)};
    // The plan is 740000 bytes, written in pieces of 256 KiB.
    for (const std::size_t k : {std::size_t{0}, std::size_t{100000}, std::size_t{300000},
                                std::size_t{739990}, std::size_t{745000}}) {
        SCOPED_TRACE("full after " + std::to_string(k) + " bytes");
        test::CartellaTemporanea temporanea;
        con_precedenti(temporanea, nomi);
        ChiamateGuaste chiamate(Guasto::scrittura_dopo_k, ogni_file, "", 0, k);
        platform::DiskFolder cartella(temporanea.percorso(), chiamate);

        const autore::Compilazione compilazione = autore::compila(
            linea.linea, linea.treno, id, ConTracciato::si, &cartella, nullptr, ModoPiano::alla_scrittura);

        EXPECT_TRUE(compilazione.scrittura.has_value());
        EXPECT_EQ(compilazione.modello.codice_errore, codice::nessuno);
        for (const auto& nome : nomi) {
            EXPECT_EQ(test::leggi(temporanea / nome), precedente(nome)) << nome;
        }
        std::size_t voci = 0;
        for ([[maybe_unused]] const auto& voce : std::filesystem::directory_iterator(temporanea.percorso())) {
            ++voci;
        }
        EXPECT_EQ(voci, nomi.size());
    }
}

// The real calls, but the process is killed (SIGKILL) as it comes to the
// step-th call that changes a file or a name; unnamed files refused if asked.
class ChiamateUccise final : public platform::SystemCalls {
public:
    ChiamateUccise(std::size_t passo, bool senza_anonimi) : passo_(passo), senza_anonimi_(senza_anonimi) {}

    int open(const char* path, int flags, mode_t mode) override {
        forse_muori();
#ifdef O_TMPFILE
        if (senza_anonimi_ && (flags & O_TMPFILE) == O_TMPFILE) {
            errno = EOPNOTSUPP;
            return -1;
        }
#endif
        return SystemCalls::open(path, flags, mode);
    }
    ssize_t write(int fd, const void* bytes, size_t size) override {
        forse_muori();
        return SystemCalls::write(fd, bytes, size);
    }
    int fsync(int fd) override {
        forse_muori();
        return SystemCalls::fsync(fd);
    }
    int fchmod(int fd, mode_t mode) override {
        forse_muori();
        return SystemCalls::fchmod(fd, mode);
    }
    int linkat(int from_folder, const char* from, int to_folder, const char* to, int flags) override {
        forse_muori();
        return SystemCalls::linkat(from_folder, from, to_folder, to, flags);
    }
    int rename(const char* from, const char* to) override {
        forse_muori();
        return SystemCalls::rename(from, to);
    }
    int unlink(const char* path) override {
        forse_muori();
        return SystemCalls::unlink(path);
    }

private:
    void forse_muori() {
        if (fatti_++ == passo_) {
            ::raise(SIGKILL);
        }
    }

    std::size_t passo_;
    bool senza_anonimi_;
    std::size_t fatti_ = 0;
};

// A process killed at every step of the replacement of a set (two files
// replaced, one new), on a file system with unnamed files and on one
// without: the next run in the folder finds the whole old set or the whole
// new one, and nothing else.
TEST(DiskFailures, AKillAtAnyStepLeavesTheNextRunOneWholeSet) {
    const std::vector<std::string> nomi{"a", "b", "c"};
    for (const bool senza_file_anonimi : {false, true}) {
        std::size_t passo = 0;
        for (bool ucciso = true; ucciso; ++passo) {
            SCOPED_TRACE("killed at step " + std::to_string(passo) + (senza_file_anonimi ? ", named files" : ""));
            test::CartellaTemporanea temporanea;
            con_precedenti(temporanea, {"a", "b"});
            const pid_t figlio = ::fork();
            ASSERT_GE(figlio, 0);
            if (figlio == 0) {
                ChiamateUccise uccise(passo, senza_file_anonimi);
                platform::DiskFolder cartella(temporanea.percorso(), uccise);
                const auto nuovo = [](const platform::Folder::Parte& parte) { parte("nuovo"); };
                const platform::Folder::FileNuovo file[] = {{"a", nuovo}, {"b", nuovo}, {"c", nuovo}};
                cartella.replace_set(file);
                ::_exit(0);
            }
            int stato = 0;
            ASSERT_EQ(::waitpid(figlio, &stato, 0), figlio);
            ucciso = WIFSIGNALED(stato);
            ASSERT_TRUE(ucciso || (WIFEXITED(stato) && WEXITSTATUS(stato) == 0));

            platform::DiskFolder(temporanea.percorso()).replace("altro", "x");

            std::set<std::string> presenti;
            for (const auto& voce : std::filesystem::directory_iterator(temporanea.percorso())) {
                presenti.insert(voce.path().filename().string());
            }
            if (presenti.contains("c")) {
                EXPECT_EQ(presenti, (std::set<std::string>{"a", "b", "c", "altro"}));
                for (const auto& nome : nomi) {
                    EXPECT_EQ(test::leggi(temporanea / nome), "nuovo") << nome;
                }
            } else {
                EXPECT_EQ(presenti, (std::set<std::string>{"a", "b", "altro"}));
                for (const std::string nome : {"a", "b"}) {
                    EXPECT_EQ(test::leggi(temporanea / nome), precedente(nome)) << nome;
                }
            }
            ASSERT_LT(passo, 200u) << "the replacement never ends";
        }
    }
}

// A folder that cannot be flushed once its new names are in: the set is in
// place and the replacement a success, which tells that the names may not
// yet be on the disk. A folder that cannot be flushed before them stops the
// set as any other failure.
TEST(DiskFailures, AFolderNotFlushedAfterTheRenamesIsToldNotFailed) {
    // Every flush of the folder after the first `riusciti` fails.
    class CartellaNonScaricata final : public platform::SystemCalls {
    public:
        explicit CartellaNonScaricata(int riusciti) : riusciti_(riusciti) {}
        int fsync(int fd) override {
            struct stat stato {};
            if (::fstat(fd, &stato) == 0 && S_ISDIR(stato.st_mode) && riusciti_-- <= 0) {
                errno = EIO;
                return -1;
            }
            return SystemCalls::fsync(fd);
        }

    private:
        int riusciti_;
    };
    for (const int riusciti : {0, 1}) {
        SCOPED_TRACE(riusciti);
        test::CartellaTemporanea temporanea;
        con_precedenti(temporanea, {"a"});
        CartellaNonScaricata chiamate(riusciti);
        platform::DiskFolder cartella(temporanea.percorso(), chiamate);
        if (riusciti == 0) {
            EXPECT_THROW(cartella.replace("a", "nuovo"), platform::FileError);
            EXPECT_EQ(test::leggi(temporanea / "a"), precedente("a"));
            EXPECT_FALSE(cartella.not_flushed());
        } else {
            cartella.replace("a", "nuovo");
            EXPECT_EQ(test::leggi(temporanea / "a"), "nuovo");
            ASSERT_TRUE(cartella.not_flushed());
            EXPECT_EQ(cartella.not_flushed()->operation(), "write");
            EXPECT_EQ(cartella.not_flushed()->path(), temporanea.percorso().string());
            EXPECT_EQ(cartella.not_flushed()->reason(), "Input/output error");
        }
        std::size_t voci = 0;
        for ([[maybe_unused]] const auto& voce : std::filesystem::directory_iterator(temporanea.percorso())) {
            ++voci;
        }
        EXPECT_EQ(voci, 1u);
    }
}

}  // namespace
}  // namespace scenario

#endif
