#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace quietpad::redact {

/// The name of the user's own list of files to keep out, at a repository's root.
inline constexpr std::string_view kIgnoreFileName = ".quietpadignore";

/// True when the file's name marks it as holding secrets: .env, .env.*, *.pem, *.key, id_rsa*,
/// id_dsa*, id_ecdsa*, id_ed25519*, *.p12, *.pfx, credentials*, .npmrc, .pypirc, .netrc,
/// secrets.* (the last part of the path counts, in any folder).
bool is_secret_file_name(std::string_view path);

/// Globs in gitignore syntax, matched against paths relative to the repository's root: "#"
/// comments, "!" to take a path back, a trailing "/" for folders only, a "/" before the end to
/// anchor at the root, "*", "?", "[…]" and "**". Hand-written over fnmatch(3): git itself offers
/// no way to test a path against one ignore file alone, without the repository's .gitignore
/// files and excludes deciding too.
class IgnoreList {
public:
    IgnoreList() = default;
    /// The rules of a .quietpadignore text, one a line.
    explicit IgnoreList(std::string_view text);

    /// The rules of the repository's .quietpadignore; none when it is missing or unreadable.
    static IgnoreList of_repository(const std::filesystem::path& root);

    /// True when the last rule that matches the path (or a folder above it) does not begin "!".
    bool ignores(std::string_view path) const;

    bool empty() const { return rules_.empty(); }

private:
    struct Rule {
        std::string glob;
        bool negated = false;
        bool folder_only = false;
        bool anchored = false;
    };
    std::vector<Rule> rules_;
};

/// A diff ("git diff" or "git show" output) with the changes of every file that the ignore list
/// names or (when `by_name`) `is_secret_file_name` marks replaced by one line: "(changes to
/// <path> left out: the file may hold secrets)" or "(changes to <path> left out: .quietpadignore
/// names it)". Everything else stays byte for byte.
std::string leave_out_secret_files(std::string_view diff, const IgnoreList& ignore,
                                   bool by_name = true);

} // namespace quietpad::redact
