#pragma once
// Replacing a set of files of one folder, the same way on every system: the
// phases and the rule of what may be written live here, over a handful of
// calls each system gives (platform/disk_folder_*.cpp), so that a test can
// put faults, or a kill, behind any one of them.
//
// The phases: look at every target; write each new content beside its
// target and flush it to the disk; give each its own name; keep a second
// name of each old file; write down the set (the run's record) and flush it
// with the folder; rename each new content over its target; forget the
// record, then the second names. A failure before the renames leaves every
// target as it was; one among them puts back the old files. A run killed
// anywhere is finished by the next run in the folder: with no complete
// record nothing was renamed and its files are only removed; with one, the
// old set is put back (or, where the file system keeps no second names, the
// new set completed), then its files go.

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/folder.h"

namespace scenario::platform {

// What a name of the folder holds before it is written.
enum class TargetKind {
    missing,
    file,            // a regular file with a write permission bit
    read_only_file,  // a regular file with none (renaming over it would succeed)
    device,          // a character device, or a link to one: the null device, a terminal
    link_to_file,    // a symbolic link to a regular file
    folder,          // a folder, or a link to one
    other,           // a pipe, a socket, a block device, a dangling link
};

struct Target {
    TargetKind kind = TargetKind::missing;
    std::uint32_t mode = 0;  // a file's permission bits, which its replacement keeps
};

enum class Treatment {
    create,    // nothing there: the new file takes the name
    replace,   // a file: the new one is renamed over it
    in_place,  // a device: written as it is, never replaced
};

// The one rule every command that writes follows: a file is replaced, a
// device written in place; anything else is refused (a FileError "replace"
// on `shown`), before anything is written and without waiting on it.
Treatment treatment_of(TargetKind kind, const std::string& shown);

// The calls a system gives the replacement, each on one name of the folder
// (or an open content). Each throws a FileError naming `target`, the name
// the author knows, where the comment says it fails.
class ReplacementCalls {
public:
    // An open file: a content being written, or a run's record.
    class Open {
    public:
        virtual ~Open() = default;
    };

    virtual ~ReplacementCalls() = default;

    // The full name of a file of the folder, as reports show it.
    virtual std::string path_of(std::string_view name) = 0;
    virtual Target inspect(std::string_view name) = 0;  // fails
    // A device opened for writing without waiting; anything else found there
    // by then is refused.
    virtual std::unique_ptr<Open> open_in_place(std::string_view target) = 0;  // fails
    // A new file that takes `temporary` at the latest when `name` is called
    // (where the system allows, it has no name until then).
    virtual std::unique_ptr<Open> create(std::string_view temporary, std::string_view target) = 0;  // fails
    virtual void write(Open& open, std::string_view bytes, std::string_view target) = 0;  // fails
    // On the disk, with the mode of the file it replaces, if any.
    virtual void flush(Open& open, std::optional<std::uint32_t> mode, std::string_view target) = 0;  // fails
    virtual void name(Open& open, std::string_view temporary, std::string_view target) = 0;  // fails
    // Closed now, reporting the error a late write may only show here.
    virtual void close(Open& open, std::string_view target) = 0;  // fails
    // A second name for an existing file; false where the file system has
    // no second names.
    virtual bool second_name(std::string_view name, std::string_view second, std::string_view target) = 0;  // fails
    virtual void rename(std::string_view from, std::string_view to, std::string_view target) = 0;  // fails
    virtual void flush_folder() = 0;  // fails
    // These never fail: they tell.
    virtual bool remove(std::string_view name) = 0;
    virtual bool exists(std::string_view name) = 0;
    virtual std::vector<std::string> names() = 0;
    // Held by this process until it is closed or the process ends, however
    // it ends.
    virtual bool hold(Open& open) = 0;
    // A run's record whose run has ended (nobody holds it), opened and held;
    // nothing while its run goes on or if it cannot be opened.
    virtual std::unique_ptr<Open> take_abandoned(std::string_view name) = 0;
    virtual std::string read(Open& open) = 0;
};

// The identity of one run of a program in a folder: unlike a process number,
// never that of another run, also where every run is process 1.
std::uint64_t new_run_identity();

// Replaces the set as Folder::replace_set promises. The temporaries are
// named after `run`, counted from `count`. Returns the failure to flush the
// folder after the renames, if any: the new set is then in place, but may
// not survive a loss of power.
std::optional<FileError> replace_set_with(ReplacementCalls& calls, std::uint64_t run, std::uint64_t& count,
                                          std::span<const Folder::FileNuovo> files);

// Finishes the runs that ended in the middle of a replacement: puts back
// (or completes) their sets and removes their files. Another run that is
// still going is left alone.
void finish_abandoned_runs(ReplacementCalls& calls, std::uint64_t own_run);

}  // namespace scenario::platform
