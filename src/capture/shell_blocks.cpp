#include "capture/shell_blocks.h"

#include "platform/shell_quote.h"

namespace quietpad::capture {

namespace {

// Every hook follows the same rules. It acts once per command that ran: an empty Enter or a
// Ctrl-C at the prompt runs nothing, so it logs nothing, whatever the last status still says.
// It skips the statuses the user caused on purpose (130: Ctrl-C, 148: Ctrl-Z) and a command
// typed with a leading space, the shells' common sign for "keep this out of the record". The
// command line goes through a pipe, not an argument, so that a pasted script over the kernel's
// 128 KiB limit for one argument still arrives whole; the writer is a builtin, which has no such
// limit. The capture is started so that the shell neither waits for it nor reports it as a job,
// and everything it or the pipe says goes to /dev/null. The hook hands the status back, so that
// the user's own prompt hooks after it see theirs.

// bash has no hook that is given the line as typed. PS0 is expanded after a line is read and
// before it runs, and never for an empty one: its arithmetic sets a flag without printing. The
// line is then the newest history entry, when the history grew. For that to hold, the user's
// HISTCONTROL loses "ignoredups" and "erasedups" (kept "ignorespace": a line with a leading space
// is never written to the history, not even at exit) and the hook removes an entry that repeats
// the one before itself, so the history ends as the user asked for. Starting the capture inside
// "( ... & )" leaves no job in the interactive shell, so bash prints no job line.
std::string bash_block(const std::string& program) {
    return R"(if [[ $- == *i* ]]; then
__qtpd_entry() {
local line
line=$(HISTTIMEFORMAT= builtin history 1)
__qtpd_text=
[[ $line =~ ^\ *[0-9]+[\ *]\ (.*)$ ]] && __qtpd_text=${BASH_REMATCH[1]}
}
__qtpd_prompt() {
local exit_code=$? skip_dups= h
if [[ ${HISTCONTROL-} != "${__qtpd_histcontrol_set-}" ]]; then
__qtpd_histcontrol_user=${HISTCONTROL-}
h=:${HISTCONTROL-}:
h=${h//:ignoreboth:/:ignorespace:}
h=${h//:ignoredups:/:}
h=${h//:ignoredups:/:}
h=${h//:erasedups:/:}
h=${h//:erasedups:/:}
h=${h#:}
h=${h%:}
HISTCONTROL=$h
__qtpd_histcontrol_set=$h
fi
[[ :${__qtpd_histcontrol_user-}: =~ :(ignoredups|ignoreboth|erasedups): ]] && skip_dups=1
if [[ -z ${__qtpd_histcmd-} ]]; then
[[ -n $skip_dups ]] && __qtpd_entry && __qtpd_last=$__qtpd_text
elif [[ -n ${__qtpd_ran-} ]] && (( HISTCMD > __qtpd_histcmd )); then
if [[ -n $skip_dups ]] || (( exit_code != 0 )); then
__qtpd_entry
if [[ -n $skip_dups ]]; then
[[ $__qtpd_text == "${__qtpd_last-}" ]] && builtin history -d -1
__qtpd_last=$__qtpd_text
fi
if (( exit_code != 0 && exit_code != 130 && exit_code != 148 )) && [[ -n $__qtpd_text && $__qtpd_text != [[:space:]]* ]]; then
( builtin printf '%s' "$__qtpd_text" | )" +
           program + R"( --qtpd-shell-error-stdin "$exit_code" & ) >/dev/null 2>&1
fi
fi
fi
__qtpd_ran=
__qtpd_histcmd=$HISTCMD
[[ ${PS0-} == *__qtpd_ran=1* ]] || PS0=${PS0-}'${__qtpd_z:$((__qtpd_ran=1,0)):0}'
return $exit_code
}
__qtpd_z=z
if [[ ${PROMPT_COMMAND[*]-} != *__qtpd_prompt* ]]; then
if [[ ${PROMPT_COMMAND@a} == *a* ]]; then
PROMPT_COMMAND=(__qtpd_prompt "${PROMPT_COMMAND[@]}")
else
PROMPT_COMMAND=__qtpd_prompt${PROMPT_COMMAND:+$'\n'$PROMPT_COMMAND}
fi
fi
fi
)";
}

// zsh's preexec hook is given the line as typed, also when HIST_IGNORE_SPACE keeps it out of the
// history; precmd runs before every prompt, also after an empty Enter, so the line is taken once.
// "&!" starts the capture disowned: zsh neither reports it nor hangs it up with the terminal.
std::string zsh_block(const std::string& program) {
    return R"(qtpd_preexec() {
typeset -g qtpd_command=$1
}
qtpd_precmd() {
local exit_code=$? command=${qtpd_command-}
typeset -g qtpd_command=
if [[ -n $command && $command != [[:space:]]* ]] && (( exit_code != 0 && exit_code != 130 && exit_code != 148 )); then
{ print -rn -- "$command" | )" +
           program + R"( --qtpd-shell-error-stdin "$exit_code" } &>/dev/null &!
fi
return $exit_code
}
autoload -Uz add-zsh-hook
add-zsh-hook preexec qtpd_preexec
add-zsh-hook precmd qtpd_precmd
)";
}

// fish gives fish_postexec the line as typed and its status, and fires nothing for an empty
// Enter; each handler sees the command's own status. "exit" ends the shell with the last status
// and is no failure of its own. A job started with "&" from an event handler stays in the
// shell's process group, where a Ctrl-C at the prompt reaches it, and once disowned it is never
// reaped; setsid starts the capture in a session of its own instead and returns at once, so the
// shell only waits for the command line to be handed over.
std::string fish_block(const std::string& program) {
    return R"(function __qtpd_postexec --on-event fish_postexec
    set -l exit_code $status
    contains -- $exit_code 0 130 148; and return
    string match -qr '^\s' -- $argv[1]; and return
    string match -qr '^(exit(\s|$)|$)' -- $argv[1]; and return
    printf '%s' $argv[1] | command setsid -f )" +
           program + R"( --qtpd-shell-error-stdin $exit_code >/dev/null 2>&1
end
)";
}

} // namespace

std::string fish_quote(std::string_view text) {
    std::string out = "'";
    for (char const c : text) {
        if (c == '\\' || c == '\'')
            out += '\\';
        out += c;
    }
    out += '\'';
    return out;
}

std::string shell_hook_block(Shell shell, const std::filesystem::path& executable) {
    std::string const marker(kShellHookMarker);
    switch (shell) {
    case Shell::Bash:
        return "\n" + marker + "\n" + bash_block(platform::shell_quote(executable.native())) +
               marker + "\n";
    case Shell::Zsh:
        return "\n" + marker + "\n" + zsh_block(platform::shell_quote(executable.native())) +
               marker + "\n";
    case Shell::Fish:
        return marker + "\n" + fish_block(fish_quote(executable.native())) + marker + "\n";
    }
    return {};
}

} // namespace quietpad::capture
