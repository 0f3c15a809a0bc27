// Real bash, zsh and fish on a pseudo-terminal, each with the start-up files a new Debian user
// has and the managed hook installed, all driven through one table of what a developer types.
// Every case is followed by a known failing command: once that one's capture has arrived, the
// captures so far are exactly the ones expected, so a case that must log nothing is shown to have
// logged nothing.
#include "ai/drafting.h"
#include "capture/shell_capture.h"
#include "capture/shell_hook.h"
#include "capture_fixture.h"
#include "support/terminal_session.h"

#include <fstream>
#include <regex>

namespace quietpad {
namespace {

using capture::Shell;
using testing::TerminalSession;

// Every prompt shows its own number, counted once per prompt (fish also repaints a prompt while
// a line is typed): "qtpd-prompt-<n>> ".
constexpr std::string_view kPrompt = "qtpd-prompt-";

/// The number of the last prompt the terminal showed; 0 before the first.
std::size_t last_prompt(const std::string& out) {
    auto const at = out.rfind(kPrompt);
    if (at == std::string::npos)
        return 0;
    return std::strtoul(out.c_str() + at + kPrompt.size(), nullptr, 10);
}

/// One shell as a user has it set up, with a prompt hook of their own that prints the status it
/// sees as "qtpd-user-hook:<status>".
struct ShellSetup {
    std::string name;
    Shell shell;
    std::string user_lines; ///< what the user's start-up file holds after the system's default
    std::string vi_mode;    ///< the command that switches the line editor to vi keys
    bool bracketed_paste;   ///< a long line is pasted rather than typed
    std::string term;       ///< the terminal type
    std::string drawn;      ///< the terminal shows this once the editor has drawn "echo half typed"
};

// Names the case in test names and messages.
void PrintTo(const ShellSetup& setup, std::ostream* os) {
    *os << setup.name;
}

std::string skel_bashrc() {
    std::ifstream in("/etc/skel/.bashrc", std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<ShellSetup> setups() {
    return {
        {"bash_string_prompt_command", Shell::Bash,
         "PS1='qtpd-prompt-$((++qtpd_n))> '\nPROMPT_COMMAND='echo \"qtpd-user-hook:$?\"'\n",
         "set -o vi", false, "dumb", "half typed"},
        {"bash_array_prompt_command", Shell::Bash,
         "PS1='qtpd-prompt-$((++qtpd_n))> '\nPROMPT_COMMAND=('echo \"qtpd-user-hook:$?\"' "
         "'true')\n",
         "set -o vi", false, "dumb", "half typed"},
        {"zsh_precmd", Shell::Zsh,
         "setopt PROMPT_SUBST\nPS1='qtpd-prompt-$((++qtpd_n))> '\nsetopt HIST_IGNORE_SPACE "
         "HIST_IGNORE_DUPS\n"
         "precmd() { echo \"qtpd-user-hook:$?\" }\n",
         "bindkey -v", true, "dumb", "half typed"},
        {"fish_handler", Shell::Fish,
         "set -g qtpd_n 0\n"
         "function count_prompt --on-event fish_prompt; set -g qtpd_n (math $qtpd_n + 1); end\n"
         "function fish_prompt; echo -n \"qtpd-prompt-$qtpd_n> \"; end\n"
         "function user_hook --on-event fish_postexec; echo \"qtpd-user-hook:$status\"; end\n"
         "set -g fish_autosuggestion_enabled 0\nset -g fish_color_param cyan\n",
         // fish draws a long pasted line far faster on a terminal it knows. It colours a line
         // once its highlighting, done on another thread, is back: a Ctrl-C that comes while it
         // takes that result in is lost until something else wakes it (fish 3.6), so the key
         // waits for the coloured line, and no suggestion is looked for meanwhile.
         "fish_vi_key_bindings", true, "xterm-256color", "\x1b[36mtyped"},
    };
}

/// A capture the case must cause: the exit status and the command as typed.
struct Logged {
    int status;
    std::string command;
};

enum class Step { Line, Paste, CtrlCAtPrompt, CtrlCOfSleep, Vi };

struct Case {
    std::string name;
    std::vector<std::pair<Step, std::string>> steps;
    std::vector<Logged> want;
    std::string shown; ///< the terminal shows this after the case
};

std::string long_command() {
    std::string command = "false";
    for (int i = 0; command.size() < 200 * 1024; ++i)
        command += " word" + std::to_string(i);
    return command;
}

std::vector<Case> cases() {
    auto const big = long_command();
    return {
        {"a failure", {{Step::Line, "ls /qtpd-no-such-dir"}}, {{2, "ls /qtpd-no-such-dir"}}, ""},
        {"an empty Enter after it", {{Step::Line, ""}, {Step::Line, ""}}, {}, ""},
        {"Ctrl-C at the prompt", {{Step::CtrlCAtPrompt, ""}}, {}, ""},
        {"Ctrl-C of a running sleep", {{Step::CtrlCOfSleep, "sleep 30"}}, {}, ""},
        {"a success", {{Step::Line, "true"}}, {}, ""},
        {"a leading space", {{Step::Line, " ls /qtpd-space-dir"}}, {}, ""},
        {"the same failure twice",
         {{Step::Line, "false twice"}, {Step::Line, "false twice"}},
         {{1, "false twice"}, {1, "false twice"}},
         ""},
        {"a multi-line command", {{Step::Line, "false 'one\rtwo'"}}, {{1, "false 'one\ntwo'"}}, ""},
        {"a failing pipeline", {{Step::Line, "true | false"}}, {{1, "true | false"}}, ""},
        {"a passing pipeline", {{Step::Line, "false | true"}}, {}, ""},
        {"a 200 KiB command", {{Step::Paste, big}}, {{1, big}}, ""},
        {"the user's prompt hook sees its own status",
         {{Step::Line, "false hook"}},
         {{1, "false hook"}},
         "qtpd-user-hook:1"},
        {"vi mode", {{Step::Vi, ""}, {Step::Line, "false vi"}}, {{1, "false vi"}}, ""},
    };
}

class ShellTerminalTest : public testing::CaptureTest,
                          public ::testing::WithParamInterface<ShellSetup> {
protected:
    /// Writes the user's start-up files as a new Debian user has them, plus the user's lines,
    /// and installs the hook.
    void set_up_shell(const ShellSetup& setup) {
        auto const exe = testing::quietpad_exe();
        switch (setup.shell) {
        case Shell::Bash:
            write(home() / ".bashrc", skel_bashrc() + setup.user_lines);
            break;
        case Shell::Zsh:
            write(home() / ".zshrc", setup.user_lines);
            break;
        case Shell::Fish:
            write(config_dir() / "fish" / "config.fish", setup.user_lines);
            break;
        }
        ASSERT_TRUE(capture::install_shell_hook(setup.shell, exe));
    }

    std::vector<std::string> notes_received() const {
        std::vector<std::string> out;
        for (std::size_t i = 0; i < server.request_count(); ++i)
            out.push_back(user_message(i));
        std::sort(out.begin(), out.end());
        return out;
    }
};

std::string note_message(const Logged& logged) {
    return ai::drafting_user_message(
        capture::shell_error_note(logged.command, std::to_string(logged.status)), std::nullopt);
}

TEST_P(ShellTerminalTest, EachFailureIsLoggedOnceAsTyped) {
    auto const& setup = GetParam();
    auto const web = make_repo("web");
    configure(server.base_url(), {web});
    server.set_reply(draft_reply("bugfix", "a command failed", "s"));
    set_up_shell(setup);

    auto env = home_env();
    env["TERM"] = setup.term;
    env["SHELL"] = "/usr/bin/" + std::string(capture::shell_name(setup.shell));
    env["ZDOTDIR"] = home().string();
    std::vector<std::string> argv = {std::string(capture::shell_name(setup.shell)), "-i"};
    TerminalSession term(argv, env, web);

    auto prompts = [&] { return last_prompt(term.output()); };
    auto wait_for_prompt = [&](std::size_t after) {
        return term.wait_for([&](const std::string&) { return prompts() > after; });
    };
    ASSERT_TRUE(wait_for_prompt(0)) << term.output();

    // A line editor takes its time over a 200 KiB line (fish redraws it as it grows): the
    // deadline only guards against a shell that hangs.
    auto line = [&](const std::string& keys) {
        auto const before = prompts();
        term.type(keys + "\r");
        ASSERT_TRUE(term.wait_for([&](const std::string&) { return prompts() > before; },
                                  std::chrono::minutes(2)))
            << keys.substr(0, 80) << "\n"
            << term.output().substr(term.output().size() -
                                    std::min<std::size_t>(4000, term.output().size()));
    };

    std::vector<std::string> want;
    int sentinel = 0;
    for (auto const& c : cases()) {
        SCOPED_TRACE(setup.name + ": " + c.name);
        auto const shown_from = term.output().size();
        for (auto const& [step, keys] : c.steps) {
            auto const before = prompts();
            switch (step) {
            case Step::Line:
                line(keys);
                break;
            case Step::Paste:
                if (setup.bracketed_paste)
                    line("\x1b[200~" + keys + "\x1b[201~");
                else
                    line(keys);
                break;
            case Step::CtrlCAtPrompt: {
                // Once the editor shows the half-typed line, Ctrl-C drops it: bash and zsh start
                // a new prompt, fish shows "^C" and draws its prompt again.
                term.type("echo half typed");
                ASSERT_TRUE(term.wait_for([&](const std::string& out) {
                    auto const typed = out.rfind(setup.drawn);
                    return typed != std::string::npos && typed > out.rfind(kPrompt);
                })) << term.output();
                auto const from = term.output().size();
                term.type("\x03");
                ASSERT_TRUE(term.wait_for([&](const std::string& out) {
                    auto const shown = out.find("^C", from);
                    return last_prompt(out) > before ||
                           (shown != std::string::npos &&
                            out.find(kPrompt, shown) != std::string::npos);
                })) << term.output();
                break;
            }
            case Step::CtrlCOfSleep:
                term.type(keys + "\r");
                ASSERT_TRUE(testing::wait_until(
                    [&] { return testing::session_runs(term.pid(), "sleep"); }));
                term.type("\x03");
                ASSERT_TRUE(wait_for_prompt(before)) << term.output();
                break;
            case Step::Vi:
                line(setup.vi_mode);
                break;
            }
        }
        if (!c.shown.empty()) {
            EXPECT_NE(term.output().find(c.shown, shown_from), std::string::npos)
                << term.output().substr(shown_from);
        }
        for (auto const& logged : c.want)
            want.push_back(note_message(logged));
        auto const known = "false sentinel-" + std::to_string(++sentinel);
        line(known);
        want.push_back(note_message({1, known}));
        std::sort(want.begin(), want.end());
        ASSERT_TRUE(testing::wait_until([&] { return server.request_count() >= want.size(); }))
            << server.request_count() << " of " << want.size() << "\n"
            << term.output().substr(term.output().size() -
                                    std::min<std::size_t>(2000, term.output().size()));
        auto const got = notes_received();
        EXPECT_EQ(got.size(), want.size());
        EXPECT_TRUE(got == want) << "got " << got.size() << ", want " << want.size();
    }

    if (setup.shell == Shell::Bash) {
        // Debian's HISTCONTROL=ignoreboth still holds for the history itself: the repeated
        // command is kept once and the one with a leading space not at all.
        auto const listing = home() / "history.txt";
        line(" builtin history > " + listing.string());
        auto const history = read(listing);
        auto occurrences = [&](std::string_view text) {
            std::size_t n = 0;
            for (auto at = history.find(text); at != std::string::npos;
                 at = history.find(text, at + 1))
                ++n;
            return n;
        };
        EXPECT_EQ(occurrences("false twice"), 1u) << history;
        EXPECT_EQ(occurrences("qtpd-space-dir"), 0u) << history;
        EXPECT_EQ(occurrences("builtin history"), 0u) << history;
        EXPECT_EQ(occurrences("false sentinel-1\n"), 1u) << history;
    }

    // Nothing of the captures, nor any job line, ever showed in the terminal.
    auto const& out = term.output();
    EXPECT_FALSE(std::regex_search(out, std::regex(R"(\[[0-9]+\][ +-]*[0-9]+)"))) << out.size();
    for (std::string_view noise : {"qtpd-shell-error", "QTPD ", "Done", "done ", "has ended",
                                   "Job 1", "Terminated", "Killed"})
        EXPECT_EQ(out.find(noise), std::string::npos) << noise;
    ASSERT_TRUE(testing::wait_until([&] { return entries("web").size() == want.size(); }));
}

INSTANTIATE_TEST_SUITE_P(RealShells, ShellTerminalTest, ::testing::ValuesIn(setups()),
                         [](const auto& info) { return info.param.name; });

} // namespace
} // namespace quietpad
