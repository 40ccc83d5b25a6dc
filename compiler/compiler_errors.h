#pragma once
// How a compilation ends early: a fatal scenario error, which the compiled
// files' stamping finds, and descriptions that gave no cells. Apart from the
// driver, so that the compiled files name the first without depending on it.

#include <cstdint>
#include <stdexcept>
#include <string>

namespace scenario {

// A fatal scenario error: the run must stop and the launcher's `errore`
// shows the code.
class ErroreFatale : public std::runtime_error {
public:
    explicit ErroreFatale(int32_t codice)
        : std::runtime_error("Errore n. " + std::to_string(codice)), codice_(codice) {}
    int32_t codice() const { return codice_; }

private:
    int32_t codice_;
};

// The descriptions gave no cells (no line description, no "[generale]", a
// length refused, or a reading failure before the length): there is nothing
// to stamp or write, and the compiled files of an earlier run stay as they
// were. `codice` is the reader's error code.
class SenzaCelle : public std::runtime_error {
public:
    explicit SenzaCelle(int32_t codice)
        : std::runtime_error("Nessuna cella: codice " + std::to_string(codice)), codice_(codice) {}
    int32_t codice() const { return codice_; }

private:
    int32_t codice_;
};

}  // namespace scenario
