#pragma once
// The files of a run all live in one folder and are named by their bare
// names; the compiler and the writers see the folder only through this
// interface, so that tests can hand them a folder held in memory.

#include <functional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace scenario::platform {

// A failure of the file system itself (a file that cannot be created,
// written, renamed or deleted): what was being done, on which file, and the
// system's own words for it.
class FileError : public std::runtime_error {
public:
    FileError(std::string operation, std::string path, std::string reason);

    const std::string& operation() const { return operation_; }
    const std::string& path() const { return path_; }
    const std::string& reason() const { return reason_; }

private:
    std::string operation_;
    std::string path_;
    std::string reason_;
};

class Folder {
public:
    virtual ~Folder() = default;

    // The full name of a file of this folder, as reports show it.
    virtual std::string path_of(std::string_view name) const = 0;

    virtual bool exists(std::string_view name) const = 0;

    // Deletes the file; a missing file is a failure.
    virtual void remove(std::string_view name) = 0;

    // The whole content of the file.
    virtual std::string read(std::string_view name) const = 0;

    // Takes the parts of a file's content, in order.
    using Parte = std::function<void(std::string_view)>;
    // Makes a file's content: hands every part of it to the `Parte` it is
    // given, in order. A part need only live until that call returns.
    using Produttore = std::function<void(const Parte&)>;

    // One file of a set to replace: its name and what makes its content.
    struct FileNuovo {
        std::string_view name;
        Produttore produce;
    };

    // Gives each file of the set exactly the bytes its `produce` hands over,
    // whether or not it existed, so that a large content need never be whole
    // in memory. The files change as a set: every new content is complete
    // and every target found replaceable before the first one changes, so a
    // failure (also an exception thrown by a `produce`) leaves every old file
    // (or its absence) as it was, with nothing else left behind; a failure
    // while the new contents take their names puts back those already
    // changed.
    virtual void replace_set(std::span<const FileNuovo> files) = 0;

    // One file alone.
    void replace_parts(std::string_view name, const Produttore& produce) {
        const FileNuovo file{name, produce};
        replace_set({&file, 1});
    }

    // The same with the whole content at once.
    void replace(std::string_view name, std::string_view bytes) {
        replace_parts(name, [bytes](const Parte& parte) { parte(bytes); });
    }
};

// A folder that holds back the files replaced through it and replaces them
// all as one set when told to; everything else goes straight to the folder
// beneath. The contents held are kept whole in memory until then.
class HeldReplacements final : public Folder {
public:
    explicit HeldReplacements(Folder& beneath) : beneath_(beneath) {}

    std::string path_of(std::string_view name) const override { return beneath_.path_of(name); }
    bool exists(std::string_view name) const override { return beneath_.exists(name); }
    void remove(std::string_view name) override { beneath_.remove(name); }
    std::string read(std::string_view name) const override { return beneath_.read(name); }
    void replace_set(std::span<const FileNuovo> files) override;

    // Replaces every file held, as one set, in the order they came.
    void replace_held();

private:
    Folder& beneath_;
    std::vector<std::pair<std::string, std::string>> held_;
};

}  // namespace scenario::platform
