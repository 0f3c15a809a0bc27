#pragma once

#include "platform/result.h"
#include "storage/records.h"

#include <string>
#include <vector>

namespace quietpad::log {

/// The project's days with entries, newest first; empty when it has none.
[[nodiscard]] Result<std::vector<std::string>> list_dates(const std::string& project);

/// The day's sessions by id (byte order) with their entry counts; empty when the day has none.
[[nodiscard]] Result<std::vector<storage::SessionMeta>> list_sessions(const std::string& project,
                                                                      const std::string& date);

/// The day's session ids in byte order, without counting their entries.
[[nodiscard]] Result<std::vector<std::string>> list_session_ids(const std::string& project,
                                                                const std::string& date);

/// The session's entries by id; empty when the session does not exist. "Invalid date or session
/// id" for an address no session can have.
[[nodiscard]] Result<std::vector<storage::SessionEntry>>
read_session(const std::string& project, const std::string& date, const std::string& session_id);

} // namespace quietpad::log
