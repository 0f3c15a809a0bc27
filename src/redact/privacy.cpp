/*
 * Carries the redaction rules between the settings and the redactor, and keeps a tally of the
 * day's redactions. Reading is lenient: a member that is missing or of another type leaves its
 * default, and a pattern that fails check_pattern is dropped, whereas writing refuses such a
 * pattern. The tally is one file holding a date and the counts by kind; add_to_today rewrites it
 * under a lock and today_counts reads it.
 */
#include "redact/privacy.h"

#include "platform/clock.h"
#include "platform/files.h"
#include "platform/json.h"
#include "storage/config.h"
#include "storage/settings_keys.h"

namespace quietpad::redact {

namespace fs = std::filesystem;

namespace {

constexpr const char* kTallyFile = "redactions.json";
constexpr const char* kTallyLock = "redactions.json.lock";

// Passes over items that are not strings, and empty ones, so one bad entry does not lose the rest
// of the list.
std::vector<std::string> strings_of(const Json& object, const char* member) {
    std::vector<std::string> out;
    auto const it = object.find(member);
    if (it == object.end() || !it->is_array())
        return out;
    for (auto const& item : *it)
        if (item.is_string() && !item.get_ref<const std::string&>().empty())
            out.push_back(item.get<std::string>());
    return out;
}

std::string today() {
    return platform::local_date(std::chrono::system_clock::now());
}

/// The tally's counts when it is today's; empty otherwise.
Counts read_tally(const fs::path& file) {
    Counts counts;
    auto text = platform::read_regular_file(file);
    if (!text || !*text)
        return counts;
    auto json = parse_json(**text);
    // A tally of another day reads as empty, so the next add_to_today overwrites it and the counts
    // start afresh without a separate reset.
    if (!json || !json->is_object() || json->value("date", "") != today())
        return counts;
    auto const kinds = json->find("kinds");
    if (kinds == json->end() || !kinds->is_object())
        return counts;
    for (auto const& [kind, n] : kinds->items())
        if (n.is_number_unsigned())
            counts[kind] = n.get<std::size_t>();
    return counts;
}

} // namespace

Privacy read_privacy() {
    return privacy_from_settings(storage::read_config());
}

Privacy privacy_from_settings(const Json& config) {
    Privacy privacy;
    auto const it = config.find(std::string(storage::settings::kPrivacy));
    if (it == config.end() || !it->is_object())
        return privacy;
    if (auto const on = it->find("redaction"); on != it->end() && on->is_boolean())
        privacy.redaction = on->get<bool>();
    for (auto& pattern : strings_of(*it, "patterns"))
        if (check_pattern(pattern))
            privacy.rules.own_patterns.push_back(std::move(pattern));
    privacy.rules.allowed = strings_of(*it, "allowed");
    return privacy;
}

Result<void> write_privacy(const Privacy& privacy) {
    Json patterns = Json::array();
    for (auto const& pattern : privacy.rules.own_patterns) {
        if (pattern.find_first_not_of(" \t\r\n") == std::string::npos)
            continue;
        // TRY leaves the function at the first bad pattern, before update_config is reached, so
        // the stored settings stay as they were.
        TRY(check_pattern(pattern));
        patterns.push_back(pattern);
    }
    Json allowed = Json::array();
    for (auto const& text : privacy.rules.allowed)
        if (text.find_first_not_of(" \t\r\n") != std::string::npos)
            allowed.push_back(text);
    Json value = {{"redaction", privacy.redaction}, {"patterns", patterns}, {"allowed", allowed}};
    // Replaces the whole member with the value built above; the other members of the settings are
    // left alone.
    return storage::update_config(
        [&](Json& config) { config[std::string(storage::settings::kPrivacy)] = value; });
}

std::optional<Redactor> redactor_from_settings() {
    return redactor_from_settings(storage::read_config());
}

std::optional<Redactor> redactor_from_settings(const Json& settings) {
    auto const privacy = privacy_from_settings(settings);
    if (!privacy.redaction)
        return std::nullopt;
    // Every pattern read back compiles, so this cannot fail; the built-in detectors serve if it
    // did.
    auto redactor = Redactor::with_rules(privacy.rules);
    return redactor ? std::move(*redactor) : Redactor();
}

Counts today_counts() {
    auto const root = storage::app_data_root();
    // No data folder reads as no counts, since the return type has no room for an error.
    if (!root)
        return {};
    return read_tally(*root / kTallyFile);
}

Result<void> add_to_today(const Counts& counts) {
    if (counts.empty())
        return {};
    auto const root = TRY(storage::app_data_root());
    std::error_code ec;
    fs::create_directories(root, ec);
    // Held from the read to the write: two processes that each add 1 to a count of 2 end at 4,
    // where without it both could read 2 and write 3. The lock is a file of its own, so the tally
    // can be replaced while it is held.
    auto lock = TRY(platform::FileLock::acquire(root / kTallyLock));
    Counts total = read_tally(root / kTallyFile);
    for (auto const& [kind, n] : counts)
        total[kind] += n;
    Json kinds = Json::object();
    for (auto const& [kind, n] : total)
        kinds[kind] = n;
    Json const tally = {{"date", today()}, {"kinds", kinds}};
    return platform::write_file_atomic(root / kTallyFile, pretty_json(tally));
}

} // namespace quietpad::redact
