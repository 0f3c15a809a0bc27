#include "capture/shell_hook.h"

#include "platform/files.h"
#include "platform/paths.h"
#include "platform/shell_quote.h"
#include "platform/utf8.h"

namespace quietpad::capture {

namespace {

/// The text of the start-up file; none when it cannot be read as UTF-8 text.
std::optional<std::string> read_rc_text(const fs::path& path) {
    auto bytes = platform::read_file(path);
    if (!bytes || !platform::is_valid_utf8(*bytes))
        return std::nullopt;
    return std::move(*bytes);
}

/// Rewrites the start-up file whole. A link (dotfiles kept in a repository) is followed so that
/// the link stays and its target gets the change.
Result<void> rewrite_rc(const fs::path& path, std::string_view text) {
    std::error_code ec;
    fs::path target = path;
    if (fs::is_symlink(path, ec) && fs::exists(path, ec))
        target = TRY(platform::canonical(path));
    return platform::write_file_atomic(target, text);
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

} // namespace

Result<fs::path> shell_rc_path() {
    auto home = platform::home_dir();
    if (!home)
        return fail("Cannot resolve home directory");
    return *home / ".zshrc";
}

std::string shell_hook_block(const fs::path& executable) {
    std::string const marker(kShellHookMarker);
    // The path is quoted for the shell so that blanks, quotes or "$" in it start this program
    // and nothing else. The command line goes through a pipe, not an argument: the kernel
    // refuses to start a program with an argument over 128 KiB, and a pasted script or a long
    // generated command is that long. "print" is built into zsh, so it has no such limit. "&!"
    // starts the capture disowned: an interactive zsh neither reports the job in the user's
    // terminal nor hangs it up when the terminal closes; the braces send whatever either side of
    // the pipe says to /dev/null.
    return "\n" + marker +
           "\n"
           "qtpd_precmd() {\n"
           "local exit_code=$?\n"
           "if [ $exit_code -ne 0 ]; then\n"
           "{ print -rn -- \"$(fc -ln -1)\" | " +
           platform::shell_quote(executable.native()) +
           " --qtpd-shell-error-stdin \"$exit_code\" } &>/dev/null &!\n"
           "fi\n"
           "}\n"
           "autoload -Uz add-zsh-hook\n"
           "add-zsh-hook precmd qtpd_precmd\n" +
           marker + "\n";
}

bool is_shell_hook_installed() {
    auto path = shell_rc_path();
    if (!path)
        return false;
    auto text = read_rc_text(*path);
    return text && text->find(kShellHookMarker) != std::string::npos;
}

Result<void> install_shell_hook() {
    auto const executable = TRY(platform::executable_path());
    return install_shell_hook(executable);
}

Result<void> install_shell_hook(const fs::path& executable) {
    auto const path = TRY(shell_rc_path());
    std::string text;
    std::error_code ec;
    if (fs::exists(fs::symlink_status(path, ec))) {
        // The user's own start-up file is only ever extended: one that cannot be read, or not as
        // text, is left alone rather than replaced by the block.
        text = TRY(platform::read_file(path));
        if (!platform::is_valid_utf8(text))
            return fail("Cannot read " + platform::display(path) +
                        " as text: it is not valid UTF-8");
    }
    auto const block = shell_hook_block(executable);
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
    text += block;
    return rewrite_rc(path, text);
}

Result<void> uninstall_shell_hook() {
    auto const path = TRY(shell_rc_path());
    auto text = read_rc_text(path);
    if (!text)
        return {};
    auto const span = managed_block_span(*text);
    if (!span)
        return {};
    text->erase(span->first, span->second - span->first);
    return rewrite_rc(path, *text);
}

} // namespace quietpad::capture
