#include <sys/file.h>
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "platform/disk_folder.h"
#include "platform/replacement.h"
#include "platform/system_calls.h"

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

// What a link leads to; the link itself is never written through.
TargetKind kind_through_link(mode_t mode) {
    if (S_ISREG(mode)) {
        return TargetKind::link_to_file;
    }
    if (S_ISCHR(mode)) {
        return TargetKind::device;
    }
    return S_ISDIR(mode) ? TargetKind::folder : TargetKind::other;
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

// An open file of the replacement, and whether it has a name yet.
struct Aperto final : ReplacementCalls::Open {
    Aperto(SystemCalls& calls, int fd, bool con_nome) : descriptor(calls, fd), named(con_nome) {}
    Descriptor descriptor;
    bool named;
};

Aperto& aperto(ReplacementCalls::Open& open) {
    return static_cast<Aperto&>(open);
}

// The replacement's calls on a POSIX folder, through the system calls given.
class PosixCalls final : public ReplacementCalls {
public:
    PosixCalls(const DiskFolder& folder, SystemCalls& calls) : folder_(folder), calls_(calls) {}

    std::string path_of(std::string_view name) override { return folder_.path_of(name); }

    Target inspect(std::string_view name) override {
        const std::string path = shown(name);
        struct stat status {};
        if (calls_.lstat(path.c_str(), &status) != 0) {
            if (errno == ENOENT) {
                return {};
            }
            throw FileError("replace", path, system_text(errno));
        }
        if (S_ISLNK(status.st_mode)) {
            struct stat linked {};
            return {calls_.stat(path.c_str(), &linked) == 0 ? kind_through_link(linked.st_mode) : TargetKind::other};
        }
        if (S_ISREG(status.st_mode)) {
            return {read_only(status) ? TargetKind::read_only_file : TargetKind::file,
                    static_cast<std::uint32_t>(status.st_mode & 0777)};
        }
        if (S_ISCHR(status.st_mode)) {
            return {TargetKind::device};
        }
        return {S_ISDIR(status.st_mode) ? TargetKind::folder : TargetKind::other};
    }

    std::unique_ptr<Open> open_in_place(std::string_view target) override {
        const std::string path = shown(target);
        // Without waiting: should a pipe have taken the device's name since
        // it was looked at, the open returns at once and it is refused.
        auto open = std::make_unique<Aperto>(
            calls_, calls_.open(path.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0), true);
        const int fd = open->descriptor.get();
        if (fd < 0) {
            throw FileError("open", path, system_text(errno));
        }
        struct stat status {};
        if (::fstat(fd, &status) != 0 || !S_ISCHR(status.st_mode)) {
            // Refused as the rule refuses it.
            static_cast<void>(treatment_of(TargetKind::other, path));
        }
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
        return open;
    }

    std::unique_ptr<Open> create(std::string_view temporary, std::string_view target) override {
#ifdef O_TMPFILE
        // An unnamed file is given its name through /proc, where there is one.
        if (::access("/proc/self/fd", X_OK) == 0) {
            const int unnamed = calls_.open(folder_.folder().c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0666);
            if (unnamed >= 0) {
                return std::make_unique<Aperto>(calls_, unnamed, false);
            }
        }
#endif
        // No unnamed file here: one of the temporary pattern.
        const std::string name = shown(temporary);
        const int fd = calls_.open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0) {
            throw FileError("create", shown(target), system_text(errno));
        }
        return std::make_unique<Aperto>(calls_, fd, true);
    }

    void write(Open& open, std::string_view bytes, std::string_view target) override {
        write_all(calls_, aperto(open).descriptor.get(), bytes, shown(target));
    }

    void flush(Open& open, std::optional<std::uint32_t> mode, std::string_view target) override {
        const int fd = aperto(open).descriptor.get();
        if ((mode && calls_.fchmod(fd, static_cast<mode_t>(*mode)) != 0) || calls_.fsync(fd) != 0) {
            throw FileError("write", shown(target), system_text(errno));
        }
    }

    void name(Open& open, std::string_view temporary, std::string_view target) override {
        Aperto& file = aperto(open);
        if (file.named) {
            return;
        }
        const std::string path = shown(temporary);
        const std::string open_file = "/proc/self/fd/" + std::to_string(file.descriptor.get());
        if (calls_.linkat(AT_FDCWD, open_file.c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) != 0) {
            throw FileError("create", shown(target), system_text(errno));
        }
        file.named = true;
    }

    void close(Open& open, std::string_view target) override {
        if (aperto(open).descriptor.close() != 0) {
            throw FileError("write", shown(target), system_text(errno));
        }
    }

    bool second_name(std::string_view name, std::string_view second, std::string_view target) override {
        if (calls_.linkat(AT_FDCWD, shown(name).c_str(), AT_FDCWD, shown(second).c_str(), 0) == 0) {
            return true;
        }
        // Where the file system has no second names, nothing can be put
        // back; any other refusal stops the set here.
        if (errno != EPERM && errno != EOPNOTSUPP && errno != EMLINK) {
            throw FileError("replace", shown(target), system_text(errno));
        }
        return false;
    }

    void rename(std::string_view from, std::string_view to, std::string_view target) override {
        if (calls_.rename(shown(from).c_str(), shown(to).c_str()) != 0) {
            throw FileError("replace", shown(target), system_text(errno));
        }
    }

    // A folder that cannot be opened or flushed (some file systems refuse)
    // is let be.
    void flush_folder() override {
        const auto& path = folder_.folder();
        Descriptor folder(calls_, calls_.open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0));
        if (folder.get() >= 0 && calls_.fsync(folder.get()) != 0 && errno != EINVAL && errno != EROFS) {
            throw FileError("write", path.native(), system_text(errno));
        }
    }

    bool remove(std::string_view name) override { return calls_.unlink(shown(name).c_str()) == 0; }

    bool exists(std::string_view name) override {
        struct stat status {};
        return calls_.lstat(shown(name).c_str(), &status) == 0;
    }

    std::vector<std::string> names() override {
        std::vector<std::string> names;
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(folder_.folder(), error)) {
            names.push_back(entry.path().filename().native());
        }
        return names;
    }

    // A file system without locks holds nothing: its runs' records are never
    // taken for abandoned ones.
    bool hold(Open& open) override {
        return lock(aperto(open).descriptor.get(), LOCK_EX);
    }

    std::unique_ptr<Open> take_abandoned(std::string_view name) override {
        auto open = std::make_unique<Aperto>(
            calls_, calls_.open(shown(name).c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC, 0), true);
        if (open->descriptor.get() < 0 || !lock(open->descriptor.get(), LOCK_EX | LOCK_NB)) {
            return nullptr;
        }
        return open;
    }

    std::string read(Open& open) override {
        std::string content;
        char buffer[4096];
        for (;;) {
            const ssize_t got = calls_.read(aperto(open).descriptor.get(), buffer, sizeof buffer);
            if (got < 0 && errno == EINTR) {
                continue;
            }
            if (got <= 0) {
                return content;
            }
            content.append(buffer, static_cast<std::size_t>(got));
        }
    }

private:
    std::string shown(std::string_view name) const { return folder_.path_of(name); }

    bool lock(int fd, int operation) {
        while (calls_.flock(fd, operation) != 0) {
            if (errno != EINTR) {
                return false;
            }
        }
        return true;
    }

    const DiskFolder& folder_;
    SystemCalls& calls_;
};

}  // namespace

DiskFolder::DiskFolder(std::filesystem::path folder)
    : DiskFolder(std::move(folder), real_calls()) {}

DiskFolder::DiskFolder(std::filesystem::path folder, SystemCalls& calls)
    : folder_(std::move(folder)), calls_(&calls), run_(new_run_identity()) {}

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

std::unique_ptr<ReplacementCalls> DiskFolder::replacement_calls() {
    return std::make_unique<PosixCalls>(*this, *calls_);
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
