/*
 * Builds FileError's message from its three parts, and lets HeldReplacements collect each replaced
 * content whole in memory, then hand them all at once to the folder beneath.
 */
#include "platform/folder.h"

#include <utility>

namespace scenario::platform {

FileError::FileError(std::string operation, std::string path, std::string reason)
    : std::runtime_error(operation + " \"" + path + "\": " + reason),
      operation_(std::move(operation)),
      path_(std::move(path)),
      reason_(std::move(reason)) {}

void HeldReplacements::replace_set(std::span<const FileNuovo> files) {
    for (const FileNuovo& file : files) {
        std::string bytes;
        file.produce([&bytes](std::string_view parte) { bytes.append(parte); });
        held_.emplace_back(std::string(file.name), std::move(bytes));
    }
}

void HeldReplacements::replace_held() {
    std::vector<FileNuovo> files;
    for (const auto& file : held_) {
        const std::string& bytes = file.second;
        // Each lambda refers to a string still in held_, so held_ is cleared only after
        // replace_set returns; if that call throws, the held contents stay.
        files.push_back({file.first, [&bytes](const Parte& parte) { parte(bytes); }});
    }
    beneath_.replace_set(files);
    held_.clear();
}

}  // namespace scenario::platform
