#pragma once

// Shared by the capture tests: a temporary HOME, real git repositories inside it, a fake model
// server, and helpers that read back what a capture wrote under the data root.

#include "platform/json.h"
#include "storage/entry_file.h"
#include "support/fake_model_server.h"
#include "support/process.h"
#include "support/temp_home.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>

namespace quietpad::testing {

using namespace std::chrono_literals;

/// Polls `done` every few milliseconds until it holds or the deadline passes; answers whether it
/// held.
inline bool wait_until(const std::function<bool()>& done,
                       std::chrono::milliseconds deadline = 20s) {
    auto const until = std::chrono::steady_clock::now() + deadline;
    while (!done()) {
        if (std::chrono::steady_clock::now() > until)
            return false;
        std::this_thread::sleep_for(10ms);
    }
    return true;
}

class CaptureTest : public TempHome {
protected:
    void SetUp() override {
        TempHome::SetUp();
        // git must read neither the machine's nor the real user's settings.
        ::setenv("GIT_CONFIG_NOSYSTEM", "1", 1);
    }

    /// The environment a child needs to write into this test's home.
    std::map<std::string, std::string> home_env() const {
        return {{"HOME", home().string()},
                {"XDG_CONFIG_HOME", config_dir().string()},
                {"XDG_DATA_HOME", (home() / ".local/share").string()},
                {"XDG_DESKTOP_DIR", desktop().string()},
                {"GIT_CONFIG_NOSYSTEM", "1"}};
    }

    /// Runs git in `dir`; the test fails when it does not exit with status 0.
    std::string git(const fs::path& dir, std::vector<std::string> args) const {
        args.insert(args.begin(), {"git", "-C", dir.string()});
        ProcessOptions options;
        options.env = home_env();
        auto result = run_process(args, options);
        EXPECT_EQ(result.exit_code, 0) << result.err;
        return result.out;
    }

    /// A new repository `name` under the home with a committer and one commit of "README".
    fs::path make_repo(const std::string& name) const {
        auto const repo = home() / "code" / name;
        fs::create_directories(repo);
        git(repo, {"init", "-q", "-b", "main"});
        git(repo, {"config", "user.name", "Test Developer"});
        git(repo, {"config", "user.email", "dev@example.com"});
        write(repo / "README", "hello\n");
        git(repo, {"add", "README"});
        git(repo, {"commit", "-q", "-m", "initial"});
        return repo;
    }

    /// Settings with the model server of this test (or none when `endpoint` is empty) and the
    /// watched folders.
    void configure(const std::string& endpoint, const std::vector<fs::path>& watched = {}) const {
        Json folders = Json::array();
        for (auto const& folder : watched)
            folders.push_back(folder.string());
        Json settings = {{"watchedFolders", folders}};
        if (!endpoint.empty())
            settings["ai"] = {{"endpoint", endpoint},
                              {"model", "test-model"},
                              {"visionEndpoint", ""},
                              {"visionModel", ""}};
        write_config_text(settings.dump(2));
    }

    /// Every entry file written for the project, in path order.
    std::vector<fs::path> entries(const std::string& project) const {
        std::vector<fs::path> found;
        std::error_code ec;
        auto const dir = default_root() / project;
        if (!fs::is_directory(dir, ec))
            return found;
        for (auto const& item : fs::recursive_directory_iterator(dir, ec)) {
            auto const name = item.path().filename().string();
            if (name.starts_with("entry-") && name.ends_with(".md"))
                found.push_back(item.path());
        }
        std::sort(found.begin(), found.end());
        return found;
    }

    /// The entry file read back.
    static storage::SessionEntry entry_at(const fs::path& path) {
        return storage::parse_entry(read(path), path);
    }

    /// The user message of the drafting request the fake server received as request `index`.
    std::string user_message(std::size_t index) const {
        auto const requests = server.requests();
        if (index >= requests.size())
            return "(no request " + std::to_string(index) + ")";
        auto const body = parse_json(requests[index].body);
        if (!body)
            return "(undecodable body)";
        return (*body)["messages"][1]["content"].get<std::string>();
    }

    /// A model reply drafting the entry {"tag","title","summary"}.
    static FakeReply draft_reply(const std::string& tag, const std::string& title,
                                 const std::string& summary) {
        return FakeReply::content(
            Json{{"tag", tag}, {"title", title}, {"summary", summary}}.dump());
    }

    FakeModelServer server;
};

} // namespace quietpad::testing

namespace quietpad {
namespace fs = std::filesystem;
} // namespace quietpad
