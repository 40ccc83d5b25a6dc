#pragma once
// The real file system: a folder on disk, and the folder of the running
// program, where every file of a run is written.

#include <cstdint>
#include <filesystem>
#include <limits>
#include <memory>
#include <optional>

#include "platform/folder.h"

namespace scenario::platform {

// The system calls a disk folder makes; the real ones unless a test gives
// its own (POSIX: platform/system_calls.h).
class SystemCalls;
class ReplacementCalls;

// Replacing a set of files (platform/replacement.h): each new content is
// written under a name of its own beside its target (on Linux, where the
// file system allows, under no name at all until it is complete), flushed
// to the disk, and only then given its target's name; the folder is flushed
// after the names change. An existing target is treated by the one rule of
// `treatment_of`: a file is replaced and keeps its mode bits, a device is
// written in place, anything else refused. The first replacement finishes
// the replacements of runs killed in this folder.
class DiskFolder final : public Folder {
public:
    explicit DiskFolder(std::filesystem::path folder);
    DiskFolder(std::filesystem::path folder, SystemCalls& calls);

    std::string path_of(std::string_view name) const override;
    bool exists(std::string_view name) const override;
    void remove(std::string_view name) override;
    std::string read(std::string_view name) const override;
    void replace_set(std::span<const FileNuovo> files) override;

    // The whole content of a regular file of at most `limit` bytes; anything
    // else (a device, a pipe, a larger file, or one that grows past the
    // limit while it is read) is a FileError, found without waiting for a
    // writer and without reading more than the limit.
    std::string read(std::string_view name, std::uint64_t limit) const;

    const std::filesystem::path& folder() const { return folder_; }

    // The first failure to flush the folder after a set took its names: the
    // set is in place, and the replacement a success, but it may not survive
    // a loss of power.
    const std::optional<FileError>& not_flushed() const { return not_flushed_; }

    // The calls of this system that replace a set, on this folder; tests
    // put faults behind them.
    std::unique_ptr<ReplacementCalls> replacement_calls();

private:
    // The folder and the name joined by one separator: a backslash on
    // Windows, a slash elsewhere.
    std::filesystem::path full_path(std::string_view name) const;

    std::filesystem::path folder_;
    SystemCalls* calls_ = nullptr;
    std::uint64_t run_;
    std::uint64_t temporary_count_ = 0;
    bool finished_abandoned_ = false;
    std::optional<FileError> not_flushed_;
};

// One run at a time in a folder: waits until no other process holds the
// folder, then holds it until destroyed. The system lets it go when the
// holder ends, however it ends. POSIX: `flock` on the folder itself;
// Windows: a lock on a file of the folder that goes when it is closed.
class FolderLock {
public:
    explicit FolderLock(const std::filesystem::path& folder);
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

private:
#ifdef _WIN32
    void* handle_ = nullptr;
#else
    int fd_ = -1;
#endif
};

// A write past the process's file-size limit fails like one on a full disk,
// and is reported, instead of ending the process without a word (POSIX's
// SIGXFSZ); nothing to do elsewhere.
void report_writes_past_size_limit();

// Blocks of a mebibyte or more go back to the system as soon as they are
// freed, so that the most memory a run holds is what it uses at once: by
// default the C library of Linux raises that size to the largest block
// freed, then keeps freed blocks for reuse, and a tool that holds a 64 MiB
// description in turn as a message, a text and a copy would hold them all.
// Nothing to do elsewhere.
void return_large_blocks_when_freed();

// The folder that holds the running program file, never the current folder.
std::filesystem::path program_folder();

}  // namespace scenario::platform
