#pragma once
// The names of the files a disk folder makes beside their targets while it
// replaces them: short and of one fixed pattern, whatever the target is
// called, so that they fit any folder that holds the target and a later run
// can tell which were left by a process that is gone.

#include <charconv>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace scenario::platform {

inline constexpr std::string_view temporary_prefix = ".scn-";
inline constexpr std::string_view temporary_suffix = ".tmp";

// ".scn-PROCESS-COUNT.tmp"
inline std::string temporary_name(std::uint64_t process, std::uint64_t count) {
    return std::string(temporary_prefix) + std::to_string(process) + "-" + std::to_string(count) +
           std::string(temporary_suffix);
}

// The process that made a file of that pattern; nothing for any other name.
inline std::optional<std::uint64_t> temporary_owner(std::string_view name) {
    if (!name.starts_with(temporary_prefix) || !name.ends_with(temporary_suffix)) {
        return std::nullopt;
    }
    name.remove_prefix(temporary_prefix.size());
    name.remove_suffix(temporary_suffix.size());
    std::uint64_t process = 0;
    std::uint64_t count = 0;
    const char* end = name.data() + name.size();
    const auto [dash, error] = std::from_chars(name.data(), end, process);
    if (error != std::errc{} || dash == end || *dash != '-') {
        return std::nullopt;
    }
    const auto [rest, error_count] = std::from_chars(dash + 1, end, count);
    if (error_count != std::errc{} || rest != end) {
        return std::nullopt;
    }
    return process;
}

// Removes, through `remove`, every file of the pattern in `folder` made by
// another process than `own` that `alive` says has ended.
template <typename Alive, typename Remove>
void remove_stale_temporaries(const std::filesystem::path& folder, std::uint64_t own, Alive alive,
                              Remove remove) {
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        const std::u8string name = entry.path().filename().u8string();
        const auto owner = temporary_owner(
            std::string_view(reinterpret_cast<const char*>(name.data()), name.size()));
        if (owner && *owner != own && !alive(*owner)) {
            remove(entry.path());
        }
    }
}

}  // namespace scenario::platform
