// "--qtpd-redact --dry-run" over a generated log holding a made-up secret of every kind, each
// between two ordinary lines: the run lists each secret's line with its kind and no ordinary line.
#include "support/process.h"
#include "support/secret_corpus.h"
#include "support/temp_home.h"

#include <chrono>
#include <cstdio>
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <sstream>

namespace quietpad {
namespace {

using namespace std::chrono_literals;

class RedactLog : public testing::TempHome {};

TEST_F(RedactLog, TheDryRunListsEverySecretOfTheLogWithItsKind) {
    auto const secrets = testing::one_of_each_kind();
    auto const ordinary = testing::make_corpus(0, 2 * secrets.size(), 5).ordinary;
    // file (relative to the data root) -> line -> kinds listed there
    std::map<std::string, std::map<std::size_t, std::set<std::string>>> expected;
    for (std::size_t i = 0; i < secrets.size(); ++i) {
        char id[32];
        std::snprintf(id, sizeof id, "entry-%03zu-bug", i + 1);
        auto const day = "2026-12-" + std::to_string(1 + i % 28);
        auto const file = "demo/" + day + "/session-01/" + id + ".md";
        // Seven lines of header and a blank one: the body starts on line 8, the secret on 9.
        write(default_root() / file, "---\nid: " + std::string(id) + "\ntimestamp: " + day +
                                         "T10:00:00+00:00\ntag: bug\ntitle: Deploy broke\n---\n\n" +
                                         ordinary[2 * i] + "\n" + secrets[i].line + "\n" +
                                         ordinary[2 * i + 1] + "\n");
        expected[file][9].insert(secrets[i].kind);
    }

    testing::ProcessOptions options;
    options.env = {{"HOME", home().string()},
                   {"XDG_CONFIG_HOME", config_dir().string()},
                   {"XDG_DESKTOP_DIR", desktop().string()}};
    options.deadline = 120s;
    auto const dry = testing::run_process(
        {testing::quietpad_exe().string(), "--qtpd-redact", "--dry-run"}, options);
    ASSERT_EQ(dry.exit_code, 0) << dry.err;

    std::map<std::string, std::map<std::size_t, std::set<std::string>>> listed;
    std::istringstream lines(dry.out);
    std::string line, summary;
    while (std::getline(lines, line)) {
        auto const colon = line.find(':');
        auto const second = line.find(": ", colon + 1);
        if (colon == std::string::npos || second == std::string::npos) {
            summary = line;
            continue;
        }
        listed[line.substr(0, colon)][std::stoul(line.substr(colon + 1, second - colon - 1))]
            .insert(line.substr(second + 2));
    }
    for (std::size_t i = 0; i < secrets.size(); ++i) {
        char id[32];
        std::snprintf(id, sizeof id, "entry-%03zu-bug", i + 1);
        auto const file =
            "demo/2026-12-" + std::to_string(1 + i % 28) + "/session-01/" + id + ".md";
        SCOPED_TRACE(file + ": " + secrets[i].line);
        EXPECT_EQ(listed[file], expected[file]);
    }
    EXPECT_NE(summary.find(" secrets in " + std::to_string(secrets.size()) +
                           " files; nothing changed (dry run)"),
              std::string::npos)
        << summary;
}

} // namespace
} // namespace quietpad
