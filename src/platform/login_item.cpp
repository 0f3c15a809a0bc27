/*
 * Turns start-at-login on and off by writing or deleting a per-user file, a launch agent on macOS
 * and an autostart entry elsewhere. set_login_item takes the content from login_item_text, which
 * escapes the executable's path for the format at hand. The file's presence is the whole state:
 * login_item_enabled looks for a regular file and does not read what it says. Outside macOS a
 * second entry name is checked and removed too.
 */
#include "platform/login_item.h"

#include "platform/files.h"
#include "platform/paths.h"

#include <optional>
#include <system_error>

namespace quietpad::platform {

namespace {

// Earlier versions named the autostart entry after the executable. Such an entry still counts as
// on, and goes whenever the setting is changed, so that one entry remains under the name of the
// application's id.
constexpr const char* kLegacyEntryName = "quietpad.desktop";

// Built from login_item_path so that both entries share one folder. The callers take nullopt to
// mean that there is nothing to check or remove.
std::optional<fs::path> legacy_login_item_path() {
#ifdef __APPLE__
    return std::nullopt;
#else
    auto path = login_item_path();
    if (!path)
        return std::nullopt;
    return path->parent_path() / kLegacyEntryName;
#endif
}

Result<void> remove_if_present(const std::optional<fs::path>& path) {
    if (!path)
        return {};
    std::error_code ec;
    // A missing file makes remove answer false without setting ec, so switching off twice
    // succeeds.
    fs::remove(*path, ec);
    if (ec)
        return fail(ec.message());
    return {};
}

#ifdef __APPLE__
// The result is placed between tags and not in an attribute, so quotes can stay as they are.
std::string xml_escape(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        default:
            out += c;
        }
    }
    return out;
}
#endif

} // namespace

Result<fs::path> login_item_path() {
#ifdef __APPLE__
    auto home = home_dir();
    if (!home)
        return fail("Cannot resolve OS app-data directory");
    return *home / "Library" / "LaunchAgents" / "com.quietpad.Quietpad.plist";
#else
    auto config = config_dir();
    if (!config)
        return fail("Cannot resolve OS app-data directory");
    return *config / "autostart" / "com.quietpad.Quietpad.desktop";
#endif
}

std::string desktop_exec_quote(const std::string& path) {
    // Characters that the Exec key reserves; a path holding none of them is written as it is.
    constexpr std::string_view kReserved = " \t\n\"'\\><~|&;$*?#()`=%";
    // An empty path is not plain: it becomes a pair of double quotes, which keeps it an argument.
    bool plain = !path.empty() && path.find_first_of(kReserved) == std::string::npos;
    std::string quoted;
    if (plain) {
        quoted = path;
    } else {
        quoted = "\"";
        for (char c : path) {
            if (c == '"' || c == '`' || c == '$' || c == '\\')
                quoted += '\\';
            quoted += c;
        }
        quoted += '"';
    }
    // The value of a desktop-entry key is itself a string where "\" escapes, and "%" starts a
    // field code of the Exec key.
    std::string out;
    // For example, /a$b is "/a\$b" after the first pass and "/a\\$b" after this one, while /a%b
    // ends as "/a%%b". A plain path holds neither character and passes through unchanged.
    for (char c : quoted) {
        if (c == '\\')
            out += "\\\\";
        else if (c == '%')
            out += "%%";
        else
            out += c;
    }
    return out;
}

std::string login_item_text(const fs::path& executable) {
#ifdef __APPLE__
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
           "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
           "<plist version=\"1.0\">\n<dict>\n"
           "  <key>Label</key>\n  <string>com.quietpad.Quietpad</string>\n"
           "  <key>ProgramArguments</key>\n  <array>\n    <string>" +
           xml_escape(executable.string()) +
           "</string>\n  </array>\n"
           "  <key>RunAtLoad</key>\n  <true/>\n</dict>\n</plist>\n";
#else
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Name=Quietpad\n"
           "Comment=A developer's log that writes itself\n"
           "Exec=" +
           desktop_exec_quote(executable.string()) +
           "\n"
           "Icon=com.quietpad.Quietpad\n"
           "Terminal=false\n"
           "X-GNOME-Autostart-enabled=true\n";
#endif
}

bool login_item_enabled() {
    auto const path = login_item_path();
    auto const legacy = legacy_login_item_path();
    std::error_code ec;
    // With ec given, a path that cannot be examined counts as absent instead of throwing.
    return (path && fs::is_regular_file(*path, ec)) || (legacy && fs::is_regular_file(*legacy, ec));
}

Result<void> set_login_item(bool enabled, const fs::path& executable) {
    auto path = TRY(login_item_path());
    if (!enabled) {
        // If this removal fails, the error is returned at once and the other entry is left in
        // place.
        TRY(remove_if_present(path));
        return remove_if_present(legacy_login_item_path());
    }
    std::error_code ec;
    fs::create_directories(path.parent_path(), ec);
    if (ec)
        return fail(ec.message());
    // The new entry is written before the other one is removed, so a failed write leaves an
    // existing registration in force. If the removal fails, the error is reported although the new
    // entry already stands.
    TRY(write_file_atomic(path, login_item_text(executable)));
    return remove_if_present(legacy_login_item_path());
}

} // namespace quietpad::platform
