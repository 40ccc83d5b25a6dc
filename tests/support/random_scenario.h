#pragma once
// Scenarios made at random from a seed: a line with curves, gradients,
// stretches, indicator boards and signboards, and a train with profiles,
// stations, slowdowns, signals and code changes, each kind of line with its
// values drawn over what the format allows. Objects are kept off each
// other's cells, so that most of them compile without an error code, but
// for a signal given now and then on the cell a later stop takes.

#include <cstdint>
#include <string>

namespace scenario::test {

struct ScenarioCasuale {
    std::string linea;
    std::string treno;
};

ScenarioCasuale scenario_casuale(uint32_t seme);

}  // namespace scenario::test
