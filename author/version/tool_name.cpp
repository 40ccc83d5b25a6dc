/*
 * Returns the version string that the build defines as `SCENARIO_VERSIONE`.
 */
#include "author/version/tool_name.h"

namespace scenario::autore {

std::string_view versione() {
    return SCENARIO_VERSIONE;
}

}  // namespace scenario::autore
