#include "redact/secret_files.h"

#include "platform/files.h"

#include <array>
#include <fnmatch.h>
#include <optional>

namespace quietpad::redact {

namespace {

constexpr std::array<const char*, 15> kSecretNameGlobs = {
    ".env",  ".env.*", "*.pem",  "*.key",        "id_rsa*", "id_dsa*", "id_ecdsa*", "id_ed25519*",
    "*.p12", "*.pfx",  ".npmrc", "credentials*", ".pypirc", ".netrc",  "secrets.*"};

std::string_view base_name(std::string_view path) {
    auto const slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

bool glob_matches(const std::string& glob, const std::string& text, bool path_aware) {
    return fnmatch(glob.c_str(), text.c_str(), path_aware ? FNM_PATHNAME : 0) == 0;
}

/// The path a diff line names after `prefix` ("+++ b/", "rename to "), without git's quoting
/// and the a/ or b/ side.
std::optional<std::string> path_after(std::string_view line, std::string_view prefix) {
    if (!line.starts_with(prefix))
        return std::nullopt;
    std::string_view rest = line.substr(prefix.size());
    if (rest.size() >= 2 && rest.front() == '"' && rest.back() == '"')
        rest = rest.substr(1, rest.size() - 2);
    if (rest == "/dev/null")
        return std::nullopt;
    if (rest.starts_with("a/") || rest.starts_with("b/"))
        rest.remove_prefix(2);
    return std::string(rest);
}

/// The paths a file's header names: "diff --git a/X b/X" (split in the middle, which holds for
/// every header but those of renames, which carry their own lines), "--- a/X", "+++ b/X",
/// "rename from/to", "copy from/to".
std::vector<std::string> header_paths(std::string_view section) {
    std::vector<std::string> paths;
    std::size_t at = 0;
    bool first = true;
    while (at < section.size()) {
        auto end = section.find('\n', at);
        if (end == std::string_view::npos)
            end = section.size();
        std::string_view const line = section.substr(at, end - at);
        at = end + 1;
        if (first) {
            first = false;
            std::string_view names = line.substr(std::string_view("diff --git ").size());
            if (names.size() % 2 == 1)
                if (auto p = path_after(names.substr(0, names.size() / 2), ""))
                    paths.push_back(*p);
            continue;
        }
        if (line.starts_with("@@") || line.starts_with("Binary files"))
            break;
        for (std::string_view prefix :
             {"--- ", "+++ ", "rename from ", "rename to ", "copy from ", "copy to "})
            if (auto p = path_after(line, prefix))
                paths.push_back(*p);
    }
    return paths;
}

} // namespace

bool is_secret_file_name(std::string_view path) {
    std::string const name(base_name(path));
    for (auto const* glob : kSecretNameGlobs)
        if (fnmatch(glob, name.c_str(), 0) == 0)
            return true;
    return false;
}

IgnoreList::IgnoreList(std::string_view text) {
    std::size_t at = 0;
    while (at <= text.size()) {
        auto end = text.find('\n', at);
        if (end == std::string_view::npos)
            end = text.size();
        std::string line(text.substr(at, end - at));
        at = end + 1;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        // Trailing blanks go unless escaped with a backslash.
        while (!line.empty() && line.back() == ' ' &&
               !(line.size() >= 2 && line[line.size() - 2] == '\\'))
            line.pop_back();
        if (line.empty() || line.front() == '#')
            continue;
        Rule rule;
        if (line.front() == '!') {
            rule.negated = true;
            line.erase(0, 1);
        } else if (line.starts_with("\\!") || line.starts_with("\\#")) {
            line.erase(0, 1);
        }
        if (!line.empty() && line.back() == '/') {
            rule.folder_only = true;
            line.pop_back();
        }
        if (line.empty())
            continue;
        // A slash at the start or in the middle anchors the glob at the root.
        rule.anchored = line.find('/') != std::string::npos;
        if (line.front() == '/')
            line.erase(0, 1);
        // "**/" at the start matches in every folder, as an unanchored glob does.
        if (line.starts_with("**/") && line.find('/', 3) == std::string::npos) {
            line.erase(0, 3);
            rule.anchored = false;
        }
        rule.glob = std::move(line);
        rules_.push_back(std::move(rule));
    }
}

IgnoreList IgnoreList::of_repository(const std::filesystem::path& root) {
    auto text = platform::read_regular_file(root / std::string(kIgnoreFileName));
    if (!text || !*text)
        return {};
    return IgnoreList(**text);
}

bool IgnoreList::ignores(std::string_view path) const {
    std::string const whole(path);
    // The path and each folder above it: "a/b/c.txt" is also "a/b" and "a".
    std::vector<std::pair<std::string, bool>> candidates; // (text, is a folder)
    candidates.emplace_back(whole, false);
    for (auto slash = whole.rfind('/'); slash != std::string::npos && slash > 0;
         slash = whole.rfind('/', slash - 1)) {
        candidates.emplace_back(whole.substr(0, slash), true);
        if (slash == 0)
            break;
    }
    bool ignored = false;
    for (auto const& rule : rules_) {
        // "**" crosses folders; fnmatch's "*" does so when it is not told about paths.
        bool const path_aware = rule.glob.find("**") == std::string::npos;
        for (auto const& [text, folder] : candidates) {
            if (rule.folder_only && !folder)
                continue;
            bool const hit = rule.anchored
                                 ? glob_matches(rule.glob, text, path_aware)
                                 : glob_matches(rule.glob, std::string(base_name(text)), true);
            if (hit) {
                ignored = !rule.negated;
                break;
            }
        }
    }
    return ignored;
}

std::string leave_out_secret_files(std::string_view diff, const IgnoreList& ignore, bool by_name) {
    std::string out;
    out.reserve(diff.size());
    std::size_t at = 0;
    while (at < diff.size()) {
        // A file's section runs from its "diff --git" line to the next one.
        std::size_t next = diff.find("\ndiff --git ", at);
        std::size_t const end = next == std::string_view::npos ? diff.size() : next + 1;
        std::string_view const section = diff.substr(at, end - at);
        at = end;
        if (!section.starts_with("diff --git ")) {
            out.append(section);
            continue;
        }
        std::optional<std::string> secret, ignored;
        for (auto const& path : header_paths(section)) {
            if (by_name && is_secret_file_name(path))
                secret = path;
            else if (ignore.ignores(path))
                ignored = path;
        }
        if (secret)
            out += "(changes to " + *secret + " left out: the file may hold secrets)\n";
        else if (ignored)
            out += "(changes to " + *ignored + " left out: " + std::string(kIgnoreFileName) +
                   " names it)\n";
        else
            out.append(section);
    }
    return out;
}

} // namespace quietpad::redact
