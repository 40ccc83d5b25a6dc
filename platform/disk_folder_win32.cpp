#include <windows.h>

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include "platform/disk_folder.h"
#include "platform/temporary_names.h"
#include "platform/wide_text.h"

namespace scenario::platform {
namespace {

// Owns one open file handle, so that every way out closes it.
class Handle {
public:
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
        handle_ = INVALID_HANDLE_VALUE;
        return closed;
    }

private:
    HANDLE handle_;
};

// Large contents are written and read in pieces a DWORD can count.
constexpr std::size_t piece = 1 << 20;

bool process_alive(std::uint64_t process) {
    HANDLE handle = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(process));
    if (handle == nullptr) {
        // A process that exists but may not be looked at is alive.
        return GetLastError() == ERROR_ACCESS_DENIED;
    }
    DWORD code = 0;
    const bool running = GetExitCodeProcess(handle, &code) && code == STILL_ACTIVE;
    CloseHandle(handle);
    return running;
}

}  // namespace

DiskFolder::DiskFolder(std::filesystem::path folder) : folder_(std::move(folder)) {}

std::filesystem::path DiskFolder::full_path(std::string_view name) const {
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
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

void DiskFolder::remove(std::string_view name) {
    const auto path = full_path(name);
    if (!DeleteFileW(path.c_str())) {
        throw FileError("delete", path_of(name), testo_di_sistema(GetLastError()));
    }
}

std::string DiskFolder::read(std::string_view name) const {
    return read(name, std::numeric_limits<std::uint64_t>::max());
}

std::string DiskFolder::read(std::string_view name, std::uint64_t limit) const {
    const auto path = full_path(name);
    Handle file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.is_open()) {
        throw FileError("open", path_of(name), testo_di_sistema(GetLastError()));
    }
    if (GetFileType(file.get()) != FILE_TYPE_DISK) {
        throw FileError("read", path_of(name), "not a regular file");
    }
    // Room for the whole file at once: grown as it is read, the string
    // would at one moment hold both its old room and a new one twice as
    // large.
    std::string content;
    LARGE_INTEGER size{};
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
        if (got > limit - content.size()) {
            throw FileError("read", path_of(name), testo_di_sistema(ERROR_FILE_TOO_LARGE));
        }
        content.append(buffer, got);
    }
}

std::filesystem::path DiskFolder::temporary_path() {
    return full_path(temporary_name(GetCurrentProcessId(), ++temporary_count_));
}

void DiskFolder::sweep_stale_temporaries() {
    if (swept_) {
        return;
    }
    swept_ = true;
    remove_stale_temporaries(folder_, GetCurrentProcessId(), process_alive,
                             [this](const std::filesystem::path& path) { DeleteFileW(path.c_str()); });
}

void DiskFolder::replace_set(std::span<const FileNuovo> files) {
    sweep_stale_temporaries();
    struct Nuovo {
        std::filesystem::path target;
        std::string name;
        bool existed = false;
        std::filesystem::path temporary;
        std::filesystem::path backup;
    };
    std::vector<Nuovo> nuovi;
    // Every target is looked at before anything is written.
    for (const FileNuovo& file : files) {
        Nuovo& nuovo = nuovi.emplace_back();
        nuovo.target = full_path(file.name);
        nuovo.name = path_of(file.name);
        const DWORD attributes = GetFileAttributesW(nuovo.target.c_str());
        if (attributes != INVALID_FILE_ATTRIBUTES) {
            if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
                throw FileError("replace", nuovo.name, testo_di_sistema(ERROR_DIRECTORY));
            }
            nuovo.existed = true;
        }
    }
    std::size_t renamed = 0;
    const auto clean_up = [&] {
        for (std::size_t i = renamed; i-- > 0;) {
            if (!nuovi[i].backup.empty()) {
                MoveFileExW(nuovi[i].backup.c_str(), nuovi[i].target.c_str(),
                            MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
                nuovi[i].backup.clear();
            } else if (!nuovi[i].existed) {
                DeleteFileW(nuovi[i].target.c_str());
            }
        }
        for (const Nuovo& nuovo : nuovi) {
            for (const auto* name : {&nuovo.temporary, &nuovo.backup}) {
                if (!name->empty()) {
                    DeleteFileW(name->c_str());
                }
            }
        }
    };
    const auto write_new = [&](const FileNuovo& file, Nuovo& nuovo) {
        nuovo.temporary = temporary_path();
        Handle handle(CreateFileW(nuovo.temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                  FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!handle.is_open()) {
            const DWORD error = GetLastError();
            nuovo.temporary.clear();
            throw FileError("create", nuovo.name, testo_di_sistema(error));
        }
        file.produce([&](std::string_view bytes) {
            std::size_t written = 0;
            while (written < bytes.size()) {
                const auto size = static_cast<DWORD>(std::min(piece, bytes.size() - written));
                DWORD put = 0;
                if (!WriteFile(handle.get(), bytes.data() + written, size, &put, nullptr)) {
                    throw FileError("write", nuovo.name, testo_di_sistema(GetLastError()));
                }
                written += put;
            }
        });
        // On the disk before it can take a name.
        if (!FlushFileBuffers(handle.get()) || !handle.close()) {
            throw FileError("write", nuovo.name, testo_di_sistema(GetLastError()));
        }
    };
    try {
        for (std::size_t i = 0; i < files.size(); ++i) {
            write_new(files[i], nuovi[i]);
        }
        // A second name for each old file, so that it can be put back; a file
        // system without second names lets nothing be put back.
        for (Nuovo& nuovo : nuovi) {
            if (!nuovo.existed) {
                continue;
            }
            const auto backup = temporary_path();
            if (CreateHardLinkW(backup.c_str(), nuovo.target.c_str(), nullptr)) {
                nuovo.backup = backup;
            } else if (const DWORD error = GetLastError(); error != ERROR_NOT_SUPPORTED &&
                                                           error != ERROR_INVALID_FUNCTION) {
                throw FileError("replace", nuovo.name, testo_di_sistema(error));
            }
        }
        // Each rename reaches the disk before the call returns.
        for (; renamed < nuovi.size(); ++renamed) {
            Nuovo& nuovo = nuovi[renamed];
            if (!MoveFileExW(nuovo.temporary.c_str(), nuovo.target.c_str(),
                             MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
                throw FileError("replace", nuovo.name, testo_di_sistema(GetLastError()));
            }
            nuovo.temporary.clear();
        }
    } catch (...) {
        clean_up();
        throw;
    }
    for (const Nuovo& nuovo : nuovi) {
        if (!nuovo.backup.empty()) {
            DeleteFileW(nuovo.backup.c_str());
        }
    }
}

FolderLock::FolderLock(const std::filesystem::path& folder) {
    const std::wstring name = folder.native() + L"\\.scn-lock";
    // The file goes when its last holder closes it; while it is going, a new
    // open is refused for a moment, and tried again.
    for (;;) {
        HANDLE handle = CreateFileW(name.c_str(), GENERIC_READ | GENERIC_WRITE,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_ALWAYS, FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_DELETE_ON_CLOSE,
                                    nullptr);
        if (handle != INVALID_HANDLE_VALUE) {
            handle_ = handle;
            break;
        }
        const DWORD error = GetLastError();
        if (error != ERROR_ACCESS_DENIED && error != ERROR_DELETE_PENDING) {
            throw FileError("lock", da_wide(name), testo_di_sistema(error));
        }
        Sleep(10);
    }
    OVERLAPPED all{};
    if (!LockFileEx(handle_, LOCKFILE_EXCLUSIVE_LOCK, 0, 1, 0, &all)) {
        const DWORD error = GetLastError();
        CloseHandle(handle_);
        throw FileError("lock", da_wide(name), testo_di_sistema(error));
    }
}

FolderLock::~FolderLock() {
    CloseHandle(handle_);
}

void report_writes_past_size_limit() {}

void return_large_blocks_when_freed() {}

std::filesystem::path program_folder() {
    std::wstring program(MAX_PATH, L'\0');
    for (;;) {
        const DWORD size = static_cast<DWORD>(program.size());
        const DWORD length = GetModuleFileNameW(nullptr, program.data(), size);
        if (length == 0) {
            throw FileError("locate", "program file", testo_di_sistema(GetLastError()));
        }
        if (length < size) {
            program.resize(length);
            return std::filesystem::path(program).parent_path();
        }
        // Cut short: try again with more room.
        program.resize(program.size() * 2);
    }
}

}  // namespace scenario::platform
