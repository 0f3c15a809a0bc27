#include "capture/shell_hook.h"

#include "platform/files.h"
#include "platform/paths.h"
#include "platform/utf8.h"

namespace quietpad::capture {

namespace {

/// The text of the hook file; none when it cannot be read as UTF-8 text.
std::optional<std::string> read_rc_text(const fs::path& path) {
    auto bytes = platform::read_file(path);
    if (!bytes || !platform::is_valid_utf8(*bytes))
        return std::nullopt;
    return std::move(*bytes);
}

/// The file a start-up file's name stands for: a link (dotfiles kept in a repository) is
/// followed, so that the link stays and its target gets the change.
fs::path write_target(const fs::path& path) {
    std::error_code ec;
    if (!fs::is_symlink(path, ec))
        return path;
    auto target = fs::weakly_canonical(path, ec);
    return ec ? path : target;
}

Result<void> rewrite_rc(const fs::path& path, std::string_view text) {
    auto const written = platform::write_file_atomic(write_target(path), text);
    if (!written)
        return fail("Cannot write " + platform::display(path) + ": " + written.error());
    return {};
}

/// The current text of a start-up file: empty when there is none, else the file's text. A file
/// that cannot be read, or not as text, is an error naming it, so that it is never replaced.
Result<std::string> existing_text(const fs::path& path) {
    std::error_code ec;
    if (!fs::exists(fs::symlink_status(path, ec)))
        return std::string();
    auto text = platform::read_file(path);
    if (!text)
        return fail("Cannot read " + platform::display(path) + ": " + text.error());
    if (!platform::is_valid_utf8(*text))
        return fail("Cannot read " + platform::display(path) + " as text: it is not valid UTF-8");
    return std::move(*text);
}

/// Where the first complete managed block lies in the text: from the line feed before the first
/// marker to the line feed after the second, each taken when present. None without two markers.
std::optional<std::pair<std::size_t, std::size_t>> managed_block_span(const std::string& text) {
    auto const first = text.find(kShellHookMarker);
    if (first == std::string::npos)
        return std::nullopt;
    auto const second = text.find(kShellHookMarker, first + kShellHookMarker.size());
    if (second == std::string::npos)
        return std::nullopt;
    std::size_t begin = first;
    if (begin > 0 && text[begin - 1] == '\n')
        --begin;
    std::size_t end = second + kShellHookMarker.size();
    if (end < text.size() && text[end] == '\n')
        ++end;
    return std::pair{begin, end};
}

Result<void> install_in_rc(const fs::path& path, const std::string& block) {
    auto text = TRY(existing_text(path));
    if (auto const span = managed_block_span(text)) {
        // A block written by an earlier version, or for a program that has moved, is brought up
        // to date where it stands; the same span is what an uninstall removes.
        auto const [begin, end] = *span;
        if (text.compare(begin, end - begin, block) == 0)
            return {};
        text.replace(begin, end - begin, block);
        return rewrite_rc(path, text);
    }
    // A lone marker is a block the user has cut by hand: it is theirs to mend.
    if (text.find(kShellHookMarker) != std::string::npos)
        return {};
    // The block goes at the end: Debian's .bashrc returns early for shells that are not
    // interactive, and an interactive shell reaches its end; a prompt hook set there also runs
    // before the hooks the file set up earlier. The block checks for itself that the shell is
    // interactive, so it does no harm wherever it ends up.
    text += block;
    return rewrite_rc(path, text);
}

Result<void> install_fish_file(const fs::path& path, const std::string& block) {
    auto const text = TRY(existing_text(path));
    if (text == block)
        return {};
    if (!text.empty() && text.find(kShellHookMarker) == std::string::npos)
        return fail(platform::display(path) + " is not Quietpad's file; it is left as it is");
    std::error_code ec;
    fs::create_directories(path.parent_path(), ec);
    if (ec)
        return fail("Cannot write " + platform::display(path) + ": " + ec.message());
    return rewrite_rc(path, block);
}

Result<void> join_failures(const std::vector<std::string>& failures) {
    if (failures.empty())
        return {};
    std::string text;
    for (auto const& f : failures)
        text += (text.empty() ? "" : "; ") + f;
    return fail(text);
}

} // namespace

bool is_shell_hook_installed(Shell shell) {
    auto path = shell_rc_path(shell);
    if (!path)
        return false;
    auto text = read_rc_text(*path);
    return text && text->find(kShellHookMarker) != std::string::npos;
}

bool is_shell_hook_installed() {
    auto const shell = login_shell();
    return shell && is_shell_hook_installed(*shell);
}

Result<void> install_shell_hook(Shell shell, const fs::path& executable) {
    auto const path = TRY(shell_rc_path(shell));
    auto const block = shell_hook_block(shell, executable);
    if (shell == Shell::Fish)
        return install_fish_file(path, block);
    return install_in_rc(path, block);
}

Result<void> install_shell_hook(Shell shell) {
    auto const executable = TRY(platform::executable_path());
    return install_shell_hook(shell, executable);
}

Result<void> install_shell_hooks(const fs::path& executable) {
    auto const shells = shells_to_hook();
    if (shells.empty())
        return fail("No supported shell (bash, zsh or fish) found");
    std::vector<std::string> failures;
    for (auto const shell : shells)
        if (auto const done = install_shell_hook(shell, executable); !done)
            failures.push_back(done.error());
    return join_failures(failures);
}

Result<void> install_shell_hooks() {
    auto const executable = TRY(platform::executable_path());
    return install_shell_hooks(executable);
}

Result<void> uninstall_shell_hook(Shell shell) {
    auto const path = TRY(shell_rc_path(shell));
    auto text = read_rc_text(path);
    if (!text)
        return {};
    if (shell == Shell::Fish) {
        if (text->find(kShellHookMarker) == std::string::npos)
            return {};
        std::error_code ec;
        fs::remove(path, ec);
        if (ec)
            return fail("Cannot remove " + platform::display(path) + ": " + ec.message());
        return {};
    }
    auto const span = managed_block_span(*text);
    if (!span)
        return {};
    text->erase(span->first, span->second - span->first);
    return rewrite_rc(path, *text);
}

Result<void> uninstall_shell_hooks() {
    std::vector<std::string> failures;
    for (auto const shell : kShells)
        if (auto const done = uninstall_shell_hook(shell); !done)
            failures.push_back(done.error());
    return join_failures(failures);
}

std::vector<std::string> refresh_shell_hooks(const fs::path& executable) {
    std::vector<std::string> failures;
    for (auto const shell : kShells) {
        if (!is_shell_hook_installed(shell))
            continue;
        if (auto const done = install_shell_hook(shell, executable); !done)
            failures.push_back(done.error());
    }
    return failures;
}

} // namespace quietpad::capture
