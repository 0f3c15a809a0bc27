#include "log/days.h"

#include "storage/data_root.h"
#include "storage/sessions.h"

namespace quietpad::log {

// The listing itself is the store's, which knows how folders are named; reading goes through here
// so that the commands and the MCP server read the log one way.

Result<std::vector<std::string>> list_dates(const std::string& project) {
    return storage::list_dates(TRY(storage::data_root()), project);
}

Result<std::vector<storage::SessionMeta>> list_sessions(const std::string& project,
                                                        const std::string& date) {
    return storage::list_sessions(TRY(storage::data_root()), project, date);
}

Result<std::vector<std::string>> list_session_ids(const std::string& project,
                                                  const std::string& date) {
    auto const root = TRY(storage::data_root());
    return storage::list_session_ids(root, project, date);
}

Result<std::vector<storage::SessionEntry>>
read_session(const std::string& project, const std::string& date, const std::string& session_id) {
    return storage::read_session(TRY(storage::data_root()), project, date, session_id);
}

} // namespace quietpad::log
