// The replacement of a set on the disk of the system the tests run on (also
// Windows), with a fault, or the end of the process, at every call it makes
// in turn: a fault leaves the old set and nothing else; after an end
// anywhere, the next run finds one whole set, old or new, and nothing else.

#include "platform/replacement.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "platform/disk_folder.h"
#include "tests/support/test_support.h"

namespace scenario::platform {
namespace {

// The real calls of a folder, until the stop-th call that changes a file or
// a name. There, with `guasto`, that call fails; otherwise the process is
// taken to have ended: that call and every later one do nothing (the
// removals, looks and reads included), and what it held is let go as its
// files are closed.
class ChiamateFermate final : public ReplacementCalls {
public:
    ChiamateFermate(DiskFolder& folder, std::size_t fermata, bool guasto)
        : real_(folder.replacement_calls()), fermata_(fermata), guasto_(guasto) {}

    bool fermate() const { return fatte_ > fermata_; }

    std::string path_of(std::string_view name) override { return real_->path_of(name); }
    Target inspect(std::string_view name) override { return real_->inspect(name); }
    std::unique_ptr<Open> open_in_place(std::string_view target) override {
        passo(target);
        return real_->open_in_place(target);
    }
    std::unique_ptr<Open> create(std::string_view temporary, std::string_view target) override {
        passo(target);
        return real_->create(temporary, target);
    }
    void write(Open& open, std::string_view bytes, std::string_view target) override {
        passo(target);
        real_->write(open, bytes, target);
    }
    void flush(Open& open, std::optional<std::uint32_t> mode, std::string_view target) override {
        passo(target);
        real_->flush(open, mode, target);
    }
    void name(Open& open, std::string_view temporary, std::string_view target) override {
        passo(target);
        real_->name(open, temporary, target);
    }
    void close(Open& open, std::string_view target) override {
        passo(target);
        real_->close(open, target);
    }
    bool second_name(std::string_view name, std::string_view second, std::string_view target) override {
        passo(target);
        return real_->second_name(name, second, target);
    }
    void rename(std::string_view from, std::string_view to, std::string_view target) override {
        passo(target);
        real_->rename(from, to, target);
    }
    void flush_folder() override {
        passo("");
        real_->flush_folder();
    }
    bool remove(std::string_view name) override { return vivo() && real_->remove(name); }
    bool exists(std::string_view name) override { return vivo() && real_->exists(name); }
    std::vector<std::string> names() override { return vivo() ? real_->names() : std::vector<std::string>{}; }
    bool hold(Open& open) override { return real_->hold(open); }
    std::unique_ptr<Open> take_abandoned(std::string_view name) override {
        return vivo() ? real_->take_abandoned(name) : nullptr;
    }
    std::string read(Open& open) override { return real_->read(open); }

private:
    bool vivo() const { return guasto_ || !fermate(); }
    void passo(std::string_view target) {
        if (fatte_++ >= fermata_ && (fatte_ == fermata_ + 1 || !guasto_)) {
            throw FileError("step", std::string(target), "stopped here");
        }
    }

    std::unique_ptr<ReplacementCalls> real_;
    std::size_t fermata_;
    bool guasto_;
    std::size_t fatte_ = 0;
};

std::set<std::string> nomi_in(const std::filesystem::path& cartella) {
    std::set<std::string> nomi;
    for (const auto& voce : std::filesystem::directory_iterator(cartella)) {
        nomi.insert(voce.path().filename().string());
    }
    return nomi;
}

// "a" and "b" replaced, "c" new.
void sostituisci(ReplacementCalls& calls, std::uint64_t run) {
    const auto nuovo = [](const Folder::Parte& parte) { parte("nuovo"); };
    const Folder::FileNuovo file[] = {{"a", nuovo}, {"b", nuovo}, {"c", nuovo}};
    std::uint64_t count = 0;
    replace_set_with(calls, run, count, file);
}

// One whole set, and nothing else.
void un_insieme_intero(const test::CartellaTemporanea& cartella, bool nuovo) {
    if (nuovo) {
        EXPECT_EQ(nomi_in(cartella.percorso()), (std::set<std::string>{"a", "b", "c"}));
        for (const char* nome : {"a", "b", "c"}) {
            EXPECT_EQ(test::leggi(cartella / nome), "nuovo") << nome;
        }
    } else {
        EXPECT_EQ(nomi_in(cartella.percorso()), (std::set<std::string>{"a", "b"}));
        for (const char* nome : {"a", "b"}) {
            EXPECT_EQ(test::leggi(cartella / nome), std::string("vecchio ") + nome) << nome;
        }
    }
}

TEST(Sostituzione, AFaultOrAnEndAtAnyCallLeavesOneWholeSet) {
    for (const bool guasto : {true, false}) {
        for (std::size_t fermata = 0;; ++fermata) {
            SCOPED_TRACE((guasto ? "fault at call " : "ended at call ") + std::to_string(fermata));
            test::CartellaTemporanea cartella;
            test::scrivi(cartella / "a", "vecchio a");
            test::scrivi(cartella / "b", "vecchio b");
            DiskFolder disco(cartella.percorso());
            bool riuscita = true;
            bool fermate = false;
            {
                ChiamateFermate chiamate(disco, fermata, guasto);
                try {
                    sostituisci(chiamate, 1);
                } catch (const FileError& fermo) {
                    riuscita = false;
                    EXPECT_EQ(fermo.operation(), "step");
                }
                fermate = chiamate.fermate();
            }
            if (guasto) {
                // Only the folder's flush after the renames may fail without
                // undoing them.
                un_insieme_intero(cartella, riuscita);
            } else {
                finish_abandoned_runs(*disco.replacement_calls(), 2);
                un_insieme_intero(cartella, nomi_in(cartella.percorso()).contains("c"));
            }
            if (!fermate) {
                break;
            }
            ASSERT_LT(fermata, 200u);
        }
    }
}

}  // namespace
}  // namespace scenario::platform
