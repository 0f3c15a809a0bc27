/*
 * Decides from the command line whether a browser started the program as its native host, and
 * whether the extension behind it is Quietpad's. is_browser_start looks at the first argument
 * alone; check_browser_caller then takes the whole list and picks the Chrome or the Firefox check
 * by the origin's scheme. Each check stops at the first mismatch and answers with its message.
 */
#include "capture/native_host_caller.h"

#include "capture/host_manifest.h"
#include "platform/paths.h"
#include "platform/utf8.h"

#include <filesystem>

namespace quietpad::capture {

namespace {

namespace fs = std::filesystem;

constexpr std::string_view kOriginScheme = "chrome-extension://";

Result<void> check_chrome_caller(std::string_view origin) {
    // The scheme has been matched before the call; substr would throw on a shorter text.
    std::string_view id = origin.substr(kOriginScheme.size());
    if (id.ends_with('/'))
        id.remove_suffix(1);
    // The browser checks the manifest's allowed origins first; this keeps a hand-edited
    // manifest, or another program starting the host, from passing for the extension.
    auto const configured = native_host_extension_id();
    // The built-in id passes even when the settings name another one or hold an invalid one.
    if (id == kDefaultExtensionId || (configured && id == *configured))
        return {};
    return fail("the caller " + platform::to_valid_utf8(origin) + " is not the Quietpad extension");
}

Result<void> check_firefox_caller(const std::vector<std::string>& args) {
    fs::path const manifest = args[0];
    std::string const shown = platform::display(manifest);
    if (!manifest.is_absolute())
        return fail("the manifest path " + shown + " is not absolute");
    std::error_code ec;
    // One lookup, following links, serves the three tests below. With the error code, a failed
    // lookup gives a status that does not count as existing, not an exception.
    auto const status = fs::status(manifest, ec);
    if (fs::is_directory(status))
        return fail(shown + " is a folder, not this host's manifest");
    if (manifest.filename() != host_manifest_file_name())
        return fail(shown + " is not this host's manifest (" + host_manifest_file_name() + ")");
    if (!fs::exists(status))
        return fail("the manifest " + shown + " does not exist");
    if (!fs::is_regular_file(status))
        return fail(shown + " is not a file");
    // The count is settled before args[1] is read.
    if (args.size() < 2)
        return fail("no add-on id after the manifest path " + shown);
    if (args.size() > 2)
        return fail("more arguments than the manifest path and the add-on id");
    if (args[1] != kFirefoxAddonId)
        return fail("the add-on " + platform::to_valid_utf8(args[1]) +
                    " is not the Quietpad extension (" + std::string(kFirefoxAddonId) + ")");
    return {};
}

} // namespace

bool is_browser_start(std::string_view first) {
    return first.starts_with(kOriginScheme) || first.starts_with('/') || first.ends_with(".json");
}

Result<void> check_browser_caller(const std::vector<std::string>& args) {
    if (args.empty())
        return fail("no caller named");
    if (args[0].starts_with(kOriginScheme))
        return check_chrome_caller(args[0]);
    return check_firefox_caller(args);
}

} // namespace quietpad::capture
