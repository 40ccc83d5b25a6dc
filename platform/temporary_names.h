#pragma once
// The names of the files a disk folder makes beside their targets while it
// replaces them: short and of one fixed pattern, whatever the target is
// called, so that they fit any folder that holds the target and a later run
// can tell which run made them.

#include <charconv>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace scenario::platform {

inline constexpr std::string_view temporary_prefix = ".scn-";
inline constexpr std::string_view temporary_suffix = ".tmp";

// ".scn-RUN-COUNT.tmp"
inline std::string temporary_name(std::uint64_t run, std::uint64_t count) {
    return std::string(temporary_prefix) + std::to_string(run) + "-" + std::to_string(count) +
           std::string(temporary_suffix);
}

struct TemporaryOwner {
    std::uint64_t run = 0;
    std::uint64_t count = 0;
};

// The run that made a file of that pattern, and which of its files it is;
// nothing for any other name.
inline std::optional<TemporaryOwner> temporary_owner(std::string_view name) {
    if (!name.starts_with(temporary_prefix) || !name.ends_with(temporary_suffix)) {
        return std::nullopt;
    }
    name.remove_prefix(temporary_prefix.size());
    name.remove_suffix(temporary_suffix.size());
    TemporaryOwner owner;
    const char* end = name.data() + name.size();
    const auto [dash, error] = std::from_chars(name.data(), end, owner.run);
    if (error != std::errc{} || dash == end || *dash != '-') {
        return std::nullopt;
    }
    const auto [rest, error_count] = std::from_chars(dash + 1, end, owner.count);
    if (error_count != std::errc{} || rest != end) {
        return std::nullopt;
    }
    return owner;
}

// The record a run keeps of the set it replaces: the first name of its
// pattern; its other files are counted from 1.
inline std::string run_record_name(std::uint64_t run) {
    return temporary_name(run, 0);
}

inline bool is_run_record(std::string_view name) {
    const auto owner = temporary_owner(name);
    return owner && owner->count == 0;
}

}  // namespace scenario::platform
