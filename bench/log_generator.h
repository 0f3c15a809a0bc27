#pragma once

#include <filesystem>
#include <string>

namespace quietpad::bench {

/// A word no generated entry holds: a search that finds nothing.
inline constexpr const char* kMissWord = "quokkaphant";
/// In one entry of every 2,000: a search that finds a few and must look through all days.
inline constexpr const char* kRareWord = "zebracorn";
/// In one entry of every ten: a search that reaches the 100-hit cap within the newest days.
inline constexpr const char* kCommonPhrase = "flaky test";

/// Writes `entries` entries of about 1 KB through the store into project `project` of the data
/// root the settings name: 50 a day over two sessions, days counted back from 2026-12-31, as five
/// years of a busy log look. Exits the process with a message when a write fails.
void generate_log(const std::string& project, int entries, int per_day = 50);

} // namespace quietpad::bench
