#pragma once

#include <string>

namespace quietpad::ai {

/// "503 Service Unavailable": the status and its standard (IANA) reason phrase; the number alone
/// for a status without one.
std::string http_status_text(long status);

} // namespace quietpad::ai
