// The settings readers on a settings file of any content. The input is written as config.json
// (and as user-dirs.dirs, the desktop folder's file) in a scratch HOME made once per process;
// every reader's answer is checked against the file's JSON value, and one setting is written to
// check that a change keeps every other member.

#include "ai/config.h"
#include "fuzz_support.h"
#include "platform/paths.h"
#include "storage/config.h"
#include "storage/projects.h"
#include "storage/settings.h"
#include "storage/settings_value.h"

#include <algorithm>

namespace {

using namespace quietpad;
namespace fs = std::filesystem;

// The most arrays and objects open inside each other in a JSON text, counted from the reader's
// events (no recursion, whatever the depth).
class Nesting : public nlohmann::json_sax<Json> {
public:
    std::size_t most = 0;

    bool null() override { return true; }
    bool boolean(bool) override { return true; }
    bool number_integer(number_integer_t) override { return true; }
    bool number_unsigned(number_unsigned_t) override { return true; }
    bool number_float(number_float_t, const string_t&) override { return true; }
    bool string(string_t&) override { return true; }
    bool binary(binary_t&) override { return true; }
    bool key(string_t&) override { return true; }
    bool start_object(std::size_t) override { return open(); }
    bool end_object() override { return close(); }
    bool start_array(std::size_t) override { return open(); }
    bool end_array() override { return close(); }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
        return false;
    }

private:
    std::size_t m_open = 0;
    bool open() {
        most = std::max(most, ++m_open);
        return true;
    }
    bool close() {
        --m_open;
        return true;
    }
};

std::size_t nesting(std::string_view text) {
    Nesting sax;
    Json::sax_parse(text.begin(), text.end(), &sax);
    return sax.most;
}

// The member when the settings are an object holding it.
const Json* member(const Json& settings, const char* key) {
    if (!settings.is_object())
        return nullptr;
    auto const it = settings.find(key);
    return it == settings.end() ? nullptr : &*it;
}

std::optional<std::string> text_member(const Json& settings, const char* key) {
    const Json* value = member(settings, key);
    if (value == nullptr || !value->is_string())
        return std::nullopt;
    return value->get<std::string>();
}

std::optional<bool> bool_member(const Json& settings, const char* key) {
    const Json* value = member(settings, key);
    if (value == nullptr || !value->is_boolean())
        return std::nullopt;
    return value->get<bool>();
}

void check_ai(const Json& settings) {
    ai::AiConfig const config = ai::load_ai_config();
    FUZZ_CHECK(config == ai::ai_config_from_settings(settings));
    // Either all four come from an "ai" object whose members present are all strings, with
    // "endpoint" and "model" among them, or all four are empty.
    ai::AiConfig want;
    if (const Json* ai = member(settings, "ai"); ai && ai->is_object()) {
        auto const field = [&](const char* key, bool& usable) -> std::string {
            auto const it = ai->find(key);
            if (it == ai->end())
                return {};
            usable &= it->is_string();
            return it->is_string() ? it->get<std::string>() : std::string();
        };
        bool usable = ai->contains("endpoint") && ai->contains("model");
        ai::AiConfig const read{field("endpoint", usable), field("model", usable),
                                field("visionEndpoint", usable), field("visionModel", usable)};
        if (usable)
            want = read;
    }
    FUZZ_CHECK(config == want);
}

void check_folders(const Json& settings) {
    std::vector<std::string> listed;
    if (const Json* list = member(settings, "watchedFolders"); list && list->is_array()) {
        for (auto const& item : *list) {
            if (item.is_string())
                listed.push_back(item.get<std::string>());
        }
    }
    if (listed.empty()) {
        if (auto single = text_member(settings, "watchedFolder"))
            listed.push_back(*single);
    }
    auto const stored = storage::Settings::read();
    auto const folders = stored.watched_folders();
    for (auto const& folder : folders) {
        std::error_code ec;
        FUZZ_CHECK(fs::is_directory(folder, ec));
        FUZZ_CHECK(std::find(listed.begin(), listed.end(), folder.native()) != listed.end());
    }
    // Every watched folder is its own project: no two different folders share a project name,
    // whatever names the file stores.
    std::vector<std::pair<fs::path, std::string>> named;
    for (auto const& folder : folders) {
        auto name = stored.project_name(folder);
        if (!name)
            continue;
        for (auto const& [other, other_name] : named)
            FUZZ_CHECK(other == folder || other_name != *name);
        named.emplace_back(folder, std::move(*name));
    }

    auto const output = storage::settings::output_folder();
    if (output) {
        std::error_code ec;
        FUZZ_CHECK(fs::is_directory(*output, ec));
        FUZZ_CHECK(text_member(settings, "outputFolder") == output->native());
    }
}

void check_typed(const Json& settings) {
    for (const char* key : {"dataRoot", "outputFolder", "agentCaptureSource", "watchedFolder"})
        FUZZ_CHECK(storage::read_config_string(key) == text_member(settings, key));
    for (const char* key : {"runInBackground", "gitHookEnabled"})
        FUZZ_CHECK(storage::read_config_bool(key) == bool_member(settings, key));
    FUZZ_CHECK(storage::settings::agent_capture_source() ==
               text_member(settings, "agentCaptureSource").value_or("none"));
    FUZZ_CHECK(storage::settings::run_in_background() ==
               bool_member(settings, "runInBackground").value_or(true));
    FUZZ_CHECK(storage::settings::git_hook_enabled() ==
               bool_member(settings, "gitHookEnabled").value_or(false));
}

// The desktop folder is home/Desktop, a folder below home (a "$HOME/…" line), or a path that
// the file names between quotes.
void check_desktop(std::string_view text, const fs::path& home) {
    auto const desktop = platform::desktop_dir();
    FUZZ_CHECK(desktop && desktop->is_absolute());
    bool const named = text.find("\"" + desktop->native() + "\"") != std::string_view::npos;
    FUZZ_CHECK(*desktop == home / "Desktop" || platform::is_within(*desktop, home) || named);
}

// A change rewrites the file with every other member as it was.
void check_change(const Json& settings) {
    FUZZ_CHECK(storage::write_config_string("fuzzChange", "set"));
    Json want = settings.is_object() ? settings : Json::object();
    want["fuzzChange"] = "set";
    FUZZ_CHECK(storage::read_config() == want);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const fs::path home = fuzz::use_scratch_home();
    static const fs::path config_folder = home / ".config";
    auto const text = fuzz::as_text(data, size);
    fuzz::write_file(config_folder / "QTPD" / "config.json", text);
    fuzz::write_file(config_folder / "user-dirs.dirs", text);

    // Text that is not JSON, or nested deeper than a change could write back, reads as {}.
    auto parsed = parse_json(text);
    bool const usable =
        parsed && nesting(text) <= static_cast<std::size_t>(storage::kMaxConfigDepth);
    Json const settings = usable ? std::move(*parsed) : Json::object();
    FUZZ_CHECK(storage::read_config() == settings);
    check_ai(settings);
    check_folders(settings);
    check_typed(settings);
    check_desktop(text, home);
    check_change(settings);
    return 0;
}
