/*
 * Tests how the model settings are loaded and saved, and how a session's entries are compiled into
 * a digest with or without a model. The settings live as an "ai" object in config.json beside
 * other members, so the saving tests check both that object and its neighbours. Several threads or
 * processes then write the same file at once, to show that no update is lost. The compile tests
 * call ai_compile directly, first with no model set up and then against a fake model server whose
 * address is saved through set_ai_config.
 */
#include "ai/postmortem.h"
#include "commands/ai_commands.h"
#include "storage/config.h"
#include "support/fake_model_server.h"
#include "support/process.h"
#include "support/temp_home.h"

#include <nlohmann/json.hpp>
#include <thread>

namespace quietpad {
namespace {

using ai::AiConfig;
using namespace std::chrono_literals;

class AiCommandsTest : public testing::TempHome {
protected:
    // Parses the file itself instead of asking the loader, so members that the loader does not
    // return can be checked too. Parsing throws on broken JSON, which would expose a half-written
    // file.
    nlohmann::json settings() const {
        return nlohmann::json::parse(read(app_data() / "config.json"));
    }
};

// With no settings file the result is four empty values, and the JSON form still lists all four
// members. Missing vision members are filled in as empty.
TEST_F(AiCommandsTest, GetFollowsTheReadingRules) {
    EXPECT_EQ(ai::load_ai_config(), AiConfig{});
    EXPECT_EQ(ai::to_json(ai::load_ai_config()).dump(),
              R"({"endpoint":"","model":"","visionEndpoint":"","visionModel":""})");
    write_config_text(R"({"ai":{"endpoint":"http://127.0.0.1:8080","model":"qwen"}})");
    EXPECT_EQ(ai::load_ai_config(), (AiConfig{"http://127.0.0.1:8080", "qwen", "", ""}));
    // Here "model" is missing, and the whole object counts as unset: the endpoint and "v" are
    // dropped as well, not kept as a partial setting.
    write_config_text(R"({"ai":{"endpoint":"http://127.0.0.1:8080","visionModel":"v"}})");
    EXPECT_EQ(ai::load_ai_config(), AiConfig{});
}

TEST_F(AiCommandsTest, SetStoresExactlyTheFourValuesAsReceived) {
    // Outer spaces, a trailing slash and an address without a scheme would all show up if saving
    // or loading tidied the values.
    AiConfig const config{"  http://127.0.0.1:8080/  ", " qwen ", "localhost:8081", ""};
    ASSERT_TRUE(commands::set_ai_config(config));
    EXPECT_EQ(ai::load_ai_config(), config);
    EXPECT_EQ(settings()["ai"], (nlohmann::json{{"endpoint", "  http://127.0.0.1:8080/  "},
                                                {"model", " qwen "},
                                                {"visionEndpoint", "localhost:8081"},
                                                {"visionModel", ""}}));
}

TEST_F(AiCommandsTest, SetReplacesTheOldObjectAndKeepsEveryOtherMember) {
    write_config_text(R"({"ai":{"endpoint":"old","model":"old","apiKey":"secret"},)"
                      R"("runInBackground":false,"outputFolder":"/tmp/out","custom":[1,2]})");
    ASSERT_TRUE(commands::set_ai_config(AiConfig{"e", "m", "ve", "vm"}));
    auto const stored = settings();
    // The comparison covers the whole object, so the old "apiKey" must be gone: the object is
    // replaced, not merged.
    EXPECT_EQ(
        stored["ai"],
        (nlohmann::json{
            {"endpoint", "e"}, {"model", "m"}, {"visionEndpoint", "ve"}, {"visionModel", "vm"}}));
    EXPECT_EQ(stored["runInBackground"], false);
    EXPECT_EQ(stored["outputFolder"], "/tmp/out");
    EXPECT_EQ(stored["custom"], nlohmann::json::array({1, 2}));
    // Written pretty with two-space indentation.
    EXPECT_NE(read(app_data() / "config.json").find("\n  \"ai\": {\n    \"endpoint\": \"e\""),
              std::string::npos);
}

// A failed save comes back as a non-empty error on a single line.
TEST_F(AiCommandsTest, SetReportsAFailedWrite) {
    // The settings folder's place is taken by a file, so nothing can be written.
    write(config_dir() / "QTPD", "not a folder");
    auto const result = commands::set_ai_config(AiConfig{"e", "m", "", ""});
    ASSERT_FALSE(result);
    EXPECT_FALSE(result.error().empty());
    EXPECT_EQ(result.error().find('\n'), std::string::npos);
}

TEST_F(AiCommandsTest, ConcurrentWritersInThreadsLoseNothing) {
    std::vector<std::thread> writers;
    // Even threads replace the "ai" object and odd ones add keys of their own, which gives 4 x 10
    // = 40 distinct keys. If two writers started from the same old file, the later one would wipe
    // out the other's key.
    for (int i = 0; i < 8; ++i) {
        // The index is captured by value because the loop changes it while the threads run.
        writers.emplace_back([i] {
            for (int k = 0; k < 10; ++k) {
                if (i % 2 == 0) {
                    ASSERT_TRUE(commands::set_ai_config(
                        AiConfig{"http://127.0.0.1:" + std::to_string(8000 + i), "m", "", ""}));
                } else {
                    ASSERT_TRUE(storage::write_config_string(
                        "key" + std::to_string(i) + "-" + std::to_string(k), "v"));
                }
            }
        });
    }
    for (auto& w : writers)
        w.join();
    auto const stored = settings();
    for (int i = 1; i < 8; i += 2)
        for (int k = 0; k < 10; ++k)
            EXPECT_TRUE(stored.contains("key" + std::to_string(i) + "-" + std::to_string(k)));
    // Any of the ports 8000, 8002, 8004 and 8006 may have been written last, so only their common
    // beginning is checked.
    EXPECT_TRUE(ai::load_ai_config().endpoint.starts_with("http://127.0.0.1:80"));
}

TEST_F(AiCommandsTest, WritersInOtherProcessesLoseNothing) {
    std::vector<testing::Child> children;
    for (int i = 0; i < 6; ++i) {
        // Each child process adds one key while this process saves the "ai" object, so a lock held
        // only inside one process would not be enough.
        children.emplace_back(std::vector<std::string>{testing::store_writer_exe().string(),
                                                       "config", "other" + std::to_string(i), "x"});
        ASSERT_TRUE(commands::set_ai_config(AiConfig{"e" + std::to_string(i), "m", "", ""}));
    }
    // The children are waited for before the file is read, otherwise a key could still be on its
    // way.
    for (auto& child : children)
        EXPECT_EQ(child.wait().exit_code, 0);
    auto const stored = settings();
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(stored["other" + std::to_string(i)], "x");
    // Only this process writes "ai", one save after another, so the last value is certain to be
    // "e5".
    EXPECT_EQ(ai::load_ai_config(), (AiConfig{"e5", "m", "", ""}));
}

TEST_F(AiCommandsTest, CompileGivesThePlainDigestWithoutAModel) {
    // Tags belong to entries by position: "a" is the note and "b" the bugfix. Each entry's "## "
    // title becomes "### " so that it sits below its tag's heading, and the titles are listed once
    // more under Notes.
    EXPECT_EQ(commands::ai_compile({"## a\n\nx", "## b\n\ny"}, {"note", "bugfix"}),
              "# Session digest\n\n2 entries.\n\n## Notes\n\n- a\n- b\n\n## Tag: "
              "note\n\n### a\n\nx\n\n## Tag: bugfix\n\n### b\n\ny");
}

TEST_F(AiCommandsTest, ThePlainDigestIsHeadedByTheRangeItCovers) {
    struct Case {
        std::string_view range;
        std::string heading;
    };
    for (auto const& c : std::vector<Case>{{"session", "# Session digest\n\n"},
                                           {"day", "# Day digest\n\n"},
                                           {"week", "# Week digest\n\n"}}) {
        // The heading is made separately and handed to ai_compile as its last argument; only the
        // start of the digest is compared, up to the heading's length.
        auto const heading = ai::digest_heading(c.range);
        ASSERT_TRUE(heading) << heading.error();
        EXPECT_EQ(
            commands::ai_compile({"## a\n\nx"}, {"note"}, {}, *heading).substr(0, c.heading.size()),
            c.heading);
    }
    auto const wrong = ai::digest_heading("month");
    ASSERT_FALSE(wrong);
    EXPECT_EQ(wrong.error(), R"(A compile range is "session", "day" or "week", not "month")");
}

// The server's address reaches ai_compile only through the saved settings, so the one counted
// request proves that they are read at the time of the call. The model's answer is returned
// unchanged.
TEST_F(AiCommandsTest, CompileUsesTheSettingsJustSaved) {
    testing::FakeModelServer server;
    server.set_reply(testing::FakeReply::content("# Session postmortem\n\nDone."));
    ASSERT_TRUE(commands::set_ai_config(AiConfig{server.base_url(), "m", "", ""}));
    ai::CallOptions options;
    options.timeout = 10s;
    EXPECT_EQ(commands::ai_compile({"## a"}, {}, options), "# Session postmortem\n\nDone.");
    ASSERT_EQ(server.request_count(), 1u);

    // A failed call does not lose the digest: the plain one is returned with the reason in a line
    // under the heading. As no tags are given, the entries stand under one "Entries" heading
    // instead of one per tag.
    server.set_reply(testing::FakeReply::raw(500, ""));
    EXPECT_EQ(commands::ai_compile({"## a", "## b"}, {}, options),
              "# Session digest\n\nCompiled without the model: local model server returned 500 "
              "Internal Server Error\n\n2 entries.\n\n## Notes\n\n- a\n- b\n\n## "
              "Entries\n\n### a\n\n### b");
}

} // namespace
} // namespace quietpad
