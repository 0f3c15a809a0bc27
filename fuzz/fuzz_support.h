#pragma once

// Shared by the fuzz targets: the check that turns a wrong result into a crash the fuzzer
// records, a scratch folder of the process's own, and small input helpers.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace quietpad::fuzz {

namespace fs = std::filesystem;

/// Prints the failed condition and aborts, so the fuzzer keeps the input as a crash.
[[noreturn]] void check_failed(const char* condition, const char* file, int line);

/// A folder of this process's own, made on first use and removed at exit. On /dev/shm when it
/// exists, so that the settings writes of some targets cost no flush to disk.
const fs::path& scratch_dir();

/// Points HOME and XDG_CONFIG_HOME into the scratch folder (once per process) and clears
/// XDG_DESKTOP_DIR; answers the home folder.
const fs::path& use_scratch_home();

/// Writes the bytes as the whole file, creating its folder; aborts when that fails.
void write_file(const fs::path& path, std::string_view bytes);

/// The input as text.
inline std::string_view as_text(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

/// The text cut at every `separator`; always at least one part.
std::vector<std::string_view> split(std::string_view text, char separator);

/// True when trimming (Unicode white space, as the parsers do) leaves the text as it is.
bool is_trimmed(std::string_view text);

} // namespace quietpad::fuzz

#define FUZZ_CHECK(condition)                                                                      \
    ((condition) ? void() : ::quietpad::fuzz::check_failed(#condition, __FILE__, __LINE__))
