#pragma once

#include "platform/result.h"
#include "storage/records.h"

#include <cstddef>
#include <string>
#include <vector>

namespace quietpad::commands {

/// Rewrites the entry with the same id, timestamp and screenshot and the given tag, title and
/// summary, through a temporary file and a rename.
[[nodiscard]] Result<void> update_entry(const std::string& project, const std::string& date,
                                        const std::string& session_id, const std::string& entry_id,
                                        const std::string& tag, const std::string& title,
                                        const std::string& summary);

/// Removes the entry file, then its screenshot (a failure there is ignored).
[[nodiscard]] Result<void> delete_entry(const std::string& project, const std::string& date,
                                        const std::string& session_id, const std::string& entry_id);

/// Removes the session folder; a missing one is fine.
[[nodiscard]] Result<void> delete_session(const std::string& project, const std::string& date,
                                          const std::string& session_id);

/// Removes the day folder; "Invalid date", or the system's text (a missing day included).
[[nodiscard]] Result<void> delete_date(const std::string& project, const std::string& date);

/// Removes sessions without entries and then day folders without sessions; the count removed.
[[nodiscard]] Result<std::size_t> cleanup_empty(const std::string& project);

/// Writes `content` as `filename` (made safe) in the output folder; the written path.
[[nodiscard]] Result<std::string> export_document(const std::string& filename,
                                                  const std::string& content);

/// The file name an export uses: slashes, backslashes and colons become "-", leading dots go.
std::string safe_export_name(std::string_view filename);

} // namespace quietpad::commands
