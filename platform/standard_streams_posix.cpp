#include "platform/standard_streams.h"

namespace scenario::platform {

// POSIX streams carry bytes unchanged.
void flussi_standard_binari() {}

}  // namespace scenario::platform
