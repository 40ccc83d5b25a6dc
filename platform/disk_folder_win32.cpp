/*
 * Implements the Windows side of a run's folder. DiskFolder joins bare names to the folder path,
 * reads files with an optional size cap and deletes them. It also hands out Win32Calls, the
 * file-system steps a replacement uses to create a temporary file, write it, flush it, close it
 * and rename it over its target, plus locking for abandoned files. Every open handle sits in a
 * Handle so that any exit closes it, and files opened for a replacement travel as Aperto objects
 * behind the generic Open type. FolderLock holds an exclusive lock on a hidden file inside the
 * folder, and program_folder finds the folder of the running executable.
 */
#include <windows.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <optional>
#include <limits>
#include <string>
#include <vector>

#include "platform/disk_folder.h"
#include "platform/replacement.h"
#include "platform/wide_text.h"

namespace scenario::platform {
namespace {

// Owns one open file handle, so that every way out closes it.
class Handle {
public:
    // Takes ownership. INVALID_HANDLE_VALUE means no handle, so a CreateFileW result can be
    // wrapped before it is checked with is_open.
    explicit Handle(HANDLE handle) : handle_(handle) {}
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    ~Handle() {
        if (is_open()) {
            CloseHandle(handle_);
        }
    }
    bool is_open() const { return handle_ != INVALID_HANDLE_VALUE; }
    HANDLE get() const { return handle_; }
    // Closes now, reporting the error a late write may only show here.
    bool close() {
        const bool closed = CloseHandle(handle_) != 0;
        // The handle is marked gone even when CloseHandle fails, so the destructor never closes it
        // a second time.
        handle_ = INVALID_HANDLE_VALUE;
        return closed;
    }

private:
    HANDLE handle_;
};

// Large contents are written and read in pieces a DWORD can count.
constexpr std::size_t piece = 1 << 20;

// The kind of an open file: a device, a pipe, or one on the disk.
TargetKind kind_of_handle(HANDLE handle, DWORD attributes, bool through_link) {
    // Console-like character devices are devices, and any type other than disk is other. For a
    // disk file, a folder outranks a link, and a link outranks the read-only bit, so a read-only
    // file reached through a link is link_to_file.
    switch (GetFileType(handle)) {
        case FILE_TYPE_CHAR:
            return TargetKind::device;
        case FILE_TYPE_DISK:
            break;
        default:
            return TargetKind::other;
    }
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        return TargetKind::folder;
    }
    if (through_link) {
        return TargetKind::link_to_file;
    }
    return (attributes & FILE_ATTRIBUTE_READONLY) != 0 ? TargetKind::read_only_file : TargetKind::file;
}

// An open file of the replacement.
struct Aperto final : ReplacementCalls::Open {
    explicit Aperto(HANDLE aperto) : handle(aperto) {}
    Handle handle;
};

Handle& handle_of(ReplacementCalls::Open& open) {
    // Valid only for Open objects made in this file, which are all Aperto; the static_cast checks
    // nothing.
    return static_cast<Aperto&>(open).handle;
}

// Held by this process alone until closed or until it ends.
bool lock(HANDLE handle) {
    OVERLAPPED first_byte{};
    // Locks the single byte at offset 0 and returns false at once, instead of waiting, when
    // another handle holds it.
    return LockFileEx(handle, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &first_byte) != 0;
}

// The replacement's calls on a Windows folder.
class Win32Calls final : public ReplacementCalls {
public:
    explicit Win32Calls(const DiskFolder& folder) : folder_(folder) {}

    std::string path_of(std::string_view name) override { return folder_.path_of(name); }

    Target inspect(std::string_view name) override {
        const std::wstring path = wide(name);
        const DWORD attributes = GetFileAttributesW(path.c_str());
        if (attributes == INVALID_FILE_ATTRIBUTES) {
            const DWORD error = GetLastError();
            // A missing name gives an empty Target; any other failure, such as access denied,
            // throws.
            if (error == ERROR_FILE_NOT_FOUND) {
                return {};
            }
            throw FileError("replace", folder_.path_of(name), testo_di_sistema(error));
        }
        // Opened for no access at all, through a link if it is one, only to
        // learn what it is.
        const bool link = (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
        Handle file(CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
        if (!file.is_open()) {
            // No handle could be had: a folder is still known by its attributes, while a link or
            // anything else is other.
            return {link ? TargetKind::other : kind_of_attributes(attributes)};
        }
        const DWORD followed = link ? GetFileAttributesW(path.c_str()) : attributes;
        return {kind_of_handle(file.get(), followed, link)};
    }

    std::unique_ptr<Open> open_in_place(std::string_view target) override {
        // Writes into the existing target itself, opened for writing, without creating or
        // truncating it.
        auto open = std::make_unique<Aperto>(CreateFileW(wide(target).c_str(), GENERIC_WRITE,
                                                         FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                                         OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!open->handle.is_open()) {
            throw FileError("open", folder_.path_of(target), testo_di_sistema(GetLastError()));
        }
        if (GetFileType(open->handle.get()) != FILE_TYPE_CHAR) {
            // Refused as the rule refuses it.
            static_cast<void>(treatment_of(TargetKind::other, folder_.path_of(target)));
        }
        return open;
    }

    // Others may delete it while it is open, so that a run's record can go
    // while the run that finished it still holds it.
    std::unique_ptr<Open> create(std::string_view temporary, std::string_view target) override {
        // CREATE_NEW fails when the temporary name already exists, so a leftover is never reused.
        // Errors name the target's path, the one a report shows. Others may read or delete the
        // file but not write it.
        auto open = std::make_unique<Aperto>(CreateFileW(wide(temporary).c_str(), GENERIC_READ | GENERIC_WRITE,
                                                         FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                                                         CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!open->handle.is_open()) {
            throw FileError("create", folder_.path_of(target), testo_di_sistema(GetLastError()));
        }
        return open;
    }

    void write(Open& open, std::string_view bytes, std::string_view target) override {
        std::size_t written = 0;
        while (written < bytes.size()) {
            // Advances by `put`, the count actually written, so a short write is continued from
            // where it stopped.
            const auto size = static_cast<DWORD>(std::min(piece, bytes.size() - written));
            DWORD put = 0;
            if (!WriteFile(handle_of(open).get(), bytes.data() + written, size, &put, nullptr)) {
                throw FileError("write", folder_.path_of(target), testo_di_sistema(GetLastError()));
            }
            written += put;
        }
    }

    // The mode bits are POSIX's alone.
    void flush(Open& open, std::optional<std::uint32_t>, std::string_view target) override {
        if (!FlushFileBuffers(handle_of(open).get())) {
            throw FileError("write", folder_.path_of(target), testo_di_sistema(GetLastError()));
        }
    }

    // Every new file is made under its name.
    void name(Open&, std::string_view, std::string_view) override {}

    void close(Open& open, std::string_view target) override {
        // Errors from a late write may first appear when closing, so a failed close is reported as
        // a write failure.
        if (!handle_of(open).close()) {
            throw FileError("write", folder_.path_of(target), testo_di_sistema(GetLastError()));
        }
    }

    bool second_name(std::string_view name, std::string_view second, std::string_view target) override {
        // CreateHardLinkW takes the new name first, so `second` becomes another name of the
        // existing file `name`. A file system without hard links gives false so the caller can go
        // another way; any other failure throws.
        if (CreateHardLinkW(wide(second).c_str(), wide(name).c_str(), nullptr)) {
            return true;
        }
        const DWORD error = GetLastError();
        if (error != ERROR_NOT_SUPPORTED && error != ERROR_INVALID_FUNCTION) {
            throw FileError("replace", folder_.path_of(target), testo_di_sistema(error));
        }
        return false;
    }

    // Each rename reaches the disk before the call returns.
    void rename(std::string_view from, std::string_view to, std::string_view target) override {
        // Replaces an existing `to` in one move.
        if (!MoveFileExW(wide(from).c_str(), wide(to).c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
            throw FileError("replace", folder_.path_of(target), testo_di_sistema(GetLastError()));
        }
    }

    // The renames were written through: nothing is left to flush.
    void flush_folder() override {}

    // Any failure, a missing file included, gives false rather than an exception.
    bool remove(std::string_view name) override { return DeleteFileW(wide(name).c_str()) != 0; }

    bool exists(std::string_view name) override {
        // Counts folders and any other entry, unlike DiskFolder::exists.
        return GetFileAttributesW(wide(name).c_str()) != INVALID_FILE_ATTRIBUTES;
    }

    std::vector<std::string> names() override {
        std::vector<std::string> names;
        std::error_code error;
        // With the error_code form, a folder that cannot be opened gives an empty list instead of
        // an exception.
        for (const auto& entry : std::filesystem::directory_iterator(folder_.folder(), error)) {
            names.push_back(da_wide(entry.path().filename().native()));
        }
        return names;
    }

    bool hold(Open& open) override { return lock(handle_of(open).get()); }

    std::unique_ptr<Open> take_abandoned(std::string_view name) override {
        // Opened for reading with full sharing, then locked. The result is nullptr when the file
        // cannot be opened or another handle still holds its lock.
        auto open = std::make_unique<Aperto>(CreateFileW(wide(name).c_str(), GENERIC_READ,
                                                         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                                         nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!open->handle.is_open() || !lock(open->handle.get())) {
            return nullptr;
        }
        return open;
    }

    std::string read(Open& open) override {
        std::string content;
        char buffer[4096];
        DWORD got = 0;
        // Reads 4 KiB at a time until ReadFile reports no bytes or fails; either one ends the loop
        // with what has been gathered.
        while (ReadFile(handle_of(open).get(), buffer, sizeof buffer, &got, nullptr) && got > 0) {
            content.append(buffer, got);
        }
        return content;
    }

private:
    static TargetKind kind_of_attributes(DWORD attributes) {
        return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? TargetKind::folder : TargetKind::other;
    }

    std::wstring wide(std::string_view name) const { return in_wide(folder_.path_of(name)); }

    // A reference, so the DiskFolder must outlive every Win32Calls it hands out.
    const DiskFolder& folder_;
};

}  // namespace

DiskFolder::DiskFolder(std::filesystem::path folder)
    : folder_(std::move(folder)), run_(new_run_identity()) {}

std::filesystem::path DiskFolder::full_path(std::string_view name) const {
    // Joins with one backslash: folder C:\runs and name a.txt give C:\runs\a.txt.
    std::wstring joined = folder_.native();
    joined += L'\\';
    joined += in_wide(name);
    return joined;
}

std::string DiskFolder::path_of(std::string_view name) const {
    return da_wide(full_path(name).native());
}

bool DiskFolder::exists(std::string_view name) const {
    const DWORD attributes = GetFileAttributesW(full_path(name).c_str());
    // A folder counts as absent.
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

void DiskFolder::remove(std::string_view name) {
    const auto path = full_path(name);
    if (!DeleteFileW(path.c_str())) {
        throw FileError("delete", path_of(name), testo_di_sistema(GetLastError()));
    }
}

std::string DiskFolder::read(std::string_view name) const {
    // The largest uint64 as the limit means no cap.
    return read(name, std::numeric_limits<std::uint64_t>::max());
}

std::string DiskFolder::read(std::string_view name, std::uint64_t limit) const {
    const auto path = full_path(name);
    Handle file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.is_open()) {
        throw FileError("open", path_of(name), testo_di_sistema(GetLastError()));
    }
    // Pipes and devices are refused even though they open.
    if (GetFileType(file.get()) != FILE_TYPE_DISK) {
        throw FileError("read", path_of(name), "not a regular file");
    }
    // Room for the whole file at once: grown as it is read, the string
    // would at one moment hold both its old room and a new one twice as
    // large.
    std::string content;
    LARGE_INTEGER size{};
    // No reserve when the size cannot be read, is zero, or is over the limit; in the last case the
    // loop throws before the string grows past the limit.
    if (GetFileSizeEx(file.get(), &size) && size.QuadPart > 0 &&
        static_cast<std::uint64_t>(size.QuadPart) <= limit) {
        content.reserve(static_cast<std::size_t>(size.QuadPart));
    }
    char buffer[1 << 16];
    for (;;) {
        DWORD got = 0;
        if (!ReadFile(file.get(), buffer, sizeof buffer, &got, nullptr)) {
            throw FileError("read", path_of(name), testo_di_sistema(GetLastError()));
        }
        if (got == 0) {
            return content;
        }
        // content.size() never exceeds limit, so the subtraction cannot wrap. With limit 100 and
        // 90 bytes held, a read of 20 is more than 10 and throws.
        if (got > limit - content.size()) {
            throw FileError("read", path_of(name), testo_di_sistema(ERROR_FILE_TOO_LARGE));
        }
        content.append(buffer, got);
    }
}

std::unique_ptr<ReplacementCalls> DiskFolder::replacement_calls() {
    return std::make_unique<Win32Calls>(*this);
}

FolderLock::FolderLock(const std::filesystem::path& folder) {
    const std::wstring name = folder.native() + L"\\.scn-lock";
    // The file goes when its last holder closes it; while it is going, a new
    // open is refused for a moment, and tried again.
    for (;;) {
        // OPEN_ALWAYS creates the hidden lock file when it is missing. All sharing is allowed, so
        // every process can open it and wait on the byte lock.
        HANDLE handle = CreateFileW(name.c_str(), GENERIC_READ | GENERIC_WRITE,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_ALWAYS, FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_DELETE_ON_CLOSE,
                                    nullptr);
        if (handle != INVALID_HANDLE_VALUE) {
            handle_ = handle;
            break;
        }
        const DWORD error = GetLastError();
        // Only access denied and delete pending are retried, every 10 ms; any other error throws.
        if (error != ERROR_ACCESS_DENIED && error != ERROR_DELETE_PENDING) {
            throw FileError("lock", da_wide(name), testo_di_sistema(error));
        }
        Sleep(10);
    }
    OVERLAPPED all{};
    // Without LOCKFILE_FAIL_IMMEDIATELY this waits until the other holder lets go. On failure the
    // handle is closed here, because a constructor that throws gets no destructor.
    if (!LockFileEx(handle_, LOCKFILE_EXCLUSIVE_LOCK, 0, 1, 0, &all)) {
        const DWORD error = GetLastError();
        CloseHandle(handle_);
        throw FileError("lock", da_wide(name), testo_di_sistema(error));
    }
}

FolderLock::~FolderLock() {
    // Closing releases the lock, and the last holder's close deletes the file.
    CloseHandle(handle_);
}

// Nothing to set up on Windows.
void report_writes_past_size_limit() {}

void return_large_blocks_when_freed() {}

std::filesystem::path program_folder() {
    // Starts with MAX_PATH characters.
    std::wstring program(MAX_PATH, L'\0');
    for (;;) {
        const DWORD size = static_cast<DWORD>(program.size());
        const DWORD length = GetModuleFileNameW(nullptr, program.data(), size);
        if (length == 0) {
            throw FileError("locate", "program file", testo_di_sistema(GetLastError()));
        }
        // A result that fills the whole buffer may be cut short, so only a shorter length is
        // accepted. For example, 260 characters filled retries with 520.
        if (length < size) {
            program.resize(length);
            return std::filesystem::path(program).parent_path();
        }
        // Cut short: try again with more room.
        program.resize(program.size() * 2);
    }
}

}  // namespace scenario::platform
