#include "platform/paths.h"

#include "platform/files.h"
#include "platform/utf8.h"

#include <cerrno>
#include <cstdlib>
#include <pwd.h>
#include <unistd.h>
#include <vector>

namespace quietpad::platform {
namespace {

// The most room given to one entry of the password database (a line of /etc/passwd, or a
// directory service's answer): far more than any real one needs.
constexpr std::size_t kMostAccountBytes = std::size_t{1} << 20;

std::optional<std::string> env(const char* name) {
    const char* value = std::getenv(name);
    // An empty variable counts as unset, which also lets callers use front() on the value without
    // a check.
    if (value == nullptr || *value == '\0')
        return std::nullopt;
    return std::string(value);
}

// Reads one "XDG_xxx_DIR=\"...\"" line of user-dirs.dirs, expanding a leading $HOME as
// xdg-user-dirs does. Other shell syntax is not part of that file's format.
std::optional<fs::path> user_dir_from_file(const fs::path& file, std::string_view key,
                                           const fs::path& home) {
    auto text = read_file(file);
    if (!text)
        return std::nullopt;
    // The views below point into text, which must stay alive until the chosen value is copied into
    // a path.
    std::string_view rest = *text;
    while (!rest.empty()) {
        auto const eol = rest.find('\n');
        std::string_view line = rest.substr(0, eol);
        // The rest moves on before any continue, so a skipped line is not seen again. A last line
        // without a newline empties it and ends the loop.
        rest = eol == std::string_view::npos ? std::string_view{} : rest.substr(eol + 1);
        while (!line.empty() && (line.front() == ' ' || line.front() == '\t'))
            line.remove_prefix(1);
        // The key must be followed directly by "=", so XDG_DESKTOP_DIR does not match a line for
        // XDG_DESKTOP_DIR_X. The size test keeps the index in range.
        if (!line.starts_with(key) || line.size() <= key.size() || line[key.size()] != '=')
            continue;
        std::string_view value = line.substr(key.size() + 1);
        while (!value.empty() &&
               (value.back() == ' ' || value.back() == '\t' || value.back() == '\r'))
            value.remove_suffix(1);
        // The size test rejects a lone quote, which would pass as both the first and the last
        // character.
        if (value.size() < 2 || value.front() != '"' || value.back() != '"')
            continue;
        value = value.substr(1, value.size() - 2);
        if (value.starts_with("$HOME")) {
            std::string_view tail = value.substr(5);
            if (tail.empty())
                return home;
            // "$HOMEX/a" leaves the tail "X/a", which names another variable, so the line is
            // skipped. "$HOME/Desk" leaves "/Desk", which is joined to the home folder.
            if (tail.front() != '/')
                continue;
            // The text after $HOME is appended as it stands: joining it as a path would let
            // "$HOME//x" name "/x".
            return fs::path(home.native() + std::string(tail));
        }
        if (value.starts_with('/'))
            return fs::path(std::string(value));
    }
    return std::nullopt;
}

} // namespace

std::optional<UserAccount> user_account() {
    // getpwuid answers in storage every thread shares; getpwuid_r in the caller's, grown until
    // the entry fits.
    long const suggested = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(suggested > 0 ? static_cast<std::size_t>(suggested) : 1024);
    passwd entry{};
    passwd* found = nullptr;
    int rc = 0;
    while ((rc = ::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found)) ==
               ERANGE &&
           buffer.size() < kMostAccountBytes)
        buffer.resize(buffer.size() * 2);
    if (rc != 0 || found == nullptr)
        return std::nullopt;
    auto const text = [](const char* field) { return std::string(field ? field : ""); };
    return UserAccount{text(entry.pw_dir), text(entry.pw_shell)};
}

std::optional<fs::path> home_dir() {
    if (auto home = env("HOME"))
        return fs::path(*home);
    if (auto account = user_account(); account && !account->home.empty())
        return fs::path(account->home);
    return std::nullopt;
}

std::optional<fs::path> config_dir() {
#ifdef __APPLE__
    auto home = home_dir();
    if (!home)
        return std::nullopt;
    return *home / "Library" / "Application Support";
#else
    if (auto xdg = env("XDG_CONFIG_HOME"); xdg && xdg->front() == '/')
        return fs::path(*xdg);
    auto home = home_dir();
    if (!home)
        return std::nullopt;
    return *home / ".config";
#endif
}

std::optional<fs::path> desktop_dir() {
    auto home = home_dir();
    if (!home)
        return std::nullopt;
#ifdef __APPLE__
    return *home / "Desktop";
#else
    // A relative value is ignored and the search goes on to user-dirs.dirs.
    if (auto xdg = env("XDG_DESKTOP_DIR"); xdg && xdg->front() == '/')
        return fs::path(*xdg);
    if (auto config = config_dir()) {
        // A missing or unreadable file, or one without a usable line, falls through to the default
        // below.
        if (auto dir = user_dir_from_file(*config / "user-dirs.dirs", "XDG_DESKTOP_DIR", *home))
            return dir;
    }
    return *home / "Desktop";
#endif
}

Result<fs::path> executable_path() {
#ifdef __APPLE__
    // FIXME: use _NSGetExecutablePath when the macOS build exists.
    return fail("Cannot resolve the executable path on this platform");
#else
    std::error_code ec;
    auto path = fs::read_symlink("/proc/self/exe", ec);
    if (ec)
        return fail(ec.message());
    return path;
#endif
}

Result<fs::path> current_dir() {
    std::error_code ec;
    auto path = fs::current_path(ec);
    if (ec)
        return fail(ec.message());
    return path;
}

std::string display(const fs::path& path) {
    return to_valid_utf8(path.native());
}

Result<fs::path> canonical(const fs::path& path) {
    std::error_code ec;
    // Each component must exist, so a path that is yet to be created fails here.
    auto result = fs::canonical(path, ec);
    if (ec)
        return fail(ec.message());
    return result;
}

// Compares text without touching the disk: links and ".." are not resolved, so pass canonical
// paths where the real location matters. /a/bc is not within /a/b, since the components bc and b
// differ. An empty outer contains everything.
bool is_within(const fs::path& inner, const fs::path& outer) {
    auto i = inner.begin();
    for (auto o = outer.begin(); o != outer.end(); ++o, ++i) {
        // This test comes before the one for the end of inner, or /a/b would not count as within
        // /a/b/.
        if (o->empty() && std::next(o) == outer.end())
            break; // a trailing separator adds an empty last component
        if (i == inner.end() || *i != *o)
            return false;
    }
    return true;
}

} // namespace quietpad::platform
