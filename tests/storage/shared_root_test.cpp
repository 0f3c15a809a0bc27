// The log kept in a folder that a sync engine shares between machines: names that cannot
// collide, and the conflict copies the engines make when they did anyway (older logs).
#include "storage/config.h"
#include "storage/conflict_names.h"
#include "storage/entry_file.h"
#include "storage/sessions.h"
#include "storage/settings.h"
#include "support/process.h"
#include "support/temp_home.h"

#include <gmock/gmock.h>
#include <set>

namespace quietpad {
namespace {

namespace fs = std::filesystem;

TEST(ConflictNames, EachEnginesNamingIsRecognisedAndOtherNamesAreNot) {
    struct Case {
        const char* name;
        const char* original; // "" for a name that is no conflict copy
        const char* marker;
    };
    const Case kCases[] = {
        {"entry-007-update.sync-conflict-20260704-101500-ABCDEFG.md", "entry-007-update.md",
         ".sync-conflict-20260704-101500-ABCDEFG"},
        {"tasks.sync-conflict-20260704-101500-ABCDEFG.json", "tasks.json",
         ".sync-conflict-20260704-101500-ABCDEFG"},
        {"entry-007-update (laptop's conflicted copy 2026-07-04).md", "entry-007-update.md",
         " (laptop's conflicted copy 2026-07-04)"},
        {"tasks (laptop's conflicted copy 2026-07-04 (1)).json", "tasks.json",
         " (laptop's conflicted copy 2026-07-04 (1))"},
        {"entry-007-update (conflicted copy 2026-07-04 101500).md", "entry-007-update.md",
         " (conflicted copy 2026-07-04 101500)"},
        {"tasks (conflicted copy 2026-07-04 101500).json", "tasks.json",
         " (conflicted copy 2026-07-04 101500)"},
        {"entry-007-update.md", "", ""},
        {"tasks.json", "", ""},
        {"entry-008-note (draft).md", "", ""},
        {"entry-009-conflicted copy of notes.md", "", ""},
        {".sync-conflict-20260704-101500-ABCDEFG.md", "", ""},
        {"tasks.json.lock", "", ""},
    };
    for (auto const& c : kCases) {
        SCOPED_TRACE(c.name);
        auto const found = storage::conflict_name(c.name);
        if (std::string_view(c.original).empty()) {
            EXPECT_FALSE(found);
            continue;
        }
        ASSERT_TRUE(found);
        EXPECT_EQ(found->original, c.original);
        EXPECT_EQ(found->marker, c.marker);
    }
}

class SharedRoot : public testing::TempHome {
protected:
    void SetUp() override {
        TempHome::SetUp();
        root = home() / "data";
        ASSERT_TRUE(storage::write_config(Json{{"dataRoot", root.string()}}));
    }
    fs::path session() const { return root / "api" / "2026-07-04" / "session-01"; }
    storage::SessionEntry add(const std::string& title) const {
        auto entry = storage::write_entry(
            root, storage::settings::machine_id().value(),
            {"api", "2026-07-04", "session-01", {"update", title, "S"}, std::nullopt});
        EXPECT_TRUE(entry) << entry.error();
        return entry.value_or(storage::SessionEntry{});
    }
    std::vector<storage::SessionEntry> entries() const {
        auto read = storage::read_session(root, "api", "2026-07-04", "session-01");
        EXPECT_TRUE(read) << read.error();
        return read.value_or(std::vector<storage::SessionEntry>{});
    }
    fs::path root;
};

TEST_F(SharedRoot, MachineIdIsMadeOnceAndKept) {
    auto const first = storage::settings::machine_id();
    ASSERT_TRUE(first) << first.error();
    EXPECT_TRUE(storage::settings::is_machine_id(*first)) << *first;
    EXPECT_EQ(storage::read_config().value("machineId", ""), *first);
    EXPECT_EQ(storage::settings::machine_id().value_or(""), *first);
    // Other settings stay; a stored value that is no machine id is replaced.
    EXPECT_EQ(storage::read_config().value("dataRoot", ""), root.string());
    ASSERT_TRUE(storage::write_config_string("machineId", "../x"));
    auto const replaced = storage::settings::machine_id();
    ASSERT_TRUE(replaced);
    EXPECT_TRUE(storage::settings::is_machine_id(*replaced)) << *replaced;
}

// Processes of one machine starting at once (the hooks, the window) agree on one id.
TEST_F(SharedRoot, WritersStartingTogetherShareOneMachineId) {
    testing::ProcessOptions options;
    options.env = {{"HOME", home().string()}, {"XDG_CONFIG_HOME", config_dir().string()}};
    std::vector<testing::Child> writers;
    for (int i = 0; i < 8; ++i) {
        writers.emplace_back(std::vector<std::string>{testing::store_writer_exe().string(), "entry",
                                                      "api", "2026-07-04", "session-01", "note"},
                             options);
    }
    for (auto& writer : writers) {
        auto const result = writer.wait();
        EXPECT_EQ(result.exit_code, 0) << result.err;
    }
    std::string const id = storage::read_config().value("machineId", "");
    ASSERT_TRUE(storage::settings::is_machine_id(id)) << id;
    auto const all = entries();
    ASSERT_EQ(all.size(), 8u);
    for (auto const& entry : all)
        EXPECT_THAT(entry.id, ::testing::MatchesRegex("entry-00[1-8]-" + id + "-note"));
}

// Two machines numbering the same day's session while apart take the same numbers, but write
// different files under different ids; each reads and finds both.
TEST_F(SharedRoot, TwoMachinesWritingApartShareNoNameAndNoId) {
    ASSERT_TRUE(storage::write_config_string("machineId", "lap1"));
    auto const lap = add("on the laptop");
    fs::path const kept = root.parent_path() / "laptop-copy";
    fs::rename(session() / lap.markdown_path.filename(), kept); // the other machine lacks it
    ASSERT_TRUE(storage::write_config_string("machineId", "desk2"));
    auto const desk = add("on the desktop");
    fs::rename(kept, session() / lap.markdown_path.filename()); // the engine brings it over

    EXPECT_EQ(lap.id, "entry-001-lap1-update");
    EXPECT_EQ(desk.id, "entry-001-desk2-update");
    auto const both = entries();
    ASSERT_EQ(both.size(), 2u);
    for (auto const& entry : {lap, desk}) {
        auto const found = storage::find_entry(root, "api", "2026-07-04", "session-01", entry.id);
        ASSERT_TRUE(found) << found.error();
        EXPECT_EQ(found->title, entry.title);
    }
    EXPECT_EQ(add("next").id, "entry-002-desk2-update");
}

// Logs written before, by two machines in the same session, hold the engines' conflict copies:
// each is an entry of its own, reachable by an id no other entry has, also after an edit.
TEST_F(SharedRoot, ConflictCopiesOfOlderEntriesReadUnderIdsOfTheirOwn) {
    auto const header = [](const std::string& title) {
        return "---\nid: entry-007-update\ntimestamp: 2026-07-04T10:00:00+02:00\ntag: update\n"
               "title: " +
               title + "\n---\n\nbody\n";
    };
    struct Copy {
        const char* file;
        const char* title;
        const char* id;
    };
    const Copy kCopies[] = {
        {"entry-007-update.md", "kept", "entry-007-update"},
        {"entry-007-update.sync-conflict-20260704-101500-ABCDEFG.md", "syncthing",
         "entry-007-update.sync-conflict-20260704-101500-ABCDEFG"},
        {"entry-007-update (laptop's conflicted copy 2026-07-04).md", "dropbox",
         "entry-007-update (laptop's conflicted copy 2026-07-04)"},
        {"entry-007-update (conflicted copy 2026-07-04 101500).md", "nextcloud",
         "entry-007-update (conflicted copy 2026-07-04 101500)"},
    };
    for (auto const& copy : kCopies)
        write(session() / copy.file, header(copy.title));

    auto const all = entries();
    std::set<std::string> ids;
    for (auto const& entry : all)
        ids.insert(entry.id);
    EXPECT_EQ(ids.size(), std::size(kCopies));
    for (auto const& copy : kCopies) {
        SCOPED_TRACE(copy.file);
        auto const found = storage::find_entry(root, "api", "2026-07-04", "session-01", copy.id);
        ASSERT_TRUE(found) << found.error();
        EXPECT_EQ(found->title, copy.title);
        EXPECT_EQ(found->markdown_path, session() / copy.file);
        // An edit writes the id it was found by into the copy's header; it reads back the same.
        std::string const edited =
            storage::format_entry(copy.id, found->timestamp, "update", "edited", {}, "b");
        EXPECT_EQ(storage::parse_entry(edited, session() / copy.file).id, copy.id);
    }
    // New entries number above the copies, which count as entry 7.
    ASSERT_TRUE(storage::write_config_string("machineId", "lap1"));
    EXPECT_EQ(add("new").id, "entry-008-lap1-update");
}

} // namespace
} // namespace quietpad
