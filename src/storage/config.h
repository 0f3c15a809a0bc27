#pragma once

#include "platform/json.h"
#include "platform/result.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace quietpad::storage {

namespace fs = std::filesystem;

/// The application-data folder ("QTPD" in the per-user configuration folder), or
/// "Cannot resolve OS app-data directory".
[[nodiscard]] Result<fs::path> app_data_root();

/// The settings file's path.
[[nodiscard]] Result<fs::path> config_path();

/// The most arrays and objects a settings file may have open inside each other. Every change writes
/// the whole value back, and pretty writing costs stack per level and indent bytes per level and
/// line: a file of 100 kB nested throughout would take gigabytes to write back.
inline constexpr int kMaxConfigDepth = 512;

/// The settings file as JSON; an empty object when it is missing, unreadable, not JSON or nested
/// deeper than `kMaxConfigDepth`.
Json read_config();

/// Writes the whole settings file (pretty, sorted, no final newline) through a temporary file and
/// a rename, creating the folder first. Prefer `update_config` for changes.
[[nodiscard]] Result<void> write_config(const Json& value);

/// Read-modify-write of the settings file under its advisory lock, so that writers in other
/// threads and processes lose no change. A file that is JSON but not an object is replaced by an
/// object holding what `change` sets.
[[nodiscard]] Result<void> update_config(const std::function<void(Json&)>& change);

/// The member's text when it is a JSON string.
std::optional<std::string> read_config_string(const std::string& key);

/// The member when it is a JSON boolean.
std::optional<bool> read_config_bool(const std::string& key);

/// Sets one member; each fails with the system's error text.
[[nodiscard]] Result<void> write_config_string(const std::string& key, const std::string& text);
[[nodiscard]] Result<void> write_config_u64(const std::string& key, std::uint64_t value);
[[nodiscard]] Result<void> write_config_bool(const std::string& key, bool value);

} // namespace quietpad::storage
