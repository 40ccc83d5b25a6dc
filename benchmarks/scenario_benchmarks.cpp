// What a run and the compiler cost, each set against its floor: writing the
// same bytes, already in memory, into the same folder with one replacement
// per file. Every case writes through a DiskFolder into a fresh temporary
// folder; the ratios printed at the end come from the same run.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "author/command_line/dispatch.h"
#include "author/command_line/exit_status.h"
#include "author/engine/diagnostics.h"
#include "author/engine/formatting.h"
#include "author/lsp/lsp_protocol.h"
#include "author/lsp/lsp_server.h"
#include "benchmarks/generated_line.h"
#include "compiler/compiled_files.h"
#include "compiler/compiler.h"
#include "compiler/decompiler.h"
#include "description/file_names.h"
#include "description/line_table.h"
#include "description/scenario_content.h"
#include "launcher/run.h"
#include "platform/disk_folder.h"
#include "platform/memory_folder.h"

extern char** environ;

namespace scenario::banco {

namespace {

using Orologio = std::chrono::steady_clock;

// The lengths at which the generated line is compiled.
constexpr int32_t lunghezze[] = {10000, 100000, 1000000};
constexpr int32_t lunghezza_memoria = 1000000;
// The explicit code changes of the decompiler's case that has them.
constexpr int32_t passo_abbattimenti = 100;

// The argument that makes the program the child process of the memory case.
constexpr std::string_view argomento_memoria = "--memory-child";
constexpr std::string_view file_memoria = "peak_memory.txt";

// The ratios to the floor that the cases must stay within.
const std::map<std::string, double, std::less<>> obiettivi{
    {"run/scenario", 2.0},
    {"compiler/generated/1000000", 1.5},
    {"decompiler/generated/1000000", 3.0},
    {"decompiler/code_changes/1000000", 3.0},
    {"decompiler/mountain_cells/1000000", 3.0},
    {"formatting/generated/1000000", 2.0},
    {"compare/generated/1000000", 2.0},
    {"tool/compile/generated/1000000", 2.0},
    {"tool/recompile/generated/1000000", 2.0},
    {"tool/check/generated/1000000", 1.5},
};
// The author tool's peak memory when it compiles: at most this share of the
// largest file it writes, plus a fixed allowance.
constexpr double picco_per_file = 1.25;
constexpr double picco_fisso = 8e6;

// The argument that makes the program start another and report on it: the
// tool's own peak memory is only told apart from this process's in a
// parent as small as this one just started.
constexpr std::string_view argomento_staffetta = "--relay";
constexpr double obiettivo_memoria = 3.0;

// A fresh folder under the system's temporary folder, removed with what it holds.
class CartellaTemporanea {
public:
    CartellaTemporanea() {
        std::string modello = (std::filesystem::temp_directory_path() / "scenario-bench-XXXXXX");
        if (::mkdtemp(modello.data()) == nullptr) {
            throw std::runtime_error("cannot create a temporary folder from " + modello);
        }
        percorso_ = modello;
    }
    ~CartellaTemporanea() {
        std::error_code ignorato;
        std::filesystem::remove_all(percorso_, ignorato);
    }
    CartellaTemporanea(const CartellaTemporanea&) = delete;
    CartellaTemporanea& operator=(const CartellaTemporanea&) = delete;

    const std::filesystem::path& percorso() const { return percorso_; }

private:
    std::filesystem::path percorso_;
};

struct File {
    std::string nome;
    std::string byte;
};

std::size_t totale(const std::vector<File>& file) {
    std::size_t somma = 0;
    for (const File& f : file) {
        somma += f.byte.size();
    }
    return somma;
}

// The two descriptions the compiler reads.
struct Descrizioni {
    std::string linea;
    std::string treno;
    int32_t metri = 0;  // 0 for the scenario, whose length is not the point
    std::string etichetta;
};

Descrizioni descrizioni_scenario() {
    return {testo_righe(contenuto_linea()), testo_righe(contenuto_treno()), 0, ""};
}

Descrizioni descrizioni_generate(int32_t metri, int32_t ogni_metri = 0) {
    const LineaGenerata g = genera_linea(metri, ogni_metri);
    std::ostringstream etichetta;
    etichetta << g.curve << " curves, " << g.pendenze << " gradients, " << g.stazioni
              << " stations, " << g.rallentamenti << " slowdowns, " << g.segnali << " signals";
    if (g.abbattimenti > 0) {
        etichetta << ", " << g.abbattimenti << " code changes";
    }
    return {g.linea, g.treno, metri, etichetta.str()};
}

void metti_descrizioni(platform::Folder& cartella, const Identita& id, const Descrizioni& d) {
    cartella.replace(nome_descrizione_linea(id), d.linea);
    cartella.replace(nome_descrizione_treno(id), d.treno);
}

// Compiles the descriptions; the error code the readers and the pass left.
int32_t compila(platform::Folder& cartella, const Identita& id, ConTracciato con_tracciato) {
    Modello modello;
    modello.linea = id.linea;
    modello.treno = id.treno;
    memorizza_percorso(modello, cartella, con_tracciato);
    return modello.codice_errore;
}

// What a case leaves in a folder, made once in memory: the bytes its floor writes.
std::vector<File> prodotti(const std::function<void(platform::Folder&)>& caso) {
    platform::MemoryFolder cartella;
    caso(cartella);
    std::vector<File> file;
    for (const auto& [nome, byte] : cartella.files()) {
        file.push_back({nome, byte});
    }
    return file;
}

std::vector<File> prodotti_corsa() {
    return prodotti([](platform::Folder& cartella) {
        esegui_sequenza(cartella, identita_scenario());
    });
}

std::vector<File> prodotti_compilatore(const Descrizioni& d, ConTracciato con_tracciato) {
    return prodotti([&d, con_tracciato](platform::Folder& cartella) {
        const Identita id = identita_scenario();
        metti_descrizioni(cartella, id, d);
        if (const int32_t codice = compila(cartella, id, con_tracciato); codice != 0) {
            throw std::runtime_error("the descriptions compile with code " + std::to_string(codice));
        }
    });
}

double secondi(Orologio::duration durata) {
    return std::chrono::duration<double>(durata).count();
}

// ---- the cases ----------------------------------------------------------------

// Each iteration times the case, then its floor: the same bytes, already in
// memory, written into the same folder with one replacement per file (one
// write, the flush to the disk, the rename that every replacement makes and
// the flush of the folder, as the case's own replacements do), over the files the
// case has just written, as the case wrote over those of the iteration
// before. Alternating the two gives their ratio under the same load.
// Before each of them the system is left to finish writing out what came
// before (untimed), as it has when a user runs the program again: neither
// then pays for the other's megabytes still on their way to the disk.
// `prepara` runs untimed before the case; the case gives its error code.
void con_pavimento(benchmark::State& state, const std::vector<File>& file, int32_t metri,
                   const std::function<void(platform::Folder&)>& prepara,
                   const std::function<int32_t(platform::Folder&)>& caso) {
    CartellaTemporanea temporanea;
    platform::DiskFolder cartella(temporanea.percorso());
    double tempo_caso = 0;
    double tempo_pavimento = 0;
    for (auto _ : state) {
        prepara(cartella);
        ::sync();
        const auto inizio = Orologio::now();
        const int32_t codice = caso(cartella);
        const auto mezzo = Orologio::now();
        ::sync();
        const auto inizio_pavimento = Orologio::now();
        for (const File& f : file) {
            cartella.replace(f.nome, f.byte);
        }
        const auto fine = Orologio::now();
        if (codice != 0) {
            state.SkipWithError(("compiled with code " + std::to_string(codice)).c_str());
            return;
        }
        state.SetIterationTime(secondi(mezzo - inizio));
        tempo_caso += secondi(mezzo - inizio);
        tempo_pavimento += secondi(fine - inizio_pavimento);
    }
    const std::size_t byte = totale(file);
    state.counters["bytes"] = static_cast<double>(byte);
    state.SetBytesProcessed(static_cast<int64_t>(byte) * state.iterations());
    state.counters["floor_ms"] = tempo_pavimento * 1e3 / static_cast<double>(state.iterations());
    state.counters["ratio"] = tempo_caso / tempo_pavimento;
    if (metri > 0) {
        state.counters["metres"] = metri;
    }
}

// The program's whole run: descriptions, crew documents, compiler.
void corsa_intera(benchmark::State& state) {
    con_pavimento(
        state, prodotti_corsa(), 0, [](platform::Folder&) {},
        [](platform::Folder& cartella) {
            esegui_sequenza(cartella, identita_scenario());
            return codice::nessuno;
        });
}

// The compiler alone, releasing its model included; writing the descriptions
// it reads and deletes is not timed.
void compilatore(benchmark::State& state, const Descrizioni& d, ConTracciato con_tracciato) {
    const Identita id = identita_scenario();
    con_pavimento(
        state, prodotti_compilatore(d, con_tracciato), d.metri,
        [&](platform::Folder& cartella) { metti_descrizioni(cartella, id, d); },
        [&](platform::Folder& cartella) { return compila(cartella, id, con_tracciato); });
    state.SetLabel(d.etichetta);
}

// `check` on descriptions in memory, with every warning judged or none: the
// cost of the warnings is the difference. Nothing touches the disk.
void controllo(benchmark::State& state, const Descrizioni& d, bool con_avvisi) {
    const autore::SceltaAvvisi avvisi = con_avvisi ? autore::SceltaAvvisi{} : autore::SceltaAvvisi::nessuno();
    for (auto _ : state) {
        const auto diagnostiche = autore::diagnostica(
            {d.linea, "linea.txt", d.treno, "treno.txt", identita_scenario(), ConTracciato::si, avvisi});
        if (diagnostiche.compilazione.modello.codice_errore != codice::nessuno ||
            !diagnostiche.elenco.empty()) {
            state.SkipWithError("the descriptions gave a diagnostic");
        }
        benchmark::DoNotOptimize(diagnostiche);
    }
}

// The counters of a case timed against a floor timed in the same
// iterations: the floor's time per iteration and the ratio of the totals.
void contro_il_pavimento(benchmark::State& state, const Descrizioni& d, double tempo, double tempo_pavimento) {
    state.counters["floor_ms"] = tempo_pavimento * 1e3 / static_cast<double>(state.iterations());
    state.counters["ratio"] = tempo / tempo_pavimento;
    state.counters["metres"] = d.metri;
    state.SetLabel(d.etichetta);
}

// The three compiled files of a folder, read back.
Compilati leggi_compilati(const platform::Folder& cartella, const Identita& id) {
    Compilati compilati;
    compilati.celle = celle_dai_byte(cartella.read(nome_celle_compilate(id)));
    compilati.tabella = tabella_dai_byte(cartella.read(nome_tabella_compilata(id)));
    compilati.tracciato = tracciato_dai_byte(cartella.read(nome_piano_compilato(id)));
    return compilati;
}

// A case set against compiling the line into a folder: each iteration
// compiles the line there, timed as the floor, lets `ritocca` change the
// files it wrote (untimed), then times `caso` on the folder, which returns
// why it failed, or nothing.
void contro_il_compilatore(benchmark::State& state, const Descrizioni& d,
                           const std::function<const char*(platform::DiskFolder&)>& caso,
                           const std::function<void(platform::DiskFolder&)>& ritocca = {}) {
    CartellaTemporanea temporanea;
    platform::DiskFolder cartella(temporanea.percorso());
    const Identita id = identita_scenario();
    double tempo_caso = 0;
    double tempo_compilatore = 0;
    for (auto _ : state) {
        metti_descrizioni(cartella, id, d);
        ::sync();
        const auto inizio_compilatore = Orologio::now();
        const int32_t codice = compila(cartella, id, ConTracciato::si);
        const auto fine_compilatore = Orologio::now();
        if (ritocca) {
            ritocca(cartella);
        }
        ::sync();
        const auto inizio = Orologio::now();
        const char* fallito = caso(cartella);
        const auto fine = Orologio::now();
        if (codice != 0 || fallito != nullptr) {
            state.SkipWithError(codice != 0 ? "the line compiles with an error code" : fallito);
            return;
        }
        state.SetIterationTime(secondi(fine - inizio));
        tempo_caso += secondi(fine - inizio);
        tempo_compilatore += secondi(fine_compilatore - inizio_compilatore);
    }
    contro_il_pavimento(state, d, tempo_caso, tempo_compilatore);
}

// Decompiling the compiled files of a line, reading them from the folder and
// proving the descriptions by compiling them again in memory; here the
// compiler is the floor.
void decompilatore(benchmark::State& state, const Descrizioni& d) {
    const Identita id = identita_scenario();
    contro_il_compilatore(state, d, [&id](platform::DiskFolder& cartella) -> const char* {
        const Compilati compilati = leggi_compilati(cartella, id);
        const bool provata = !prova_decompilazione(compilati, decompila(compilati), id);
        return provata ? nullptr : "the decompiled descriptions give other bytes";
    });
}

// The cells of a compiled line given a "montagna" value that changes at
// every cell (1 to 10 in turn) and a marker on every fourth cell that
// nothing took: a line holds at most 80 stretches, so no description gives
// them, and the decompiler makes its closest ones all the same.
std::string montagna_a_ogni_cella(std::string_view byte) {
    constexpr int32_t valori = 10;
    constexpr auto ritmo_marche = static_cast<std::size_t>(codifica::passo_marche_montagna);
    Modello modello;
    modello.celle = celle_dai_byte(byte);
    for (std::size_t k = 0; k < modello.celle.size(); ++k) {
        Cella& cella = modello.celle[k];
        cella.montagna = static_cast<uint8_t>(1 + k % valori);
        if (k % ritmo_marche == ritmo_marche - 1 && cella.tipo == tipo_cella::vuota) {
            cella.tipo = tipo_cella::marca_montagna;
        }
    }
    return byte_celle(modello);
}

// The decompiler on the line's files with those cells: read, decompiled and
// proven, the proof naming where the descriptions part from the cells;
// compiling the line, before its cells are changed, is the floor.
void decompilatore_montagne(benchmark::State& state, const Descrizioni& d) {
    const Identita id = identita_scenario();
    contro_il_compilatore(
        state, d,
        [&id](platform::DiskFolder& cartella) -> const char* {
            const Compilati compilati = leggi_compilati(cartella, id);
            const bool provata = !prova_decompilazione(compilati, decompila(compilati), id);
            return provata ? "no description gives these cells, yet the proof found none" : nullptr;
        },
        [&id](platform::DiskFolder& cartella) {
            const std::string nome = nome_celle_compilate(id);
            cartella.replace(nome, montagna_a_ogni_cella(cartella.read(nome)));
        });
}

// `confronta` of the folder the line was compiled into with another holding
// the same line, the tool's command in-process: both scenarios read and told
// apart; the compiler is the floor.
void confronto(benchmark::State& state, const Descrizioni& d) {
    CartellaTemporanea seconda;
    platform::DiskFolder altra(seconda.percorso());
    const Identita id = identita_scenario();
    metti_descrizioni(altra, id, d);
    if (compila(altra, id, ConTracciato::si) != 0) {
        state.SkipWithError("the line compiles with an error code");
        return;
    }
    contro_il_compilatore(state, d, [&seconda](platform::DiskFolder& cartella) -> const char* {
        const std::vector<std::string> comando{"confronta", cartella.path_of(""),
                                               seconda.percorso().string()};
        std::ostringstream uscita;
        std::ostringstream errori;
        return autore::esegui(comando, uscita, errori) == autore::stato::pulito
                   ? nullptr
                   : "the two folders differ";
    });
}

// `formatta` on both descriptions in memory, each laid out and proven by
// compiling it again, set against `check` of them with every warning judged.
// Each iteration times both, check first.
void impaginazione(benchmark::State& state, const Descrizioni& d) {
    double tempo_impaginazione = 0;
    double tempo_controllo = 0;
    for (auto _ : state) {
        const auto inizio_controllo = Orologio::now();
        const auto diagnostiche =
            autore::diagnostica({d.linea, "linea.txt", d.treno, "treno.txt", identita_scenario(), ConTracciato::si, {}});
        const auto inizio = Orologio::now();
        const autore::Formattazione linea = autore::formatta(d.linea, autore::GenereDescrizione::linea);
        const autore::Formattazione treno = autore::formatta(d.treno, autore::GenereDescrizione::treno);
        const auto fine = Orologio::now();
        if (linea.motivo || treno.motivo) {
            state.SkipWithError("a description was left as it was");
            return;
        }
        benchmark::DoNotOptimize(diagnostiche);
        state.SetIterationTime(secondi(fine - inizio));
        tempo_impaginazione += secondi(fine - inizio);
        tempo_controllo += secondi(inizio - inizio_controllo);
    }
    contro_il_pavimento(state, d, tempo_impaginazione, tempo_controllo);
}

// ---- the author tool as a user starts it ------------------------------------

// What the system tells of a program run to its end.
struct Uscita {
    double secondi = 0;
    long picco_kb = 0;
    int stato = -1;
};

// The relay: runs `argomenti` (a program and its arguments) with its output
// thrown away, and writes into `file` its wall time, the peak resident memory
// the system reports for it and its exit status. The program starts from a
// fork of this small process, so its peak is its own.
int staffetta(const char* file, char** argomenti) {
    const auto inizio = Orologio::now();
    const pid_t figlio = ::fork();
    if (figlio == 0) {
        const int nulla = ::open("/dev/null", O_WRONLY);
        ::dup2(nulla, STDOUT_FILENO);
        ::dup2(nulla, STDERR_FILENO);
        ::execv(argomenti[0], argomenti);
        ::_exit(127);
    }
    int stato = 0;
    rusage uso{};
    if (figlio < 0 || ::wait4(figlio, &stato, 0, &uso) != figlio) {
        return EXIT_FAILURE;
    }
    const double durata = secondi(Orologio::now() - inizio);
    std::ofstream(file) << durata << ' ' << uso.ru_maxrss << ' '
                        << (WIFEXITED(stato) ? WEXITSTATUS(stato) : -1);
    return EXIT_SUCCESS;
}

// Runs a program through the relay; its report.
Uscita processo(const std::filesystem::path& cartella, std::vector<std::string> argomenti) {
    const std::string rapporto = (cartella / "relay.txt").native();
    argomenti.insert(argomenti.begin(), {"/proc/self/exe", std::string(argomento_staffetta), rapporto});
    std::vector<char*> puntatori;
    for (std::string& a : argomenti) {
        puntatori.push_back(a.data());
    }
    puntatori.push_back(nullptr);
    pid_t figlio = 0;
    int stato = 0;
    if (::posix_spawn(&figlio, "/proc/self/exe", nullptr, nullptr, puntatori.data(), environ) != 0 ||
        ::waitpid(figlio, &stato, 0) != figlio || !WIFEXITED(stato) ||
        WEXITSTATUS(stato) != EXIT_SUCCESS) {
        throw std::runtime_error("the relay failed for " + argomenti[3]);
    }
    Uscita uscita;
    std::ifstream(rapporto) >> uscita.secondi >> uscita.picco_kb >> uscita.stato;
    return uscita;
}

// What a case of the author tool runs, and into what.
enum class Comando {
    compile,    // into a folder emptied before each run
    recompile,  // over the files the run before wrote
    check,
};

// `scenario-tool compile` or `check` on the descriptions written as files, a
// fresh process each time, against its floor in the same iteration: for
// compile, `cp` of the files it wrote and `sync` of the copies and of their
// folder (the tool flushes its files and folder too), the copies going where
// the tool's files went: into an emptied folder, or over the copies the
// iteration before made (as the tool's files replace the ones it made, and
// the system frees the replaced contents for both); for check,
// `check --senza-tracciato`. Before each the system finishes writing out what
// came before (untimed).
void strumento(benchmark::State& state, const Descrizioni& d, Comando comando) {
    CartellaTemporanea temporanea;
    const std::filesystem::path& radice = temporanea.percorso();
    const std::string linea = (radice / "linea.txt").native();
    const std::string treno = (radice / "treno.txt").native();
    std::ofstream(linea, std::ios::binary) << d.linea;
    std::ofstream(treno, std::ios::binary) << d.treno;
    const std::filesystem::path uscita = radice / "compilati";
    const std::filesystem::path copia = radice / "copia";
    const auto prepara = [&comando](const std::filesystem::path& cartella) {
        if (comando == Comando::compile) {
            std::filesystem::remove_all(cartella);
        }
        std::filesystem::create_directories(cartella);
    };
    const bool compile = comando != Comando::check;
    const std::string programma = SCENARIO_TOOL;
    double tempo_caso = 0;
    double tempo_pavimento = 0;
    long picco_kb = 0;
    double byte = 0;
    double file_massimo = 0;
    for (auto _ : state) {
        prepara(uscita);
        ::sync();
        const Uscita caso = compile ? processo(radice, {programma, "compile", linea, treno, "-o", uscita.native()})
                                    : processo(radice, {programma, "check", linea, treno});
        double pavimento = 0;
        if (compile) {
            prepara(copia);
            ::sync();
            std::vector<std::string> cp{"/bin/cp"};
            std::vector<std::string> sync{"/bin/sync"};
            byte = 0;
            for (const auto& voce : std::filesystem::directory_iterator(uscita)) {
                cp.push_back(voce.path().native());
                sync.push_back((copia / voce.path().filename()).native());
                const auto misura = static_cast<double>(voce.file_size());
                byte += misura;
                file_massimo = std::max(file_massimo, misura);
            }
            cp.push_back(copia.native());
            sync.push_back(copia.native());
            pavimento = processo(radice, cp).secondi;
            pavimento += processo(radice, sync).secondi;
        } else {
            ::sync();
            pavimento = processo(radice, {programma, "check", "--senza-tracciato", linea, treno}).secondi;
        }
        if (caso.stato != 0) {
            state.SkipWithError(("the tool ended with status " + std::to_string(caso.stato)).c_str());
            return;
        }
        state.SetIterationTime(caso.secondi);
        tempo_caso += caso.secondi;
        tempo_pavimento += pavimento;
        picco_kb = std::max(picco_kb, caso.picco_kb);
    }
    const auto iterazioni = static_cast<double>(state.iterations());
    state.counters["floor_ms"] = tempo_pavimento * 1e3 / iterazioni;
    state.counters["ratio"] = tempo_caso / tempo_pavimento;
    state.counters["tool_peak_bytes"] = static_cast<double>(picco_kb) * 1024.0;
    if (compile) {
        state.counters["bytes"] = byte;
        state.counters["largest_file_bytes"] = file_massimo;
    }
    if (d.metri > 0) {
        state.counters["metres"] = d.metri;
    }
    state.SetLabel(d.etichetta);
}

// ---- peak memory ----------------------------------------------------------------

// The highest resident size of this process's memory so far, in kB. The
// peak that getrusage reports is carried over from the parent through exec,
// so it is read from the process's own status instead.
long picco_residente_kb() {
    std::ifstream stato("/proc/self/status");
    std::string riga;
    while (std::getline(stato, riga)) {
        if (riga.starts_with("VmHWM:")) {
            return std::stol(riga.substr(6));
        }
    }
    throw std::runtime_error("no VmHWM in /proc/self/status");
}

// The child process: compiles the descriptions found in `percorso` and
// leaves there its peak before and after the compiler.
int figlio_memoria(const std::filesystem::path& percorso) {
    platform::DiskFolder cartella(percorso);
    const Identita id = identita_scenario();
    const long prima = picco_residente_kb();
    const auto inizio = Orologio::now();
    const int32_t codice = compila(cartella, id, ConTracciato::si);
    const double durata = secondi(Orologio::now() - inizio);
    const long dopo = picco_residente_kb();
    std::ostringstream misura;
    misura << prima << ' ' << dopo << ' ' << codice << ' ' << durata;
    cartella.replace(file_memoria, misura.str());
    return EXIT_SUCCESS;
}

// The compiler on the generated line in a fresh process of its own, so that
// nothing this process holds counts towards its peak.
void memoria(benchmark::State& state, int32_t metri) {
    const Descrizioni d = descrizioni_generate(metri);
    for (auto _ : state) {
        CartellaTemporanea temporanea;
        platform::DiskFolder cartella(temporanea.percorso());
        const Identita id = identita_scenario();
        metti_descrizioni(cartella, id, d);
        std::string programma = "/proc/self/exe";
        std::string argomento(argomento_memoria);
        std::string percorso = temporanea.percorso().native();
        char* argomenti[] = {programma.data(), argomento.data(), percorso.data(), nullptr};
        pid_t figlio = 0;
        if (::posix_spawn(&figlio, programma.c_str(), nullptr, nullptr, argomenti, environ) != 0) {
            state.SkipWithError("cannot start the child process");
            return;
        }
        int stato = 0;
        ::waitpid(figlio, &stato, 0);
        if (!WIFEXITED(stato) || WEXITSTATUS(stato) != EXIT_SUCCESS) {
            state.SkipWithError("the child process failed");
            return;
        }
        long prima = 0;
        long dopo = 0;
        int32_t codice = -1;
        double durata = 0;
        std::istringstream(cartella.read(file_memoria)) >> prima >> dopo >> codice >> durata;
        if (codice != 0) {
            state.SkipWithError(("compiled with code " + std::to_string(codice)).c_str());
            return;
        }
        double uscita = 0;
        for (const auto& nome : {nome_piano_compilato(id), nome_tabella_compilata(id),
                                 nome_celle_compilate(id)}) {
            uscita += static_cast<double>(cartella.read(nome).size());
        }
        const double picco = static_cast<double>(dopo - prima) * 1024.0;
        state.counters["peak_bytes"] = picco;
        state.counters["process_peak_bytes"] = static_cast<double>(dopo) * 1024.0;
        state.counters["output_bytes"] = uscita;
        state.counters["peak_to_output"] = picco / uscita;
        // The compiler's time in a process that has touched no memory before.
        state.counters["fresh_process_ms"] = durata * 1e3;
    }
    state.counters["metres"] = metri;
}

// ---- the report ----------------------------------------------------------------

// The console report, followed by a table of each case's time, its floor's,
// their ratio and, for the generated lines, the time per metre.
constexpr double obiettivo_avvisi = 1.2;

class ConPavimento final : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        // The median of the repetitions when they were asked for, or the one run.
        for (const Run& run : runs) {
            if (run.error_occurred || run.iterations == 0) {
                continue;
            }
            const bool mediana = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if (run.run_type == Run::RT_Iteration || mediana) {
                Misura& misura = misure_[run.run_name.function_name];
                misura.secondi = run.real_accumulated_time / static_cast<double>(run.iterations);
                misura.contatori = run.counters;
                if (mediana) {
                    break;
                }
            }
        }
    }

    void Finalize() override {
        std::ostream& out = GetOutputStream();
        char riga[256];
        std::snprintf(riga, sizeof riga, "\n%-36s %10s %10s %7s %9s %11s %9s\n", "case",
                      "time ms", "floor ms", "ratio", "target", "bytes", "ns/metre");
        out << riga;
        for (const auto& [nome, misura] : misure_) {
            const double rapporto = misura.contatore("ratio");
            if (rapporto <= 0) {
                continue;
            }
            const auto obiettivo = obiettivi.find(nome);
            std::string limite = "-";
            if (obiettivo != obiettivi.end()) {
                std::snprintf(riga, sizeof riga, "%s %.1f",
                              rapporto <= obiettivo->second ? "<=" : "MISS", obiettivo->second);
                limite = riga;
            }
            const double metri = misura.contatore("metres");
            std::string per_metro = "-";
            if (metri > 0) {
                std::snprintf(riga, sizeof riga, "%.1f", misura.secondi * 1e9 / metri);
                per_metro = riga;
            }
            std::snprintf(riga, sizeof riga, "%-36s %10.3f %10.3f %7.2f %9s %11.0f %9s\n",
                          nome.c_str(), misura.secondi * 1e3, misura.contatore("floor_ms"),
                          rapporto, limite.c_str(), misura.contatore("bytes"), per_metro.c_str());
            out << riga;
        }
        for (const auto& [nome, misura] : misure_) {
            const double rapporto = misura.contatore("peak_to_output");
            if (rapporto > 0) {
                std::snprintf(riga, sizeof riga,
                              "%s: peak %.1f MB (process %.1f MB) for %.1f MB of files, "
                              "%.2f x (target < %.0f x: %s); %.0f ms in a fresh process\n",
                              nome.c_str(), misura.contatore("peak_bytes") / 1e6,
                              misura.contatore("process_peak_bytes") / 1e6,
                              misura.contatore("output_bytes") / 1e6, rapporto,
                              obiettivo_memoria, rapporto < obiettivo_memoria ? "met" : "MISSED",
                              misura.contatore("fresh_process_ms"));
                out << riga;
            }
        }
        for (const auto& [nome, misura] : misure_) {
            const double picco = misura.contatore("tool_peak_bytes");
            const double file = misura.contatore("largest_file_bytes");
            if (picco > 0) {
                std::string limite;
                if (file > 0) {
                    const double massimo = picco_per_file * file + picco_fisso;
                    std::snprintf(riga, sizeof riga, " (target <= %.2f x the largest file %.1f MB + %.0f MB = %.1f MB: %s)",
                                  picco_per_file, file / 1e6, picco_fisso / 1e6, massimo / 1e6,
                                  picco <= massimo ? "met" : "MISSED");
                    limite = riga;
                }
                std::snprintf(riga, sizeof riga, "%s: peak memory of the tool %.1f MB%s\n", nome.c_str(),
                              picco / 1e6, limite.c_str());
                out << riga;
            }
        }
        // What judging every warning costs check, against judging none.
        for (const std::string caso : {"check/scenario", "check/generated/100000"}) {
            const auto tutti = misure_.find(caso + "/avvisi:tutti");
            const auto nessuno = misure_.find(caso + "/avvisi:nessuno");
            if (tutti != misure_.end() && nessuno != misure_.end() && nessuno->second.secondi > 0) {
                const double rapporto = tutti->second.secondi / nessuno->second.secondi;
                std::snprintf(riga, sizeof riga,
                              "%s: every warning %.3f ms, none %.3f ms, %.2f x (target <= %.1f x: "
                              "%s)\n",
                              caso.c_str(), tutti->second.secondi * 1e3,
                              nessuno->second.secondi * 1e3, rapporto, obiettivo_avvisi,
                              rapporto <= obiettivo_avvisi ? "met" : "MISSED");
                out << riga;
            }
        }
    }

private:
    struct Misura {
        double secondi = 0;  // per iteration
        benchmark::UserCounters contatori;

        double contatore(const std::string& nome) const {
            const auto trovato = contatori.find(nome);
            return trovato == contatori.end() ? 0.0 : trovato->second.value;
        }
    };
    std::map<std::string, Misura, std::less<>> misure_;
};

// Starts the language server and opens both descriptions, compiled.
void apri_coppia(autore::lsp::Server& server, const Descrizioni& d, const std::string& linea,
                 const std::string& treno) {
    using autore::lsp::json;
    const auto arriva = [&server](const json& corpo) {
        server.ricevi({autore::lsp::Arrivo::Tipo::messaggio, corpo, {}});
    };
    arriva({{"jsonrpc", "2.0"}, {"id", 1}, {"method", "initialize"}, {"params", json::object()}});
    for (const auto& [uri, testo] : {std::pair{linea, d.linea}, std::pair{treno, d.treno}}) {
        arriva({{"jsonrpc", "2.0"},
                {"method", "textDocument/didOpen"},
                {"params", {{"textDocument", {{"uri", uri}, {"version", 1}, {"text", testo}}}}}});
    }
    server.aggiorna();
}

// The language server answering one request of kind `metodo` on the train
// description of the pair, open and compiled: the message read and parsed,
// the answer worked out and written. The request's parameters stand on the
// first station line, line 15, where each kind has something to tell.
void risposta_a_una_richiesta(benchmark::State& state, const std::string& metodo) {
    using autore::lsp::json;
    const Descrizioni d = descrizioni_scenario();
    std::ostringstream uscita;
    autore::lsp::Server server([&uscita](const json& m) { autore::lsp::scrivi_messaggio(uscita, m); });
    const std::string linea = "file:///non-su-disco/Orvalla_linea.txt";
    const std::string treno = "file:///non-su-disco/Orvalla_54-.txt";
    apri_coppia(server, d, linea, treno);
    const json punto = {{"line", 14}, {"character", 12}};
    const json tutto = {{"start", {{"line", 0}, {"character", 0}}}, {"end", {{"line", 200}, {"character", 0}}}};
    const json parametri = {{"textDocument", {{"uri", treno}}},
                            {"position", punto},
                            {"range", tutto},
                            {"context", {{"diagnostics", json::array()}}},
                            {"options", {{"tabSize", 4}, {"insertSpaces", true}}}};
    std::ostringstream framed;
    autore::lsp::scrivi_messaggio(framed,
                                  {{"jsonrpc", "2.0"}, {"id", 2}, {"method", metodo}, {"params", parametri}});
    const std::string messaggio = framed.str();
    for (auto _ : state) {
        std::istringstream ingresso(messaggio);
        uscita.str({});
        server.ricevi(autore::lsp::leggi_messaggio(ingresso));
        benchmark::DoNotOptimize(uscita.str().size());
    }
}

// The language server answering one change of the train description, with
// both descriptions open: the message read and parsed, the pair compiled in
// memory, the diagnostics of both files written out. The changes alternate
// between the description and the same with a station at 1325 m put before
// the first (an error), so that every answer differs from the one before.
void risposta_a_una_modifica(benchmark::State& state, const Descrizioni& d) {
    using autore::lsp::json;
    std::ostringstream uscita;
    autore::lsp::Server server([&uscita](const json& m) { autore::lsp::scrivi_messaggio(uscita, m); });
    const std::string cartella = "file:///non-su-disco/";
    const std::string linea = cartella + "Orvalla_linea.txt";
    const std::string treno = cartella + "Orvalla_54-.txt";
    apri_coppia(server, d, linea, treno);
    std::string sbagliato = d.treno;
    sbagliato.replace(sbagliato.find("\r\nstazione,") + 2, 0, "stazione,    1325, 26,  300,  0, 0, 0,  0,0,0,  0,0,0,  160,   0, 0, 0, X\r\n");
    std::vector<std::string> messaggi;
    for (const std::string* testo : std::array<const std::string*, 2>{&d.treno, &sbagliato}) {
        std::ostringstream framed;
        autore::lsp::scrivi_messaggio(
            framed, {{"jsonrpc", "2.0"},
                     {"method", "textDocument/didChange"},
                     {"params", {{"textDocument", {{"uri", treno}, {"version", 2}}}, {"contentChanges", {{{"text", *testo}}}}}}});
        messaggi.push_back(framed.str());
    }
    std::size_t n = 0;
    for (auto _ : state) {
        std::istringstream ingresso(messaggi[n++ % 2]);
        uscita.str({});
        server.ricevi(autore::lsp::leggi_messaggio(ingresso));
        server.aggiorna();
        benchmark::DoNotOptimize(uscita.str().size());
    }
    state.SetLabel(d.etichetta);
}

// Every case and floor is timed once its memory and files are in use: the
// first iterations of a process pay for fresh memory, which a fresh process
// of its own measures apart (the memory case).
benchmark::internal::Benchmark* caso(benchmark::internal::Benchmark* b) {
    return b->Unit(benchmark::kMillisecond)->MinWarmUpTime(0.3)->UseManualTime();
}

void registra() {
    using benchmark::RegisterBenchmark;

    caso(RegisterBenchmark("run/scenario", corsa_intera));
    for (const ConTracciato con_tracciato : {ConTracciato::si, ConTracciato::no}) {
        // Named by the flag's old numbers, so that earlier results still compare.
        const std::string nome = std::string("compiler/scenario/con_tracciato:") +
                                 (con_tracciato == ConTracciato::si ? "1" : "0");
        caso(RegisterBenchmark(nome.c_str(), [con_tracciato](benchmark::State& state) {
            compilatore(state, descrizioni_scenario(), con_tracciato);
        }));
    }
    for (const int32_t metri : lunghezze) {
        caso(RegisterBenchmark(("compiler/generated/" + std::to_string(metri)).c_str(),
                               [metri](benchmark::State& state) {
                                   compilatore(state, descrizioni_generate(metri), ConTracciato::si);
                               }));
    }

    for (const bool con_avvisi : {true, false}) {
        const std::string avvisi = con_avvisi ? "tutti" : "nessuno";
        RegisterBenchmark(("check/scenario/avvisi:" + avvisi).c_str(),
                          [con_avvisi](benchmark::State& state) {
                              controllo(state, descrizioni_scenario(), con_avvisi);
                          })
            ->Unit(benchmark::kMillisecond);
        RegisterBenchmark(("check/generated/100000/avvisi:" + avvisi).c_str(),
                          [con_avvisi](benchmark::State& state) {
                              controllo(state, descrizioni_generate(100000), con_avvisi);
                          })
            ->Unit(benchmark::kMillisecond);
    }
    for (const char* metodo : {"hover", "completion", "documentSymbol", "formatting", "codeAction", "signatureHelp",
                               "inlayHint", "definition"}) {
        RegisterBenchmark(("lsp/" + std::string(metodo) + "/scenario").c_str(),
                          [metodo](benchmark::State& state) {
                              risposta_a_una_richiesta(state, "textDocument/" + std::string(metodo));
                          })
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
    }
    RegisterBenchmark("lsp/change/scenario", [](benchmark::State& state) {
        risposta_a_una_modifica(state, descrizioni_scenario());
    })->Unit(benchmark::kMillisecond)->UseRealTime();
    RegisterBenchmark(("lsp/change/generated/" + std::to_string(lunghezza_memoria)).c_str(),
                      [](benchmark::State& state) {
                          risposta_a_una_modifica(state, descrizioni_generate(lunghezza_memoria));
                      })
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();

    caso(RegisterBenchmark(("decompiler/generated/" + std::to_string(lunghezza_memoria)).c_str(),
                           [](benchmark::State& state) {
                               decompilatore(state, descrizioni_generate(lunghezza_memoria));
                           }));
    caso(RegisterBenchmark(("decompiler/code_changes/" + std::to_string(lunghezza_memoria)).c_str(),
                           [](benchmark::State& state) {
                               decompilatore(state, descrizioni_generate(lunghezza_memoria,
                                                                         passo_abbattimenti));
                           }));
    caso(RegisterBenchmark(("decompiler/mountain_cells/" + std::to_string(lunghezza_memoria)).c_str(),
                           [](benchmark::State& state) {
                               decompilatore_montagne(state, descrizioni_generate(lunghezza_memoria));
                           }));
    caso(RegisterBenchmark(("formatting/generated/" + std::to_string(lunghezza_memoria)).c_str(),
                           [](benchmark::State& state) {
                               impaginazione(state, descrizioni_generate(lunghezza_memoria));
                           }));
    caso(RegisterBenchmark(("compare/generated/" + std::to_string(lunghezza_memoria)).c_str(),
                           [](benchmark::State& state) {
                               confronto(state, descrizioni_generate(lunghezza_memoria));
                           }));
    for (const Comando comando : {Comando::compile, Comando::check}) {
        const std::string nome = comando == Comando::compile ? "tool/compile/" : "tool/check/";
        caso(RegisterBenchmark((nome + "scenario").c_str(), [comando](benchmark::State& state) {
            strumento(state, descrizioni_scenario(), comando);
        }));
        for (const int32_t metri : lunghezze) {
            caso(RegisterBenchmark((nome + "generated/" + std::to_string(metri)).c_str(),
                                   [metri, comando](benchmark::State& state) {
                                       strumento(state, descrizioni_generate(metri), comando);
                                   }));
        }
    }
    caso(RegisterBenchmark(("tool/recompile/generated/" + std::to_string(lunghezza_memoria)).c_str(),
                           [](benchmark::State& state) {
                               strumento(state, descrizioni_generate(lunghezza_memoria), Comando::recompile);
                           }));

    RegisterBenchmark(("memory/generated/" + std::to_string(lunghezza_memoria)).c_str(),
                      [](benchmark::State& state) { memoria(state, lunghezza_memoria); })
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1)
        ->UseRealTime();
}

}  // namespace

}  // namespace scenario::banco

int main(int argc, char** argv) {
    using namespace scenario::banco;
    if (argc == 3 && argv[1] == argomento_memoria) {
        return figlio_memoria(argv[2]);
    }
    if (argc >= 4 && argv[1] == argomento_staffetta) {
        return staffetta(argv[2], argv + 3);
    }
    registra();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return EXIT_FAILURE;
    }
    ConPavimento report;
    benchmark::RunSpecifiedBenchmarks(&report);
    benchmark::Shutdown();
    return EXIT_SUCCESS;
}
