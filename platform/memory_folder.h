#pragma once
// A folder held in memory, for tests and for compiling descriptions without
// touching the disk. Single failures can be armed, and the room it has can
// be bounded, to see how callers react.

#include <cstddef>
#include <limits>
#include <map>
#include <optional>
#include <string>

#include "platform/folder.h"

namespace scenario::platform {

class MemoryFolder final : public Folder {
public:
    enum class Operation { remove, read, replace };

    std::string path_of(std::string_view name) const override;
    bool exists(std::string_view name) const override;
    void remove(std::string_view name) override;
    std::string read(std::string_view name) const override;
    void replace_set(std::span<const FileNuovo> files) override;

    // The next operation of this kind on this file fails with a FileError.
    void fail_next(Operation operation, std::string name);

    // The folder holds at most this many bytes, its files and the new
    // contents being written together, as a disk holds both until the new
    // ones take their names; a write past it fails as on a full disk.
    void limit_room(std::size_t bytes) { room_ = bytes; }

    const std::map<std::string, std::string, std::less<>>& files() const { return files_; }

private:
    void fail_if_armed(Operation operation, std::string_view name, const char* what) const;

    std::map<std::string, std::string, std::less<>> files_;
    mutable std::optional<std::pair<Operation, std::string>> armed_;
    std::size_t room_ = std::numeric_limits<std::size_t>::max();
};

}  // namespace scenario::platform
