// The doctor through the real executable, in a scratch home: its lines and its exit status.
#include "platform/json.h"
#include "support/fake_model_kinds.h"
#include "support/fake_model_server.h"
#include "support/process.h"
#include "support/temp_home.h"

#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <sstream>

namespace quietpad {
namespace {

namespace fs = std::filesystem;
using testing::ProcessOptions;
using testing::ProcessResult;

class Doctor : public testing::TempHome {
protected:
    ProcessResult doctor() const {
        ProcessOptions options;
        options.env = {{"HOME", home().string()},
                       {"XDG_CONFIG_HOME", config_dir().string()},
                       {"XDG_DESKTOP_DIR", desktop().string()},
                       {"GIT_CONFIG_NOSYSTEM", "1"},
                       {"SHELL", m_login_shell},
                       // Only this test's own ports are looked at, never the machine's usual ones.
                       {"QUIETPAD_MODEL_PORTS", "llama-server=" + std::to_string(m_finder_port)},
                       {"DISPLAY", ""},
                       {"WAYLAND_DISPLAY", ""},
                       {"DBUS_SESSION_BUS_ADDRESS", ""}};
        options.deadline = std::chrono::seconds(120);
        return testing::run_process({testing::quietpad_exe().string(), "--qtpd-doctor"}, options);
    }

    /// The report's line about `subject` ("" when there is none).
    static std::string line(const ProcessResult& run, std::string_view subject) {
        std::istringstream in(run.out);
        std::string text;
        while (std::getline(in, text))
            if (text.substr(6).starts_with(std::string(subject) + ":"))
                return text;
        return "";
    }

    void configure(const std::string& endpoint, const std::string& model,
                   const std::vector<fs::path>& folders) const {
        Json settings = {{"watchedFolders", Json::array()}};
        for (auto const& folder : folders)
            settings["watchedFolders"].push_back(folder.string());
        settings["ai"] = {
            {"endpoint", endpoint}, {"model", model}, {"visionEndpoint", ""}, {"visionModel", ""}};
        write_config_text(settings.dump(2));
    }

    fs::path repo(const std::string& name) const {
        auto const dir = home() / "code" / name;
        fs::create_directories(dir);
        auto const run = testing::run_process({"git", "init", "-q", dir.string()});
        EXPECT_EQ(run.exit_code, 0) << run.err;
        return dir;
    }

    int m_finder_port = testing::closed_port();
    std::string m_login_shell = "/bin/bash";
};

TEST_F(Doctor, AnEmptyHomeWarnsWithWhatToDoAndExitsZero) {
    auto const run = doctor();
    EXPECT_EQ(run.exit_code, 0) << run.out << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_TRUE(line(run, "model server").starts_with("warn  model server: none set")) << run.out;
    EXPECT_NE(line(run, "model server").find(" \u2014 start one"), std::string::npos);
    EXPECT_TRUE(line(run, "servers found").starts_with("ok    servers found: no model server"))
        << run.out;
    EXPECT_TRUE(line(run, "watched folders").starts_with("warn  watched folders: none \u2014 "))
        << run.out;
    EXPECT_TRUE(line(run, "bash hook").starts_with("warn  bash hook: not in ")) << run.out;
    EXPECT_TRUE(line(run, "browsers").starts_with("warn  browsers: none of Firefox, Chrome"))
        << run.out;
    EXPECT_TRUE(line(run, "data root")
                    .starts_with("ok    data root: " + default_root().string() + ", writable, "))
        << run.out;
    EXPECT_TRUE(line(run, "display").starts_with("warn  display: ")) << run.out;
    EXPECT_TRUE(line(run, "session bus").starts_with("warn  session bus: ")) << run.out;
    // Every line is one check with its level first.
    std::istringstream in(run.out);
    std::string text;
    while (std::getline(in, text))
        EXPECT_TRUE(text.starts_with("ok    ") || text.starts_with("warn  ") ||
                    text.starts_with("fail  "))
            << text;
}

TEST_F(Doctor, SaysWhichCodingAgentsItFindsAndReadsAndNamesLogsItCannotPlace) {
    EXPECT_EQ(line(doctor(), "coding agents"),
              "ok    coding agents: none found; no prompts are logged");
    fs::create_directories(home() / ".claude");
    fs::create_directories(home() / ".codex");
    write_config_text(R"({"agentCaptureSource": []})");
    EXPECT_TRUE(line(doctor(), "coding agents")
                    .starts_with("warn  coding agents: found Claude Code, Codex; none is read"));
    write_config_text(R"({"agentCaptureSource": ["codex"]})");
    // A session of a later Codex: user records, not one prompt this version can read.
    write(app_data() / "agent-reads" / "0123456789abcdef.json",
          R"({"agents": {"codex": {"scannedAt": 1, "logs": {
                "/a/rollout-1.jsonl": {"users": 4, "version": "0.181.0"},
                "/a/rollout-2.jsonl": {"users": 4, "prompts": 2, "version": "0.177.4"}}}}})");
    auto const run = doctor();
    EXPECT_EQ(line(run, "coding agents"),
              "ok    coding agents: found Claude Code, Codex; reads Codex (not Claude Code)")
        << run.out;
    EXPECT_TRUE(line(run, "agent logs")
                    .starts_with("warn  agent logs: Codex 0.181.0 writes sessions this version "
                                 "does not read \u2014 "))
        << run.out;
}

TEST_F(Doctor, AWorkingSetupIsAllOk) {
    testing::FakeKindServer const model(testing::ServerKind::Ollama, {"qwen2.5:7b"},
                                        R"({"tag":"note","title":"t","summary":"s"})");
    m_finder_port = model.port();
    auto const api = repo("api");
    write(api / ".git" / "hooks" / "post-commit", "#!/bin/sh\n# qtpd-managed-hook\ntrue\n");
    fs::permissions(api / ".git" / "hooks" / "post-commit", fs::perms::owner_all);
    write(home() / ".bashrc",
          "# mine\n\n# qtpd-managed-shell-hook\ntrue\n# qtpd-managed-shell-hook\n");
    configure(model.base_url(), "", {api});

    auto const run = doctor();
    EXPECT_EQ(run.exit_code, 0) << run.out;
    auto const server = line(run, "model server");
    EXPECT_TRUE(server.starts_with("ok    model server: " + model.base_url() +
                                   ", model qwen2.5:7b (the server's first), "))
        << run.out;
    EXPECT_TRUE(server.ends_with(" s: drafts entries")) << server;
    EXPECT_EQ(line(run, "server found"),
              "ok    server found: Ollama at " + model.base_url() + " (qwen2.5:7b)");
    EXPECT_EQ(line(run, "folder " + api.string()),
              "ok    folder " + api.string() + ": git repository with Quietpad's post-commit hook");
}

// One line per browser that has run: ok only with a host that starts, else what to do.
TEST_F(Doctor, EachBrowserFoundGetsALine) {
    write(home() / ".mozilla/firefox/profiles.ini", "[General]\n");
    write(config_dir() / "BraveSoftware/Brave-Browser/Local State", "{}");
    write(config_dir() / "vivaldi/Local State", "{}");
    fs::create_directories(home() / "snap/chromium/common");
    auto const brave =
        config_dir() / "BraveSoftware/Brave-Browser/NativeMessagingHosts/com.quietpad.native.json";
    write(brave, Json{{"path", testing::quietpad_exe().string()},
                      {"allowed_origins", {"chrome-extension://bbofhegacigdpmpdpplkegbicfglibph/"}}}
                     .dump());
    // A manifest of Chrome's form where Firefox reads its own serves no Firefox.
    auto const firefox = home() / ".mozilla/native-messaging-hosts/com.quietpad.native.json";
    write(firefox, read(brave));
    auto const vivaldi = config_dir() / "vivaldi/NativeMessagingHosts/com.quietpad.native.json";
    write(vivaldi, Json{{"path", (home() / "gone/quietpad").string()}}.dump());

    auto const run = doctor();
    EXPECT_EQ(run.exit_code, 1) << run.out;
    EXPECT_EQ(line(run, "browser Firefox"),
              "fail  browser Firefox: " + firefox.string() +
                  " does not allow the add-on quietpad@quietpad.app \u2014 reinstall it in "
                  "Settings \u2192 Browser extension");
    EXPECT_EQ(line(run, "browser Brave"), "ok    browser Brave: host " + brave.string());
    EXPECT_TRUE(line(run, "browser Vivaldi")
                    .starts_with("fail  browser Vivaldi: " + vivaldi.string() +
                                 " names no program that runs"))
        << run.out;
    EXPECT_TRUE(line(run, "browser Chromium (Snap)").starts_with("warn  browser Chromium (Snap): "))
        << run.out;
    // Without a manifest, what to do.
    fs::remove(firefox);
    EXPECT_EQ(line(doctor(), "browser Firefox"),
              "warn  browser Firefox: no host in " + firefox.parent_path().string() +
                  "; its errors are not logged \u2014 install the host in Settings \u2192 Browser "
                  "extension");
    // Browsers that never ran here get no line, and there is no summary line either.
    EXPECT_EQ(line(run, "browser Google Chrome"), "");
    EXPECT_EQ(line(run, "browser Microsoft Edge"), "");
    EXPECT_EQ(line(run, "browsers"), "");
}

// The login shell's hook is checked by name; the other shells installed are listed.
TEST_F(Doctor, TheLoginShellsHookIsNamed) {
    auto const run = doctor();
    EXPECT_EQ(line(run, "bash hook"),
              "warn  bash hook: not in ~/.bashrc; failing commands in bash are not logged \u2014 "
              "switch it on in Settings \u2192 Triggers")
        << run.out;
    EXPECT_EQ(line(run, "zsh hook"),
              "ok    zsh hook: off; failing commands in zsh are not logged (not your login shell)")
        << run.out;

    write(home() / ".bashrc",
          "# mine\n\n# qtpd-managed-shell-hook\ntrue\n# qtpd-managed-shell-hook\n");
    write(home() / ".config" / "fish" / "conf.d" / "quietpad.fish",
          "# qtpd-managed-shell-hook\n# qtpd-managed-shell-hook\n");
    auto const hooked = doctor();
    EXPECT_EQ(line(hooked, "bash hook"), "ok    bash hook: in ~/.bashrc") << hooked.out;
    EXPECT_EQ(line(hooked, "fish hook"), "ok    fish hook: in ~/.config/fish/conf.d/quietpad.fish")
        << hooked.out;

    m_login_shell = "/bin/sh";
    auto const other = doctor();
    EXPECT_EQ(
        line(other, "shell hook"),
        "warn  shell hook: your login shell sh is not bash, zsh or fish; its failing commands "
        "are not logged \u2014 use one of those to have them logged")
        << other.out;
    EXPECT_EQ(line(other, "bash hook"), "ok    bash hook: in ~/.bashrc") << other.out;
}

// Failures make the status 1; a hook of the user's own is named and only warned about.
TEST_F(Doctor, FailuresNameTheFixAndExitOne) {
    auto const own = repo("own");
    write(own / ".git" / "hooks" / "post-commit", "#!/bin/sh\nmake lint\n");
    auto const gone = home() / "code" / "gone";
    configure("http://127.0.0.1:" + std::to_string(testing::closed_port()), "m", {own, gone});

    auto const run = doctor();
    EXPECT_EQ(run.exit_code, 1) << run.out;
    EXPECT_TRUE(line(run, "model server").starts_with("fail  model server: ")) << run.out;
    EXPECT_NE(line(run, "model server").find("unreachable"), std::string::npos) << run.out;
    auto const hook = (own / ".git" / "hooks" / "post-commit").string();
    EXPECT_TRUE(line(run, "folder " + own.string())
                    .starts_with("warn  folder " + own.string() + ": your own post-commit hook " +
                                 hook + " is kept"))
        << run.out;
    EXPECT_TRUE(line(run, "folder " + gone.string())
                    .starts_with("fail  folder " + gone.string() + ": missing \u2014 "))
        << run.out;
}

// The window's names (ui/src/names.json) of one group, by their keys.
std::map<std::string, std::string> window_names(const char* group) {
    std::ifstream in(QTPD_NAMES_JSON);
    auto const names = Json::parse(in);
    std::map<std::string, std::string> out;
    for (auto const& [key, text] : names.at(group).items())
        out[key] = text.get<std::string>();
    return out;
}

// Each "Settings → …" of the advice names a section of the settings view by the name the window
// shows, and a control after it by its label there; the advice on a missing hook names the
// capture as the window does.
TEST_F(Doctor, EveryPointerToTheSettingsNamesWhatTheWindowShows) {
    auto const sections = window_names("sections");
    auto const controls = window_names("controls");
    auto const captures = window_names("captures");
    auto const no_hook = repo("nohook");
    auto const gone = home() / "code" / "gone";
    write_config_text(
        Json{{"watchedFolders", {no_hook.string(), gone.string()}}, {"gitHookEnabled", true}}.dump(
            2));
    std::string report = doctor().out;
    // No folder watched, a model that does not answer, and a data root that cannot be made.
    configure("http://127.0.0.1:" + std::to_string(testing::closed_port()), "m", {});
    fs::remove_all(desktop());
    write(desktop(), "a file where the Desktop folder should be\n");
    report += doctor().out;

    auto const starting = [](const std::map<std::string, std::string>& names,
                             std::string_view text) {
        for (auto const& [key, name] : names)
            if (text.starts_with(name))
                return name;
        return std::string();
    };
    std::set<std::string> pointed;
    constexpr std::string_view kPointer = "Settings \u2192 ";
    for (auto at = report.find(kPointer); at != std::string::npos;
         at = report.find(kPointer, at + 1)) {
        std::string_view rest = std::string_view(report).substr(at + kPointer.size());
        auto const section = starting(sections, rest);
        ASSERT_FALSE(section.empty()) << "no such section: " << rest.substr(0, rest.find('\n'));
        pointed.insert(section);
        rest.remove_prefix(section.size());
        constexpr std::string_view kDeeper = " \u2192 ";
        if (rest.starts_with(kDeeper)) {
            rest.remove_prefix(kDeeper.size());
            EXPECT_FALSE(starting(controls, rest).empty())
                << "no such control: " << rest.substr(0, rest.find('\n'));
        }
    }
    EXPECT_EQ(pointed, (std::set<std::string>{sections.at("ai"), sections.at("extension"),
                                              sections.at("dataFolder"), sections.at("triggers"),
                                              sections.at("projects")}))
        << report;
    auto const hook_line = report.substr(report.find("folder " + no_hook.string() + ":"));
    EXPECT_NE(hook_line.find("switch " + captures.at("commits") +
                             " off and on in Settings \u2192 " + sections.at("triggers")),
              std::string::npos)
        << report;
}

} // namespace
} // namespace quietpad
