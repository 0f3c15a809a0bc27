#pragma once

#include <string>
#include <vector>

namespace quietpad::modes {

/// How one check of the doctor came out.
enum class Health { ok, warn, fail };

/// One line of the doctor's report: what was checked, what was found, and for a warn or a fail
/// what to do about it.
struct DoctorLine {
    Health health;
    std::string subject; ///< "model server", "folder api", …
    std::string found;
    std::string todo; ///< empty for ok
};

/// Every check, in the report's order: the model server (set, reachable, its model, one
/// request's time), the servers found on this machine, each watched folder and its hook, the zsh
/// block, the browser host manifests, the data root, and the desktop session. Blocking: the model
/// request and the look for servers take up to some seconds.
std::vector<DoctorLine> doctor_checks();

/// "ok  ", "warn", "fail", the subject, what was found and, after " — ", what to do.
std::string doctor_line_text(const DoctorLine& line);

} // namespace quietpad::modes
