#pragma once
// The few system calls the disk folder makes on POSIX systems, behind one
// small interface: the program uses the real calls, and tests put calls in
// their place that fail the way a disk can (a short write, a full disk, a
// rename or a delete refused, a folder that cannot be written), or that
// stop the process at a chosen step, as a kill would.

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <cstdio>

namespace scenario::platform {

class SystemCalls {
public:
    virtual ~SystemCalls() = default;

    // Each does what the system call of the same name does, with the same
    // result and `errno`.
    virtual int open(const char* path, int flags, mode_t mode) { return ::open(path, flags, mode); }
    virtual ssize_t read(int fd, void* buffer, size_t size) { return ::read(fd, buffer, size); }
    virtual ssize_t write(int fd, const void* bytes, size_t size) {
        return ::write(fd, bytes, size);
    }
    virtual int fsync(int fd) { return ::fsync(fd); }
    virtual int fchmod(int fd, mode_t mode) { return ::fchmod(fd, mode); }
    virtual int close(int fd) { return ::close(fd); }
    virtual int linkat(int from_folder, const char* from, int to_folder, const char* to, int flags) {
        return ::linkat(from_folder, from, to_folder, to, flags);
    }
    virtual int rename(const char* from, const char* to) { return std::rename(from, to); }
    virtual int unlink(const char* path) { return ::unlink(path); }
    virtual int stat(const char* path, struct stat* status) { return ::stat(path, status); }
    virtual int lstat(const char* path, struct stat* status) { return ::lstat(path, status); }
    virtual int flock(int fd, int operation) { return ::flock(fd, operation); }
};

}  // namespace scenario::platform
