// Files kept out of what the model sees: by their names while redaction is on, and by the
// repository's .quietpadignore always, for the commit capture and the shell capture's
// uncommitted diff alike.
#include "capture/capture_fixture.h"
#include "capture/git_capture.h"
#include "redact/privacy.h"

namespace quietpad {
namespace {

class SecretFilesCaptureTest : public testing::CaptureTest {
protected:
    /// The diff the model was sent with the last request.
    std::string sent() const { return user_message(server.requests().size() - 1); }
};

struct Case {
    const char* source; // "commit" or "shell"
    bool redaction;
    bool env_left_out;
};

TEST_F(SecretFilesCaptureTest, SecretFilesAndIgnoredFilesAreLeftOut) {
    const Case cases[] = {
        {"commit", true, true},
        {"commit", false, false},
        {"shell", true, true},
        {"shell", false, false},
    };
    auto const repo = make_repo("api");
    write(repo / ".quietpadignore", "# ours\nnotes/\n");
    configure(server.base_url(), {repo});
    server.set_reply(draft_reply("update", "Keys", "Changed keys."));
    int round = 0;
    for (auto const& c : cases) {
        SCOPED_TRACE(std::string(c.source) + (c.redaction ? " with redaction" : " without"));
        redact::Privacy privacy;
        privacy.redaction = c.redaction;
        ASSERT_TRUE(redact::write_privacy(privacy));
        ++round;
        // Made-up values, marked so that each round's can be told apart.
        std::string const env = "SERVICE_URL=http://127.0.0.1/" + std::to_string(round) + "\n";
        std::string const plan = "internal plan " + std::to_string(round) + "\n";
        write(repo / ".env", env);
        write(repo / "notes" / "plan.md", plan);
        write(repo / "src.txt", "code " + std::to_string(round) + "\n");
        if (std::string_view(c.source) == "commit") {
            git(repo, {"add", "-A"});
            git(repo, {"commit", "-q", "-m", "Round " + std::to_string(round)});
            ASSERT_TRUE(capture::capture_from_git_commit(repo));
        } else {
            // Tracked already by the commits before: these are uncommitted changes.
            write(repo / ".env", env + "MORE=1\n");
            write(repo / "notes" / "plan.md", plan + "more\n");
            auto options = testing::ProcessOptions{};
            options.cwd = repo;
            options.env = home_env();
            options.input = "make deploy";
            auto const run = testing::run_process(
                {testing::quietpad_exe().string(), "--qtpd-shell-error-stdin", "2"}, options);
            ASSERT_EQ(run.exit_code, 0) << run.err;
        }
        auto const diff = sent();
        EXPECT_NE(diff.find("code " + std::to_string(round)), std::string::npos) << diff;
        EXPECT_EQ(diff.find("internal plan"), std::string::npos) << diff;
        EXPECT_NE(diff.find("(changes to notes/plan.md left out: .quietpadignore names it)"),
                  std::string::npos)
            << diff;
        EXPECT_EQ(diff.find("SERVICE_URL") == std::string::npos, c.env_left_out) << diff;
        EXPECT_EQ(diff.find("(changes to .env left out: the file may hold secrets)") !=
                      std::string::npos,
                  c.env_left_out)
            << diff;
        if (std::string_view(c.source) == "shell")
            git(repo, {"commit", "-q", "-a", "-m", "Settle " + std::to_string(round)});
    }
}

} // namespace
} // namespace quietpad
