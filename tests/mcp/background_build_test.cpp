#include "log/index.h"
#include "log/sqlite.h"
#include "mcp_fixture.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <string>

namespace quietpad::testing {

namespace {

std::string date_of(int day) {
    char date[32];
    std::snprintf(date, sizeof date, "2025-%02d-%02d", 1 + day / 28, 1 + day % 28);
    return date;
}

} // namespace

class McpBackgroundBuildTest : public McpTest {
protected:
    /// `days` days of project "demo" written as plain files, one entry a day, and no index.
    void write_days(int days) const {
        for (int d = 0; d < days; ++d) {
            std::string const id = "entry-1-note";
            write(default_root() / "demo" / date_of(d) / "session-1" / (id + ".md"),
                  "---\nid: " + id + "\ntimestamp: 2025-01-01T10:00:00+00:00\ntag: note\ntitle: " +
                      "release day-" + std::to_string(d) + "\n---\n\nshipped\n");
        }
        log::remove_index_file(log::index_file_for(default_root()).value());
    }

    /// How many days the index holds; -1 while it has no table of days.
    std::int64_t indexed_days() const {
        auto const file = log::index_file_for(default_root()).value();
        if (!fs::exists(file))
            return -1;
        auto db = log::Database::open(file, 2000);
        if (!db)
            return -1;
        auto rows = db->prepare("SELECT count(*) FROM days");
        if (!rows)
            return -1;
        auto const step = rows->step();
        return step && *step ? rows->integer(0) : -1;
    }
};

// A server left idle after initialize builds the index of the whole log by itself; a search then
// answers as before, newest day first.
TEST_F(McpBackgroundBuildTest, AnIdleServerBuildsTheIndex) {
    write_days(60);
    auto server = start();
    EXPECT_TRUE(wait_until([&] { return indexed_days() == 60; }))
        << "days indexed: " << indexed_days();
    std::string const text = ok_text(*server, "search_log", {{"query", "release day-5"}});
    // day-5 and day-50 to day-59 hold it; the newest comes first.
    EXPECT_NE(text.find("day-59"), std::string::npos) << text;
    EXPECT_LT(text.find("day-59"), text.find("day-50")) << text;
    EXPECT_NE(text.find("release day-5\n"), std::string::npos) << text;
    auto const exit = server->finish();
    EXPECT_EQ(exit.exit_code, 0) << exit.err;
}

// Input that ends before the build is through (here: before it began, a second after the last
// request) ends the server at once, with what it was asked answered; the next server goes on
// with the index.
TEST_F(McpBackgroundBuildTest, AServerEndsWithItsInputAndTheNextGoesOnBuilding) {
    write_days(300);
    auto server = start();
    std::string const text = ok_text(*server, "search_log", {{"query", "release day-299"}});
    EXPECT_NE(text.find("day-299"), std::string::npos) << text;
    auto const exit = server->finish();
    EXPECT_EQ(exit.exit_code, 0) << exit.err;
    EXPECT_EQ(exit.err, "");

    auto again = start();
    std::string const found = ok_text(*again, "search_log", {{"query", "release day-7"}});
    EXPECT_NE(found.find("day-7"), std::string::npos) << found;
    EXPECT_TRUE(wait_until([&] { return indexed_days() == 300; }))
        << "days indexed: " << indexed_days();
    EXPECT_EQ(again->finish().exit_code, 0);
}

} // namespace quietpad::testing
