/*
 * Replaces a set through a fresh set of replacement calls, first finishing runs abandoned in this
 * folder, once per folder object.
 */
#include "platform/disk_folder.h"

#include <utility>

#include "platform/replacement.h"

namespace scenario::platform {

void DiskFolder::replace_set(std::span<const FileNuovo> files) {
    const auto calls = replacement_calls();
    if (!finished_abandoned_) {
        finish_abandoned_runs(*calls, run_);
        finished_abandoned_ = true;
    }
    auto not_flushed = replace_set_with(*calls, run_, temporary_count_, files);
    // Only the first flush failure is kept; later ones are dropped.
    if (not_flushed && !not_flushed_) {
        not_flushed_ = std::move(not_flushed);
    }
}

}  // namespace scenario::platform
