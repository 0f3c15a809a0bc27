// Secrets through every capture source to every outlet: the entry files and boards on disk, the
// requests the model server receives, and the replies coding agents read. Each source gets every
// kind of made-up secret; the model is a fake that repeats them all in its draft, as a model that
// copies its input would.

#include "capture/native_host_fixture.h"
#include "capture/pipeline.h"
#include "mcp/mcp_fixture.h"
#include "support/secret_corpus.h"
#include "tasks/task_store.h"

#include <gtest/gtest.h>

namespace quietpad {
namespace {

using testing::SecretLine;

class RedactionTest : public testing::McpTest {
protected:
    void SetUp() override {
        McpTest::SetUp();
        secrets = testing::one_of_each_kind();
        for (auto const& s : secrets)
            every_line += s.line + "\n";
        // The model hands every secret back, in the title and the summary.
        server.set_reply(draft_reply("bug", "About " + secrets.front().secret, every_line));
        configure(server.base_url(), {demo, other});
    }

    /// The test fails for each made-up secret that stands in the text.
    void expect_clean(const std::string& where, const std::string& text) const {
        for (auto const& s : secrets)
            EXPECT_EQ(text.find(s.secret), std::string::npos)
                << s.kind << " reached " << where << ":\n"
                << text.substr(0, 2000);
    }

    /// Every string a request body holds, joined: JSON escapes (a private key's line breaks)
    /// would otherwise hide a secret from the search.
    static std::string strings_of(const Json& value) {
        if (value.is_string())
            return value.get<std::string>() + "\n";
        std::string out;
        if (value.is_structured())
            for (auto const& item : value)
                out += strings_of(item);
        return out;
    }

    std::vector<SecretLine> secrets;
    std::string every_line;
};

TEST_F(RedactionTest, NoSecretReachesTheDiskTheModelOrAnAgent) {
    auto const exe = testing::quietpad_exe().string();
    testing::ProcessOptions in_demo;
    in_demo.cwd = demo;
    in_demo.env = home_env();

    // A commit adding a .env, a config holding every secret, and a message naming them.
    write(demo / ".env", every_line);
    write(demo / "config.yml", every_line);
    git(demo, {"add", "."});
    git(demo, {"commit", "-q", "-m", "Wire the keys\n\n" + every_line});
    auto const commit = testing::run_process({exe, "--qtpd-git-commit", demo.string()}, in_demo);
    ASSERT_EQ(commit.exit_code, 0) << commit.err;
    ASSERT_TRUE(testing::wait_until([&] { return entries("demo").size() == 1; }));

    // A failing command holding every secret, with uncommitted changes that hold them too.
    write(demo / "config.yml", every_line + "extra: 1\n");
    auto shell = in_demo;
    shell.input = every_line;
    auto const failed = testing::run_process({exe, "--qtpd-shell-error-stdin", "1"}, shell);
    ASSERT_EQ(failed.exit_code, 0) << failed.err;

    // A browser error whose text and page address hold them.
    auto browser = in_demo;
    Json const message = {
        {"note", "Uncaught Error: " + every_line +
                     "Page: http://127.0.0.1:3000/callback?token=" + secrets.front().secret}};
    browser.input = testing::frame(message.dump());
    auto const host = testing::run_process({exe, "--qtpd-native-host"}, browser);
    ASSERT_EQ(host.exit_code, 0) << host.err;
    EXPECT_NE(host.out.find("\"ok\":true"), std::string::npos) << host.out;

    // A prompt given to a coding agent, on the agent capture's path (logged as typed).
    auto settings = storage::Settings::read();
    capture::CaptureSpec prompt;
    prompt.locate = [&]() -> Result<fs::path> { return demo; };
    prompt.note = [&](const fs::path&) -> Result<std::string> { return every_line; };
    prompt.diff = capture::DiffSource::None;
    prompt.drafting = capture::Drafting::Verbatim;
    ASSERT_TRUE(capture::run_capture(settings, std::move(prompt)));

    // An entry written by hand before secrets were replaced: agents still must not read them.
    auto const day = fs::directory_iterator(default_root() / "demo")->path();
    write(
        day / "session-99" / "entry-001-note.md",
        "---\nid: entry-001-note\ntimestamp: 2026-01-01T00:00:00Z\ntag: note\ntitle: old\n---\n\n" +
            every_line);

    // A coding agent's note and cards.
    auto mcp = start();
    ok_text(*mcp, "add_note", {{"note", every_line}});
    std::string const created = ok_text(
        *mcp, "create_task", {{"title", secrets.front().line}, {"description", every_line}});
    auto const cards = tasks::list_tasks("demo");
    ASSERT_TRUE(cards && !cards->empty());
    ok_text(*mcp, "update_task", {{"id", cards->front().id}, {"description", every_line}});

    // What agents read back.
    expect_clean("create_task's reply", created);
    expect_clean("read_log", ok_text(*mcp, "read_log", Json::object()));
    expect_clean("read_log of the old session",
                 ok_text(*mcp, "read_log", {{"session", "session-99"}}));
    expect_clean("search_log",
                 ok_text(*mcp, "search_log", {{"query", "redacted"}, {"limit", 100}}));
    expect_clean("search_log", ok_text(*mcp, "search_log", {{"query", "old"}}));
    expect_clean("list_tasks", ok_text(*mcp, "list_tasks", Json::object()));
    mcp->finish();

    // What the disk holds, but for the hand-written entry.
    std::size_t files = 0;
    for (auto const& item : fs::recursive_directory_iterator(default_root())) {
        if (!item.is_regular_file() || item.path().parent_path().filename() == "session-99")
            continue;
        ++files;
        expect_clean(item.path().string(), read(item.path()));
    }
    EXPECT_GE(files, 6u); // five captures, the note and the board
    // What the model was sent.
    auto const requests = server.requests();
    EXPECT_GE(requests.size(), 4u);
    bool env_left_out = false;
    for (auto const& request : requests) {
        auto const body = parse_json(request.body);
        ASSERT_TRUE(body) << request.body;
        auto const sent = strings_of(*body);
        expect_clean("the model server", sent);
        env_left_out =
            env_left_out ||
            sent.find("(changes to .env left out: the file may hold secrets)") != std::string::npos;
    }
    EXPECT_TRUE(env_left_out);
}

TEST_F(RedactionTest, OrdinaryTextPassesUnchanged) {
    auto const corpus = testing::make_corpus(0, 400);
    std::string ordinary;
    for (auto const& line : corpus.ordinary)
        ordinary += line + "\n";
    server.set_reply(draft_reply("note", "Plain", "Nothing secret."));
    // Sent to the model through an agent's note, and logged as typed on the prompt path.
    auto mcp = start();
    ok_text(*mcp, "add_note", {{"note", ordinary}});
    mcp->finish();
    ASSERT_EQ(server.requests().size(), 1u);
    EXPECT_NE(strings_of(*parse_json(server.requests()[0].body)).find(ordinary), std::string::npos);

    auto settings = storage::Settings::read();

    capture::CaptureSpec prompt;
    prompt.locate = [&]() -> Result<fs::path> { return demo; };
    prompt.note = [&](const fs::path&) -> Result<std::string> { return ordinary; };
    prompt.diff = capture::DiffSource::None;
    prompt.drafting = capture::Drafting::Verbatim;
    auto const written = capture::run_capture(settings, std::move(prompt));
    ASSERT_TRUE(written) << written.error();
    EXPECT_NE(read(written->markdown_path).find(ordinary), std::string::npos);
}

} // namespace
} // namespace quietpad
