/*
 * Measures how many single edits separate two words and uses that count to name the keyword an
 * author most likely meant. modifiche counts the edits, vicino bounds them by the intended word's
 * length, and il_piu_vicino accepts a name only when no other is as near.
 */
#include "author/engine/spelling.h"

#include <algorithm>
#include <vector>

namespace scenario::autore {

namespace {

constexpr std::size_t modifiche_massime = 2;
constexpr std::size_t lettere_per_modifica = 4;

}  // namespace

// Keeps three rows of the edit table, since a swap looks back two rows. Example: ab to ba gives 1,
// through the swap, not 2 changes; an empty a gives the length of b.
std::size_t modifiche(std::string_view a, std::string_view b) {
    const std::size_t n = b.size();
    std::vector<std::size_t> due_fa(n + 1);
    std::vector<std::size_t> prima(n + 1);
    std::vector<std::size_t> ora(n + 1);
    for (std::size_t j = 0; j <= n; ++j) {
        prima[j] = j;
    }
    for (std::size_t i = 1; i <= a.size(); ++i) {
        ora[0] = i;
        for (std::size_t j = 1; j <= n; ++j) {
            const std::size_t cambio = a[i - 1] == b[j - 1] ? 0 : 1;
            ora[j] = std::min({prima[j] + 1, ora[j - 1] + 1, prima[j - 1] + cambio});
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1]) {
                ora[j] = std::min(ora[j], due_fa[j - 2] + 1);
            }
        }
        due_fa = prima;
        prima = ora;
    }
    return prima[n];
}

bool vicino(std::string_view scritto, std::string_view voluto, std::size_t* entro) {
    // The edits are at least the difference of the lengths: a long word is
    // never measured against every name.
    const std::size_t differenza =
        scritto.size() > voluto.size() ? scritto.size() - voluto.size() : voluto.size() - scritto.size();
    // The length gap alone exceeds the allowed edits, so the table is not built.
    if (differenza > modifiche_massime) {
        return false;
    }
    const std::size_t d = modifiche(scritto, voluto);
    if (entro != nullptr) {
        *entro = d;
    }
    // Example: for sabbia, 6 letters, one edit passes (4 is at most 6) but two fail (8 exceeds 6).
    return d <= modifiche_massime && d * lettere_per_modifica <= voluto.size();
}

std::string_view il_piu_vicino(std::string_view scritto, std::span<const std::string_view> nomi) {
    std::string_view migliore;
    std::size_t minima = modifiche_massime + 1;
    bool solo = false;
    for (const std::string_view nome : nomi) {
        std::size_t d = 0;
        if (!vicino(scritto, nome, &d) || d > minima) {
            continue;
        }
        // An equal distance sets solo to false: two names tied at the nearest give an empty result
        // unless a nearer one comes later.
        solo = d < minima;
        if (solo) {
            migliore = nome;
            minima = d;
        }
    }
    return solo ? migliore : std::string_view{};
}

}  // namespace scenario::autore
