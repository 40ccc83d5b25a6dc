#include "platform/replacement.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <map>
#include <random>
#include <system_error>

#include "platform/temporary_names.h"

namespace scenario::platform {
namespace {

// A record is complete only with this at its end: one cut short by a kill
// was written before any rename.
constexpr std::string_view record_end = "fine\n";

// One file of a set on its way to its target (its names are bare names).
struct Entry {
    std::string target;
    Treatment treatment = Treatment::create;
    std::uint32_t mode = 0;
    std::string temporary;  // the new content's own name
    std::string backup;     // a second name of the old file, where one was made
};

// Each name as its length, a colon and its bytes, so that any byte may be
// in a name; an entry ends with whether its target existed.
void write_field(std::string& record, std::string_view field) {
    record += std::to_string(field.size());
    record += ':';
    record += field;
}

std::optional<std::string> read_field(std::string_view& rest) {
    std::size_t size = 0;
    const auto [colon, error] = std::from_chars(rest.data(), rest.data() + rest.size(), size);
    if (error != std::errc{} || colon == rest.data() + rest.size() || *colon != ':') {
        return std::nullopt;
    }
    rest.remove_prefix(static_cast<std::size_t>(colon - rest.data()) + 1);
    if (size > rest.size()) {
        return std::nullopt;
    }
    std::string field(rest.substr(0, size));
    rest.remove_prefix(size);
    return field;
}

std::string record_of(const std::vector<Entry>& entries) {
    std::string record;
    for (const Entry& entry : entries) {
        if (entry.treatment == Treatment::in_place) {
            continue;
        }
        write_field(record, entry.target);
        write_field(record, entry.temporary);
        write_field(record, entry.backup);
        record += entry.treatment == Treatment::replace ? "R\n" : "C\n";
    }
    record += record_end;
    return record;
}

// The entries of a complete record; nothing for one cut short.
std::optional<std::vector<Entry>> entries_of(std::string_view record) {
    std::vector<Entry> entries;
    while (record != record_end) {
        Entry& entry = entries.emplace_back();
        const auto target = read_field(record);
        const auto temporary = read_field(record);
        const auto backup = read_field(record);
        if (!target || !temporary || !backup || record.size() < 2 || record[1] != '\n' ||
            (record[0] != 'R' && record[0] != 'C')) {
            return std::nullopt;
        }
        entry.target = *target;
        entry.temporary = *temporary;
        entry.backup = *backup;
        entry.treatment = record[0] == 'R' ? Treatment::replace : Treatment::create;
        record.remove_prefix(2);
    }
    return entries;
}

// Every old file still has a name to come back from.
bool old_files_kept(const std::vector<Entry>& entries) {
    return std::all_of(entries.begin(), entries.end(), [](const Entry& entry) {
        return entry.treatment != Treatment::replace || !entry.backup.empty();
    });
}

// Puts the old set back over the first `renamed` entries, those whose
// rename may have been made: an old file comes back from its second name
// (renaming one name of a file over another of the same file changes
// nothing), a target that did not exist goes once its new content has taken
// it. Run again after a kill, it does the same.
void put_back(ReplacementCalls& calls, const std::vector<Entry>& entries, std::size_t renamed) {
    for (auto entry = entries.rend() - static_cast<std::ptrdiff_t>(renamed); entry != entries.rend(); ++entry) {
        if (!entry->backup.empty()) {
            if (calls.exists(entry->backup)) {
                calls.rename(entry->backup, entry->target, entry->target);
            }
        } else if (entry->treatment == Treatment::create && !calls.exists(entry->temporary)) {
            calls.remove(entry->target);
        }
    }
}

// Completes the new set: every new content not yet renamed takes its name.
void complete(ReplacementCalls& calls, const std::vector<Entry>& entries) {
    for (const Entry& entry : entries) {
        if (calls.exists(entry.temporary)) {
            calls.rename(entry.temporary, entry.target, entry.target);
        }
    }
}

// Every name of the run's pattern but its record.
std::vector<std::string> files_of_run(ReplacementCalls& calls, std::uint64_t run) {
    std::vector<std::string> files;
    for (std::string& name : calls.names()) {
        const auto owner = temporary_owner(name);
        if (owner && owner->run == run && !is_run_record(name)) {
            files.push_back(std::move(name));
        }
    }
    return files;
}

void remove_files_of_run(ReplacementCalls& calls, std::uint64_t run) {
    for (const std::string& name : files_of_run(calls, run)) {
        calls.remove(name);
    }
}

// One set of files on its way, phase by phase.
class Replacement {
public:
    Replacement(ReplacementCalls& calls, std::uint64_t run, std::uint64_t& count)
        : calls_(calls), run_(run), count_(count) {}

    std::optional<FileError> run(std::span<const Folder::FileNuovo> files) {
        check_targets(files);
        const bool renames = std::any_of(entries_.begin(), entries_.end(), [](const Entry& entry) {
            return entry.treatment != Treatment::in_place;
        });
        try {
            if (renames) {
                begin_record();
            }
            std::vector<std::unique_ptr<ReplacementCalls::Open>> contents;
            for (std::size_t i = 0; i < files.size(); ++i) {
                contents.push_back(write(files[i], entries_[i]));
            }
            for (std::size_t i = 0; i < files.size(); ++i) {
                if (contents[i]) {
                    calls_.name(*contents[i], entries_[i].temporary, entries_[i].target);
                    calls_.close(*contents[i], entries_[i].target);
                }
            }
            if (!renames) {
                return std::nullopt;
            }
            keep_the_old();
            write_record();
            for (; renamed_ < entries_.size(); ++renamed_) {
                const Entry& entry = entries_[renamed_];
                if (entry.treatment != Treatment::in_place) {
                    calls_.rename(entry.temporary, entry.target, entry.target);
                }
            }
        } catch (...) {
            abandon();
            throw;
        }
        // The set is in place: forgetting the record makes it the one to keep.
        end_record();
        remove_files_of_run(calls_, run_);
        try {
            calls_.flush_folder();
        } catch (const FileError& failure) {
            return failure;
        }
        return std::nullopt;
    }

private:
    std::string next_name() { return temporary_name(run_, ++count_); }

    // Every target is looked at before anything is written.
    void check_targets(std::span<const Folder::FileNuovo> files) {
        for (const Folder::FileNuovo& file : files) {
            Entry& entry = entries_.emplace_back();
            entry.target = file.name;
            const Target target = calls_.inspect(file.name);
            entry.treatment = treatment_of(target.kind, calls_.path_of(file.name));
            entry.mode = target.mode;
        }
    }

    // The record exists, held, before any file of the run does, so that
    // another run never takes the run's files for those of an ended one.
    void begin_record() {
        record_name_ = run_record_name(run_);
        record_ = calls_.create(record_name_, entries_.front().target);
        calls_.hold(*record_);
        calls_.name(*record_, record_name_, entries_.front().target);
    }

    std::unique_ptr<ReplacementCalls::Open> write(const Folder::FileNuovo& file, Entry& entry) {
        if (entry.treatment == Treatment::in_place) {
            const auto device = calls_.open_in_place(entry.target);
            file.produce([&](std::string_view bytes) { calls_.write(*device, bytes, entry.target); });
            calls_.close(*device, entry.target);
            return nullptr;
        }
        entry.temporary = next_name();
        auto content = calls_.create(entry.temporary, entry.target);
        file.produce([&](std::string_view bytes) { calls_.write(*content, bytes, entry.target); });
        const std::optional<std::uint32_t> mode =
            entry.treatment == Treatment::replace ? std::optional(entry.mode) : std::nullopt;
        // On the disk before it can take a name.
        calls_.flush(*content, mode, entry.target);
        return content;
    }

    void keep_the_old() {
        for (Entry& entry : entries_) {
            if (entry.treatment != Treatment::replace) {
                continue;
            }
            const std::string backup = next_name();
            if (calls_.second_name(entry.target, backup, entry.target)) {
                entry.backup = backup;
            }
        }
    }

    // Once the record is on the disk with the names of the folder, a kill
    // is finished by the next run.
    void write_record() {
        const std::string& target = entries_.front().target;
        calls_.write(*record_, record_of(entries_), target);
        calls_.flush(*record_, std::nullopt, target);
        calls_.flush_folder();
        recorded_ = true;
    }

    void end_record() {
        calls_.remove(record_name_);
        record_.reset();
    }

    // A failure: the old set back, the run's files gone.
    void abandon() {
        if (recorded_ && old_files_kept(entries_)) {
            try {
                put_back(calls_, entries_, renamed_);
            } catch (const FileError&) {
                // The record stays for the next run to finish.
                return;
            }
        }
        if (record_) {
            end_record();
        }
        remove_files_of_run(calls_, run_);
    }

    ReplacementCalls& calls_;
    std::uint64_t run_;
    std::uint64_t& count_;
    std::vector<Entry> entries_;
    std::string record_name_;
    std::unique_ptr<ReplacementCalls::Open> record_;
    bool recorded_ = false;
    std::size_t renamed_ = 0;  // entries before it are renamed
};

}  // namespace

Treatment treatment_of(TargetKind kind, const std::string& shown) {
    switch (kind) {
        case TargetKind::missing:
            return Treatment::create;
        case TargetKind::file:
            return Treatment::replace;
        case TargetKind::device:
            return Treatment::in_place;
        case TargetKind::read_only_file:
            throw FileError("replace", shown, std::generic_category().message(EACCES));
        case TargetKind::folder:
            throw FileError("replace", shown, std::generic_category().message(EISDIR));
        case TargetKind::link_to_file:
            throw FileError("replace", shown, "a symbolic link is not written through");
        case TargetKind::other:
            break;
    }
    throw FileError("replace", shown, "neither a file nor a device (a pipe, a socket...): not written");
}

std::uint64_t new_run_identity() {
    std::random_device source;
    const auto high = static_cast<std::uint64_t>(source());
    const auto low = static_cast<std::uint64_t>(source());
    // Never the record's own count's run nor 0, which old names could hold.
    return ((high << 32) | (low & 0xffffffffu)) | 1u;
}

std::optional<FileError> replace_set_with(ReplacementCalls& calls, std::uint64_t run, std::uint64_t& count,
                                          std::span<const Folder::FileNuovo> files) {
    return Replacement(calls, run, count).run(files);
}

void finish_abandoned_runs(ReplacementCalls& calls, std::uint64_t own_run) {
    std::map<std::uint64_t, bool> runs;  // whether each has a record
    for (const std::string& name : calls.names()) {
        if (const auto owner = temporary_owner(name); owner && owner->run != own_run) {
            runs[owner->run] |= is_run_record(name);
        }
    }
    for (const auto& [run, with_record] : runs) {
        const std::string record_name = run_record_name(run);
        if (!with_record) {
            // The record was made before any other file of its run and goes
            // only once they may all go: without one, they are leftovers.
            // (A run that has just begun has its record by now.)
            if (!calls.exists(record_name)) {
                remove_files_of_run(calls, run);
            }
            continue;
        }
        const auto record = calls.take_abandoned(record_name);
        if (!record) {
            continue;
        }
        if (const auto entries = entries_of(calls.read(*record))) {
            if (old_files_kept(*entries)) {
                put_back(calls, *entries, entries->size());
            } else {
                complete(calls, *entries);
            }
        }
        remove_files_of_run(calls, run);
        calls.remove(record_name);
    }
}

}  // namespace scenario::platform
