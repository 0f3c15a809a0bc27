#pragma once

#include "platform/json.h"
#include "platform/result.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace quietpad::storage::settings {

/// The typed settings, each read anew from the settings file (a missing member or one of the
/// wrong type gives the default) and written through its lock. Writes fail with the system's
/// error text.

/// "outputFolder" when it is a string naming an existing directory.
std::optional<std::filesystem::path> output_folder();
/// Stores "outputFolder" as the folder's path.
[[nodiscard]] Result<void> set_output_folder(const std::filesystem::path& folder);

/// "agentCaptureSource", or "none".
std::string agent_capture_source();
/// Stores "agentCaptureSource" as given.
[[nodiscard]] Result<void> set_agent_capture_source(const std::string& source);

/// "gitHookEnabled", or false.
bool git_hook_enabled();
/// The same in the settings object `settings`, read already.
bool git_hook_enabled(const Json& settings);
/// Stores "gitHookEnabled"; the hooks themselves are the caller's business.
[[nodiscard]] Result<void> set_git_hook_enabled(bool enabled);

/// "runInBackground", or true.
bool run_in_background();
/// Stores "runInBackground".
[[nodiscard]] Result<void> set_run_in_background(bool enabled);

/// "manualTrigger", or true.
bool manual_trigger();
/// Stores "manualTrigger".
[[nodiscard]] Result<void> set_manual_trigger(bool enabled);

/// "machineId": this machine's short random name, made and stored under the settings file's lock
/// the first time it is asked for (or when the stored one is no such name), so that every
/// process of the machine gets the same one. Fails with the system's error text when it cannot
/// be stored.
[[nodiscard]] Result<std::string> machine_id();

/// True for names `machine_id` makes or accepts: 4 to 16 characters of [0-9a-z].
bool is_machine_id(std::string_view text);

/// "reportGapMinutes" when it is a whole number from 1 to kMaxReportMinutes, else 30.
int report_gap_minutes();
/// "reportLeadInMinutes" when it is a whole number from 0 to kMaxReportMinutes, else 15.
int report_lead_in_minutes();
/// The largest value either report setting takes: a day.
inline constexpr int kMaxReportMinutes = 1440;
/// Stores both report settings; "The gap is a whole number of minutes from 1 to 1440" or "The
/// lead-in is a whole number of minutes from 0 to 1440" for values out of range.
[[nodiscard]] Result<void> set_report_minutes(int gap, int lead_in);

/// "browserExtensionId" when it is a string (checked by the manifest writer, not here).
std::optional<std::string> browser_extension_id();

} // namespace quietpad::storage::settings
