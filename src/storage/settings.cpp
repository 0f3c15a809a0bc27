/*
 * Reads and writes single members of the settings file, giving each a default when the stored
 * value is missing or unusable. The free getters work from a fresh read of the file, while the
 * `Settings` methods work from the value parsed when their operation began. Setters store through
 * the config helpers and do not touch a `Settings` value already read. The machine id is the one
 * getter here that may also write: it is made on first use and then kept in both the file and the
 * value.
 */
#include "storage/settings.h"

#include "storage/config.h"
#include "storage/json_members.h"
#include "storage/settings_keys.h"
#include "storage/settings_value.h"

#include <random>

namespace quietpad::storage::settings {

namespace fs = std::filesystem;

namespace {

std::string key(std::string_view name) {
    return std::string(name);
}

std::string new_machine_id() {
    constexpr std::string_view kAlphabet = "0123456789abcdefghijklmnopqrstuvwxyz";
    std::random_device device;
    // Both bounds are inclusive, so the last index is size - 1, here 35. Six picks give 36^6,
    // about 2.2 billion, possible names.
    std::uniform_int_distribution<std::size_t> pick(0, kAlphabet.size() - 1);
    std::string id;
    for (int i = 0; i < 6; ++i)
        id += kAlphabet[pick(device)];
    return id;
}

} // namespace

bool is_machine_id(std::string_view text) {
    return text.size() >= 4 && text.size() <= 16 &&
           text.find_first_not_of("0123456789abcdefghijklmnopqrstuvwxyz") == std::string_view::npos;
}

// The `Settings` value is a temporary, but a newly made id outlives it because it is stored in the
// file before it is returned.
Result<std::string> machine_id() {
    return Settings::read().machine_id();
}

} // namespace quietpad::storage::settings

namespace quietpad::storage {

Result<std::string> Settings::machine_id() {
    using settings::is_machine_id;
    using settings::kMachineId;
    auto const key = std::string(kMachineId);
    if (auto stored = string_member(m_json, key.c_str()); stored && is_machine_id(*stored))
        return *stored;
    // Made under the settings lock, where a process that got there first has stored its own:
    // that one is kept, so every process of the machine names its files alike.
    std::string id;
    // `m_json` may be older than the file, so the member is looked up again in `config`. If
    // storing fails, TRY returns here and `m_json` never holds an id that the file lacks.
    TRY(update_config([&](Json& config) {
        auto const it = config.find(key);
        if (it != config.end() && it->is_string() && is_machine_id(it->get<std::string>())) {
            id = it->get<std::string>();
            return;
        }
        id = settings::new_machine_id();
        config[key] = id;
    }));
    // A later call on this value finds the id in `m_json` and returns it without another update of
    // the file.
    m_json[key] = id;
    return id;
}

} // namespace quietpad::storage

namespace quietpad::storage::settings {

std::optional<fs::path> output_folder() {
    auto folder = read_config_string(key(kOutputFolder));
    if (!folder)
        return std::nullopt;
    std::error_code ec;
    // With `ec` a failed check counts as no directory instead of throwing. The stored path stays,
    // so the setting works again once the folder is back.
    if (!fs::is_directory(*folder, ec))
        return std::nullopt;
    return fs::path(*folder);
}

Result<void> set_output_folder(const fs::path& folder) {
    return write_config_string(key(kOutputFolder), folder.native());
}

std::string agent_capture_source() {
    return read_config_string(key(kAgentCaptureSource)).value_or("none");
}

Result<void> set_agent_capture_source(const std::string& source) {
    return write_config_string(key(kAgentCaptureSource), source);
}

bool git_hook_enabled() {
    return git_hook_enabled(read_config());
}

bool git_hook_enabled(const Json& settings) {
    return bool_member(settings, key(kGitHookEnabled).c_str()).value_or(false);
}

Result<void> set_git_hook_enabled(bool enabled) {
    return write_config_bool(key(kGitHookEnabled), enabled);
}

bool run_in_background() {
    return read_config_bool(key(kRunInBackground)).value_or(true);
}

Result<void> set_run_in_background(bool enabled) {
    return write_config_bool(key(kRunInBackground), enabled);
}

bool manual_trigger() {
    return read_config_bool(key(kManualTrigger)).value_or(true);
}

Result<void> set_manual_trigger(bool enabled) {
    return write_config_bool(key(kManualTrigger), enabled);
}

namespace {

// Out-of-range values are dropped, not clamped: a stored gap of 0 or 1441 gives the default 30,
// not 1 or 1440. 30.0 and "30" are not integers in JSON terms and are dropped too.
std::optional<int> whole_minutes(const Json& config, std::string_view name, int lowest) {
    auto const it = config.find(key(name));
    if (it == config.end() || !it->is_number_integer())
        return std::nullopt;
    // Read as 64 bits and narrowed only after the range check, so a huge number cannot wrap into a
    // valid one.
    auto const value = it->get<std::int64_t>();
    if (value < lowest || value > kMaxReportMinutes)
        return std::nullopt;
    return static_cast<int>(value);
}

} // namespace

int report_gap_minutes() {
    return Settings::read().report_gap_minutes();
}

int report_lead_in_minutes() {
    return Settings::read().report_lead_in_minutes();
}

// Both values are checked before anything is written and stored in one update, so a bad lead-in
// leaves the old gap in place. A lead-in of 0 is allowed, a gap of 0 is not.
Result<void> set_report_minutes(int gap, int lead_in) {
    if (gap < 1 || gap > kMaxReportMinutes)
        return fail("The gap is a whole number of minutes from 1 to 1440");
    if (lead_in < 0 || lead_in > kMaxReportMinutes)
        return fail("The lead-in is a whole number of minutes from 0 to 1440");
    return update_config([&](Json& config) {
        config[key(kReportGapMinutes)] = gap;
        config[key(kReportLeadInMinutes)] = lead_in;
    });
}

std::optional<std::string> browser_extension_id() {
    return read_config_string(key(kBrowserExtensionId));
}

} // namespace quietpad::storage::settings

namespace quietpad::storage {

int Settings::report_gap_minutes() const {
    return settings::whole_minutes(m_json, settings::kReportGapMinutes, 1).value_or(30);
}

int Settings::report_lead_in_minutes() const {
    return settings::whole_minutes(m_json, settings::kReportLeadInMinutes, 0).value_or(15);
}

} // namespace quietpad::storage
