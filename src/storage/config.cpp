/*
 * Keeps the settings as one JSON file in the per-user configuration folder. Reading reports no
 * error: a file that cannot be read or parsed becomes an empty object. The single-member writers
 * go through `update_config`, which rereads, changes and rewrites the whole file under a lock.
 */
#include "storage/config.h"

#include "platform/files.h"
#include "platform/paths.h"
#include "storage/json_members.h"
#include "storage/settings_value.h"

namespace quietpad::storage {
namespace {

constexpr const char* kAppFolder = "QTPD";
constexpr const char* kConfigFile = "config.json";
constexpr const char* kLockFile = "config.json.lock";

Json read_config_at(const fs::path& path) {
    auto text = platform::read_file(path);
    if (!text)
        return Json::object();
    // At the start of an array or object, `depth` counts the ones it is inside of.
    bool too_deep = false;
    // With a limit of 512, the 512th nested opening arrives with depth 511 and passes; the 513th
    // arrives with 512 and sets `too_deep`. The flag stays set, so everything after it is refused
    // too.
    auto const within_depth = [&](int depth, Json::parse_event_t event, Json&) {
        bool const opens =
            event == Json::parse_event_t::object_start || event == Json::parse_event_t::array_start;
        too_deep = too_deep || (opens && depth >= kMaxConfigDepth);
        return !too_deep;
    };
    Json value = Json::parse(*text, within_depth, false);
    // Refused parts are merely left out of the result, which could still look valid, so the flag
    // is tested as well as the discarded value that malformed text gives.
    if (too_deep || value.is_discarded())
        return Json::object();
    return value;
}

Result<void> make_folder(const fs::path& folder) {
    std::error_code ec;
    // A folder that already exists is no error here.
    fs::create_directories(folder, ec);
    if (ec)
        return fail(ec.message());
    return {};
}

} // namespace

Result<fs::path> app_data_root() {
    auto config = platform::config_dir();
    if (!config)
        return fail("Cannot resolve OS app-data directory");
    return *config / kAppFolder;
}

Result<fs::path> config_path() {
    auto root = TRY(app_data_root());
    return root / kConfigFile;
}

Json read_config() {
    auto path = config_path();
    if (!path)
        return Json::object();
    return read_config_at(*path);
}

Result<void> write_config(const Json& value) {
    auto root = TRY(app_data_root());
    TRY(make_folder(root));
    return platform::write_file_atomic(root / kConfigFile, pretty_json(value));
}

Result<void> update_config(const std::function<void(Json&)>& change) {
    auto root = TRY(app_data_root());
    TRY(make_folder(root));
    // The lock has a file of its own because the atomic write replaces config.json by a rename,
    // and a lock on the old file would not cover the new one. It is held until the function
    // returns, after the write.
    auto lock = TRY(platform::FileLock::acquire(root / kLockFile));
    Json config = read_config_at(root / kConfigFile);
    // Setting a member by name on an array would throw, so a file holding [1, 2] starts again as
    // {}.
    if (!config.is_object())
        config = Json::object();
    change(config);
    return platform::write_file_atomic(root / kConfigFile, pretty_json(config));
}

Settings Settings::read() {
    return Settings(read_config());
}

Settings::Settings(Json value) : m_json(std::move(value)) {
    // Keeps `m_json` an object whatever was passed in, so member lookups need no check of their
    // own.
    if (!m_json.is_object())
        m_json = Json::object();
}

std::optional<std::string> read_config_string(const std::string& key) {
    return string_member(read_config(), key.c_str());
}

std::optional<bool> read_config_bool(const std::string& key) {
    return bool_member(read_config(), key.c_str());
}

Result<void> write_config_string(const std::string& key, const std::string& text) {
    return update_config([&](Json& config) { config[key] = text; });
}

Result<void> write_config_u64(const std::string& key, std::uint64_t value) {
    return update_config([&](Json& config) { config[key] = value; });
}

Result<void> write_config_bool(const std::string& key, bool value) {
    return update_config([&](Json& config) { config[key] = value; });
}

} // namespace quietpad::storage
