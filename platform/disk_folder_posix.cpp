#include <sys/file.h>
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "platform/disk_folder.h"
#include "platform/system_calls.h"
#include "platform/temporary_names.h"

namespace scenario::platform {
namespace {

std::string system_text(int error) {
    return std::generic_category().message(error);
}

// Owns one open file descriptor, so that every way out closes it.
class Descriptor {
public:
    Descriptor(SystemCalls& calls, int fd) : calls_(&calls), fd_(fd) {}
    Descriptor(Descriptor&& other) noexcept : calls_(other.calls_), fd_(other.fd_) { other.fd_ = -1; }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    Descriptor& operator=(Descriptor&&) = delete;
    ~Descriptor() {
        if (fd_ >= 0) {
            calls_->close(fd_);
        }
    }
    int get() const { return fd_; }
    // Closes now, reporting the error a late write may only show here.
    int close() {
        int result = calls_->close(fd_);
        fd_ = -1;
        return result;
    }

private:
    SystemCalls* calls_;
    int fd_;
};

// The calls of the system itself. It holds nothing, so one is shared by
// every disk folder.
SystemCalls& real_calls() {
    static SystemCalls real;
    return real;
}

// A file that nobody may write: its mode has no write bit at all. Renaming
// over it would succeed (only the folder's permission counts for a rename),
// and so would writing as the superuser, so the mode is looked at directly.
bool read_only(const struct stat& status) {
    return (status.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
}

// Whatever is not a regular file, a folder or a link: written in place.
bool device_like(mode_t mode) {
    return !S_ISREG(mode) && !S_ISDIR(mode) && !S_ISLNK(mode);
}

bool process_alive(std::uint64_t process) {
    const auto id = static_cast<pid_t>(process);
    return static_cast<std::uint64_t>(id) == process && id > 0 &&
           (::kill(id, 0) == 0 || errno == EPERM);
}

// Writes every byte, retrying what the system takes only in part.
void write_all(SystemCalls& calls, int fd, std::string_view bytes, const std::string& target) {
    std::size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t put = calls.write(fd, bytes.data() + written, bytes.size() - written);
        if (put < 0) {
            if (errno == EINTR) {
                continue;
            }
            throw FileError("write", target, system_text(errno));
        }
        // A write that takes nothing would loop for ever: the disk is full.
        if (put == 0) {
            throw FileError("write", target, system_text(ENOSPC));
        }
        written += static_cast<std::size_t>(put);
    }
}

// One file of a set on its way to its target.
struct Nuovo {
    std::string target;
    bool in_place = false;
    std::optional<mode_t> mode;  // of the file it replaces
    std::string temporary;       // the new content's own name, once it has one
    std::string backup;          // a second name of the old file, kept until the end
};

}  // namespace

DiskFolder::DiskFolder(std::filesystem::path folder)
    : DiskFolder(std::move(folder), real_calls()) {}

DiskFolder::DiskFolder(std::filesystem::path folder, SystemCalls& calls)
    : folder_(std::move(folder)), calls_(&calls) {}

std::filesystem::path DiskFolder::full_path(std::string_view name) const {
    std::string joined = folder_.native();
    joined += '/';
    joined += name;
    return joined;
}

std::string DiskFolder::path_of(std::string_view name) const {
    return full_path(name).native();
}

bool DiskFolder::exists(std::string_view name) const {
    struct stat status {};
    return calls_->stat(full_path(name).c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

void DiskFolder::remove(std::string_view name) {
    const auto path = full_path(name);
    if (calls_->unlink(path.c_str()) != 0) {
        throw FileError("delete", path.native(), system_text(errno));
    }
}

std::string DiskFolder::read(std::string_view name) const {
    return read(name, std::numeric_limits<std::uint64_t>::max());
}

std::string DiskFolder::read(std::string_view name, std::uint64_t limit) const {
    const auto path = full_path(name);
    // Opened without waiting, so that a pipe with no writer is refused
    // rather than waited on.
    Descriptor file(*calls_, calls_->open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC, 0));
    if (file.get() < 0) {
        throw FileError("open", path.native(), system_text(errno));
    }
    struct stat status {};
    if (::fstat(file.get(), &status) != 0) {
        throw FileError("read", path.native(), system_text(errno));
    }
    if (!S_ISREG(status.st_mode)) {
        throw FileError("read", path.native(),
                        S_ISDIR(status.st_mode) ? system_text(EISDIR) : "not a regular file");
    }
    if (static_cast<std::uint64_t>(status.st_size) > limit) {
        throw FileError("read", path.native(), system_text(EFBIG));
    }
    // Room for the whole file at once: grown as it is read, the string
    // would at one moment hold both its old room and a new one twice as
    // large.
    std::string content;
    content.reserve(static_cast<std::size_t>(status.st_size));
    char buffer[1 << 16];
    for (;;) {
        const ssize_t got = calls_->read(file.get(), buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            throw FileError("read", path.native(), system_text(errno));
        }
        if (got == 0) {
            return content;
        }
        if (static_cast<std::uint64_t>(got) > limit - content.size()) {
            throw FileError("read", path.native(), system_text(EFBIG));
        }
        content.append(buffer, static_cast<std::size_t>(got));
    }
}

std::filesystem::path DiskFolder::temporary_path() {
    return full_path(temporary_name(static_cast<std::uint64_t>(::getpid()), ++temporary_count_));
}

void DiskFolder::sweep_stale_temporaries() {
    if (swept_) {
        return;
    }
    swept_ = true;
    remove_stale_temporaries(folder_, static_cast<std::uint64_t>(::getpid()), process_alive,
                             [this](const std::filesystem::path& path) { calls_->unlink(path.c_str()); });
}

void DiskFolder::replace_set(std::span<const FileNuovo> files) {
    sweep_stale_temporaries();
    std::vector<Nuovo> nuovi;
    // Every target is looked at before anything is written.
    for (const FileNuovo& file : files) {
        Nuovo& nuovo = nuovi.emplace_back();
        nuovo.target = full_path(file.name).native();
        struct stat status {};
        if (calls_->lstat(nuovo.target.c_str(), &status) != 0) {
            if (errno == ENOENT) {
                continue;
            }
            throw FileError("replace", nuovo.target, system_text(errno));
        }
        if (S_ISLNK(status.st_mode)) {
            struct stat linked {};
            if (calls_->stat(nuovo.target.c_str(), &linked) != 0 || !device_like(linked.st_mode)) {
                throw FileError("replace", nuovo.target, "a symbolic link is not replaced");
            }
            nuovo.in_place = true;
        } else if (S_ISDIR(status.st_mode)) {
            throw FileError("replace", nuovo.target, system_text(EISDIR));
        } else if (S_ISREG(status.st_mode)) {
            if (read_only(status)) {
                throw FileError("replace", nuovo.target, system_text(EACCES));
            }
            nuovo.mode = status.st_mode & 0777;
        } else {
            nuovo.in_place = true;
        }
    }
    std::vector<Descriptor> written;
    const auto open_temporary = [&](Nuovo& nuovo) {
#ifdef O_TMPFILE
        // An unnamed file is given its name through /proc, where there is one.
        if (::access("/proc/self/fd", X_OK) == 0) {
            const int unnamed = calls_->open(folder_.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
            if (unnamed >= 0) {
                return Descriptor(*calls_, unnamed);
            }
        }
#endif
        // No unnamed file here: one of the temporary pattern.
        const std::string name = temporary_path().native();
        const int fd = calls_->open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0) {
            throw FileError("create", nuovo.target, system_text(errno));
        }
        nuovo.temporary = name;
        return Descriptor(*calls_, fd);
    };
    const auto write_new = [&](const FileNuovo& file, Nuovo& nuovo) {
        const auto write = [&](const Descriptor& fd) {
            file.produce([&](std::string_view bytes) { write_all(*calls_, fd.get(), bytes, nuovo.target); });
        };
        const auto fail_unless = [&](bool done, const char* operation) {
            if (!done) {
                throw FileError(operation, nuovo.target, system_text(errno));
            }
        };
        if (nuovo.in_place) {
            Descriptor fd(*calls_, calls_->open(nuovo.target.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC, 0));
            fail_unless(fd.get() >= 0, "open");
            write(fd);
            fail_unless(fd.close() == 0, "write");
            written.emplace_back(*calls_, -1);
            return;
        }
        Descriptor fd = open_temporary(nuovo);
        write(fd);
        fail_unless(!nuovo.mode || calls_->fchmod(fd.get(), *nuovo.mode) == 0, "write");
        // On the disk before it can take a name.
        fail_unless(calls_->fsync(fd.get()) == 0, "write");
        written.push_back(std::move(fd));
    };
    // Once every new content is complete, each gets a name (an unnamed one a
    // temporary name first) and is closed.
    const auto name_new = [&](Descriptor& fd, Nuovo& nuovo) {
        if (nuovo.temporary.empty()) {
            const std::string name = temporary_path().native();
            const std::string open_file = "/proc/self/fd/" + std::to_string(fd.get());
            if (calls_->linkat(AT_FDCWD, open_file.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) != 0) {
                throw FileError("create", nuovo.target, system_text(errno));
            }
            nuovo.temporary = name;
        }
        if (fd.close() != 0) {
            throw FileError("write", nuovo.target, system_text(errno));
        }
    };
    // The names changed in the folder reach the disk too. A folder that
    // cannot be opened or flushed (some file systems refuse) is let be.
    const auto sync_folder = [&] {
        Descriptor folder(*calls_, calls_->open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0));
        if (folder.get() >= 0 && calls_->fsync(folder.get()) != 0 && errno != EINVAL && errno != EROFS) {
            throw FileError("write", folder_.native(), system_text(errno));
        }
    };
    // Until the first rename, any failure removes what was made and leaves
    // the targets as they were; after it, the renamed ones are put back.
    std::size_t renamed = 0;
    const auto clean_up = [&] {
        for (std::size_t i = renamed; i-- > 0;) {
            if (!nuovi[i].backup.empty()) {
                calls_->rename(nuovi[i].backup.c_str(), nuovi[i].target.c_str());
                nuovi[i].backup.clear();
            } else if (!nuovi[i].mode && !nuovi[i].in_place) {
                calls_->unlink(nuovi[i].target.c_str());
            }
        }
        for (Nuovo& nuovo : nuovi) {
            for (const std::string* name : {&nuovo.temporary, &nuovo.backup}) {
                if (!name->empty()) {
                    calls_->unlink(name->c_str());
                }
            }
        }
    };
    try {
        for (std::size_t i = 0; i < files.size(); ++i) {
            write_new(files[i], nuovi[i]);
        }
        for (std::size_t i = 0; i < files.size(); ++i) {
            if (!nuovi[i].in_place) {
                name_new(written[i], nuovi[i]);
            }
        }
        // A second name for each old file, so that it can be put back.
        for (Nuovo& nuovo : nuovi) {
            if (!nuovo.mode) {
                continue;
            }
            const std::string backup = temporary_path().native();
            if (calls_->linkat(AT_FDCWD, nuovo.target.c_str(), AT_FDCWD, backup.c_str(), 0) == 0) {
                nuovo.backup = backup;
            } else if (errno != EPERM && errno != EOPNOTSUPP && errno != EMLINK) {
                // Where the file system has no second names, nothing can be
                // put back; any other refusal stops the set here.
                throw FileError("replace", nuovo.target, system_text(errno));
            }
        }
        for (; renamed < nuovi.size(); ++renamed) {
            Nuovo& nuovo = nuovi[renamed];
            if (nuovo.in_place) {
                continue;
            }
            if (calls_->rename(nuovo.temporary.c_str(), nuovo.target.c_str()) != 0) {
                throw FileError("replace", nuovo.target, system_text(errno));
            }
            nuovo.temporary.clear();
        }
    } catch (...) {
        clean_up();
        throw;
    }
    // The old contents are held open while their last names go, so that the
    // system frees them only when they are closed, once no name is left for
    // a run killed meanwhile to leave behind.
    std::vector<Descriptor> old_contents;
    for (const Nuovo& nuovo : nuovi) {
        if (!nuovo.backup.empty()) {
            old_contents.emplace_back(*calls_, calls_->open(nuovo.backup.c_str(), O_RDONLY | O_CLOEXEC, 0));
            calls_->unlink(nuovo.backup.c_str());
        }
    }
    if (std::any_of(nuovi.begin(), nuovi.end(), [](const Nuovo& nuovo) { return !nuovo.in_place; })) {
        sync_folder();
    }
}

FolderLock::FolderLock(const std::filesystem::path& folder)
    : fd_(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
    if (fd_ < 0) {
        throw FileError("lock", folder.native(), system_text(errno));
    }
    while (::flock(fd_, LOCK_EX) != 0) {
        const int error = errno;
        if (error == EINTR) {
            continue;
        }
        // A file system without locks: the run goes on alone.
        if (error == ENOLCK || error == EOPNOTSUPP) {
            break;
        }
        ::close(fd_);
        throw FileError("lock", folder.native(), system_text(error));
    }
}

FolderLock::~FolderLock() {
    ::close(fd_);
}

void report_writes_past_size_limit() {
    std::signal(SIGXFSZ, SIG_IGN);
}

void return_large_blocks_when_freed() {
#ifdef __GLIBC__
    constexpr int large_block = 1 << 20;
    // Setting the size fixes it: it no longer rises with the blocks freed.
    mallopt(M_MMAP_THRESHOLD, large_block);
#endif
}

std::filesystem::path program_folder() {
    std::error_code error;
    auto program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) {
        throw FileError("locate", "/proc/self/exe", error.message());
    }
    return program.parent_path();
}

}  // namespace scenario::platform
