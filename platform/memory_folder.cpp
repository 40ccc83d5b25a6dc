/*
 * Holds a folder as a map from names to contents. read, remove and replace_set throw a FileError
 * for a missing file or for a failure armed with fail_next, which fires at most once. replace_set
 * builds every new content first, counting bytes against the room limit, and stores them only when
 * all are complete, so a failure leaves the map untouched.
 */
#include "platform/memory_folder.h"

#include <algorithm>
#include <vector>

namespace scenario::platform {

// A name is its own path here.
std::string MemoryFolder::path_of(std::string_view name) const {
    return std::string(name);
}

bool MemoryFolder::exists(std::string_view name) const {
    return files_.find(name) != files_.end();
}

void MemoryFolder::remove(std::string_view name) {
    fail_if_armed(Operation::remove, name, "delete");
    auto found = files_.find(name);
    if (found == files_.end()) {
        throw FileError("delete", std::string(name), "file not found");
    }
    files_.erase(found);
}

std::string MemoryFolder::read(std::string_view name) const {
    fail_if_armed(Operation::read, name, "read");
    auto found = files_.find(name);
    if (found == files_.end()) {
        throw FileError("read", std::string(name), "file not found");
    }
    return found->second;
}

void MemoryFolder::replace_set(std::span<const FileNuovo> files) {
    // The room counts the old files and the new contents together: with room 10 and 6 bytes held,
    // a 5-byte part exceeds the 4 left and throws.
    std::size_t used = 0;
    for (const auto& [name, bytes] : files_) {
        used += bytes.size();
    }
    // The folder changes only once every part of every file is in.
    std::vector<std::string> contents;
    for (const FileNuovo& file : files) {
        fail_if_armed(Operation::replace, file.name, "write");
        std::string& bytes = contents.emplace_back();
        file.produce([&](std::string_view parte) {
            // min keeps the subtraction from wrapping around when the room has been lowered below
            // the bytes already held.
            if (parte.size() > room_ - std::min(room_, used)) {
                throw FileError("write", std::string(file.name), "No space left on device");
            }
            used += parte.size();
            bytes.append(parte);
        });
    }
    // If the same name appears twice in the set, the later content wins.
    for (std::size_t i = 0; i < files.size(); ++i) {
        files_.insert_or_assign(std::string(files[i].name), std::move(contents[i]));
    }
}

void MemoryFolder::fail_next(Operation operation, std::string name) {
    // Only one failure is armed at a time; arming another replaces it.
    armed_.emplace(operation, std::move(name));
}

void MemoryFolder::fail_if_armed(Operation operation, std::string_view name, const char* what) const {
    // armed_ is mutable so that a const read can disarm it; only an exact match of operation and
    // name fires.
    if (armed_ && armed_->first == operation && armed_->second == name) {
        armed_.reset();
        throw FileError(what, std::string(name), "injected failure");
    }
}

}  // namespace scenario::platform
