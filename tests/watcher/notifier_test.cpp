/*
 * Drives a notifier with real file operations in a temporary folder and checks which paths, errors
 * and watch counts come out. A test makes its folders, starts the notifier, changes files and then
 * waits on the recorder, because deliveries arrive on another thread. Watch counts are mostly
 * polled for the same reason, or read directly once a delivered path shows that the notifier has
 * caught up. To show that something was not reported, a test first waits for a later change and
 * then searches everything recorded.
 */
#include "platform/files.h"
#include "platform/paths.h"
#include "recorder.h"
#include "support/temp_home.h"
#include "watcher/notifier.h"

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <mutex>

namespace quietpad {

namespace fs = std::filesystem;
using testing::eventually;

namespace {

class NotifierTest : public ::testing::Test {
protected:
    void SetUp() override { m_dir = testing::make_temp_dir("qtpd-watch"); }

    void TearDown() override {
        // Stopped first, so that no delivery is added while the records are checked and the
        // removal of the folder below is not reported.
        m_notifier.reset();
        // The recorder only notes broken deliveries, since it runs on the notifier's thread; they
        // become test failures here.
        for (auto const& fault : m_recorder.faults())
            ADD_FAILURE() << fault;
        for (auto const& path : m_recorder.paths())
            EXPECT_TRUE(platform::is_within(path, m_dir)) << path;
        std::error_code ec;
        fs::remove_all(m_dir, ec);
    }

    /// Starts the notifier on `root` (the fixture's folder by default); the test fails when it
    /// cannot.
    watcher::Notifier& start(fs::path root = {}, watcher::NotifierOptions options = {}) {
        auto made =
            watcher::Notifier::create(root.empty() ? m_dir : root, m_recorder.callback(), options);
        EXPECT_TRUE(made) << made.error();
        // A reference has to be returned, so a failed start leaves by exception and ends the
        // test's body instead of going on without a notifier.
        if (!made)
            throw std::runtime_error(made.error());
        m_notifier = std::move(*made);
        return *m_notifier;
    }

    fs::path mkdirs(const fs::path& relative) const {
        fs::create_directories(m_dir / relative);
        return m_dir / relative;
    }

    fs::path write(const fs::path& relative, const std::string& text = "x\n") const {
        std::ofstream(m_dir / relative) << text;
        return m_dir / relative;
    }

    /// Writes a file into the root and waits for it: every event queued before it has then
    /// been delivered, so something not seen by now was not reported.
    void settle() {
        // The number makes each marker new (settle-0, then settle-1). A repeated name would be
        // found among the earlier deliveries and the wait would end at once.
        auto const marker = write("settle-" + std::to_string(m_settles++));
        ASSERT_TRUE(m_recorder.wait_for_path(marker));
    }

    std::size_t watches() const { return m_notifier->watch_count(); }

    fs::path m_dir;
    testing::Recorder m_recorder;
    // Declared after the recorder and so destroyed before it, since the notifier's callback points
    // into the recorder.
    std::unique_ptr<watcher::Notifier> m_notifier;
    int m_settles = 0;
};

} // namespace

TEST_F(NotifierTest, ReportsFilesInSubfoldersAtAnyDepth) {
    mkdirs("src/components/forms");
    auto& notifier = start();
    EXPECT_EQ(notifier.root(), m_dir);
    // The root, src, src/components and src/components/forms: one watch for each folder, none for
    // files.
    EXPECT_EQ(notifier.watch_count(), 4u);

    auto const app = write("src/app.ts");
    auto const deep = write("src/components/forms/field.tsx");
    auto const top = write("README.md");
    EXPECT_TRUE(m_recorder.wait_for_path(app));
    EXPECT_TRUE(m_recorder.wait_for_path(deep));
    EXPECT_TRUE(m_recorder.wait_for_path(top));
    EXPECT_TRUE(m_recorder.errors().empty());
}

TEST_F(NotifierTest, KeepsTheOrderOfChangesAcrossBatches) {
    start();
    std::vector<fs::path> written;
    for (int i = 0; i < 50; ++i)
        written.push_back(write("f" + std::to_string(i)));
    ASSERT_TRUE(m_recorder.wait_for_path(written.back()));

    std::vector<fs::path> first_seen;
    // A file can show up in more than one batch, once for its creation and again for its closing,
    // so only the first sighting of each path is compared with the order of writing.
    for (auto const& path : m_recorder.paths()) {
        if (std::ranges::find(first_seen, path) == first_seen.end())
            first_seen.push_back(path);
    }
    EXPECT_EQ(first_seen, written);
}

TEST_F(NotifierTest, WatchesFoldersCreatedAfterTheStart) {
    start();
    // Written at once, before the notifier can have watched the new folders.
    fs::create_directories(m_dir / "a/b/c");
    auto const early = write("a/b/c/early.txt");
    ASSERT_TRUE(m_recorder.wait_for_path(early));
    EXPECT_TRUE(m_recorder.saw(m_dir / "a"));
    // The root, a, b and c. Waiting for all four means that later.txt below is written into a
    // folder already watched, while early.txt may have been found by looking through a new folder.
    EXPECT_TRUE(eventually([&] { return watches() == 4; })) << watches();

    auto const later = write("a/b/c/later.txt");
    EXPECT_TRUE(m_recorder.wait_for_path(later));
    EXPECT_TRUE(m_recorder.errors().empty());
}

TEST_F(NotifierTest, WatchesFoldersMovedIn) {
    auto const outside = testing::make_temp_dir("qtpd-watch-outside");
    fs::create_directories(outside / "pkg/src");
    std::ofstream(outside / "pkg/src/old.c") << "x";
    start();

    // A rename brings in the whole tree with a single event for pkg; nothing is reported by the
    // system for src or old.c, so the notifier has to look inside.
    fs::rename(outside / "pkg", m_dir / "pkg");
    // Files that were there before the move are reported with their new paths.
    EXPECT_TRUE(m_recorder.wait_for_path(m_dir / "pkg/src/old.c"));
    EXPECT_TRUE(eventually([&] { return watches() == 3; })) << watches();
    EXPECT_TRUE(m_recorder.wait_for_path(write("pkg/src/new.c")));
    fs::remove_all(outside);
}

TEST_F(NotifierTest, FollowsFoldersMovedWithinAndForgetsFoldersMovedOut) {
    mkdirs("src/lib");
    start();
    fs::rename(m_dir / "src", m_dir / "code");
    EXPECT_TRUE(m_recorder.wait_for_path(m_dir / "code"));
    EXPECT_TRUE(m_recorder.wait_for_path(write("code/lib/moved.c")));
    // Still the root, the renamed folder and lib: the move neither drops a watch nor leaves a
    // second one under the old name.
    EXPECT_EQ(watches(), 3u);

    auto const outside = testing::make_temp_dir("qtpd-watch-outside");
    fs::rename(m_dir / "code", outside / "code");
    // Only the root is left. This must hold before gone.c is written, or a watch not yet dropped
    // could still report it.
    EXPECT_TRUE(eventually([&] { return watches() == 1; })) << watches();
    std::ofstream(outside / "code/lib/gone.c") << "x";
    settle();
    for (auto const& path : m_recorder.paths())
        EXPECT_NE(path.filename(), "gone.c") << path;
    fs::remove_all(outside);
}

TEST_F(NotifierTest, ForgetsDeletedFoldersAndWatchesOnesMadeAgain) {
    mkdirs("a/b/c");
    start();
    ASSERT_EQ(watches(), 4u);

    fs::remove_all(m_dir / "a");
    EXPECT_TRUE(m_recorder.wait_for_path(m_dir / "a"));
    // Waiting for the old watches to go before making the folders again ensures that the count of
    // three below comes from new ones.
    EXPECT_TRUE(eventually([&] { return watches() == 1; })) << watches();

    mkdirs("a/b");
    EXPECT_TRUE(m_recorder.wait_for_path(write("a/b/again.txt")));
    EXPECT_TRUE(eventually([&] { return watches() == 3; })) << watches();
}

TEST_F(NotifierTest, PlacesNoWatchInsideIgnoredFolders) {
    // docs/distance gets no watch although docs does: a name that merely begins with dist is
    // treated as ignored too. In .git, objects is skipped but refs is entered.
    for (auto const* folder :
         {"node_modules/react/lib", "node_modules/.bin", "dist/assets", ".git/objects/ab",
          ".git/refs/heads", "target/debug/deps", ".next/cache", "docs/distance", "src/lib"})
        mkdirs(folder);
    fs::create_directory_symlink(m_dir / "src", m_dir / "link");
    start();
    // The root, .git, .git/refs, .git/refs/heads, docs, src and src/lib: nothing named by the
    // ignore rule, no link followed.
    EXPECT_EQ(watches(), 7u);

    // .git itself is watched, so a file directly in it is reported.
    auto const index = write(".git/index");
    EXPECT_TRUE(m_recorder.wait_for_path(index));
    EXPECT_TRUE(m_recorder.errors().empty());

    // Ignored folders made while watching are reported themselves but not entered.
    fs::create_directories(m_dir / "web/node_modules/pkg");
    std::ofstream(m_dir / "web/node_modules/pkg/index.js") << "x";
    write("node_modules/react/lib/x.js");
    EXPECT_TRUE(m_recorder.wait_for_path(m_dir / "web/node_modules"));
    settle();
    // One more than before, for web. Its node_modules folder is reported through the watch on web
    // but gets none of its own.
    EXPECT_EQ(watches(), 8u);
    for (auto const& path : m_recorder.paths())
        EXPECT_FALSE(platform::is_within(path, m_dir / "node_modules/react")) << path;
    EXPECT_FALSE(m_recorder.saw(m_dir / "web/node_modules/pkg"));
}

TEST_F(NotifierTest, RootInsideAnIgnoredNameIsStillWatched) {
    auto const root = mkdirs("targets/app");
    mkdirs("targets/app/src");
    start(root);
    // Only the root. The folder targets above it begins with an ignored name, which does not stop
    // the root from being watched but does keep src below it out.
    EXPECT_EQ(watches(), 1u);
    std::ofstream(root / "src/main.c") << "x";
    std::ofstream(root / "Makefile") << "x";
    // Makefile is written after src/main.c, so once it has arrived a report of the earlier file
    // would have been recorded as well.
    EXPECT_TRUE(m_recorder.wait_for_path(root / "Makefile"));
    EXPECT_FALSE(m_recorder.saw(root / "src/main.c"));
}

TEST_F(NotifierTest, RootThatCannotBeWatchedFailsWithTheSystemText) {
    write("plain.txt");
    struct Case {
        fs::path root;
        int err;
    };
    // Each root is paired with the error number whose text create() must return. A plain file
    // exists but is refused as not being a folder.
    Case const kCases[] = {
        {m_dir / "missing", ENOENT},
        {m_dir / "plain.txt", ENOTDIR},
        {m_dir / "missing/deeper", ENOENT},
    };
    for (auto const& c : kCases) {
        SCOPED_TRACE(c.root);
        auto made = watcher::Notifier::create(c.root, m_recorder.callback());
        ASSERT_FALSE(made);
        EXPECT_EQ(made.error(), platform::errno_text(c.err));
    }
    // With no watch allowed even the root does not fit, so create() fails outright. ENOSPC is also
    // what inotify gives when the user's watches run out.
    auto none = watcher::Notifier::create(m_dir, m_recorder.callback(), {.max_watches = 0});
    ASSERT_FALSE(none);
    EXPECT_EQ(none.error(), platform::errno_text(ENOSPC));
}

TEST_F(NotifierTest, RunningOutOfWatchesIsReportedAndTheRestKeepsWorking) {
    mkdirs("a/one");
    mkdirs("a/two");
    start({}, {.max_watches = 2});
    // The root and "a" are watched. The first delivery, on the notifier's thread, says so once
    // for the folder that did not fit; the next one is not tried.
    ASSERT_TRUE(m_recorder.wait_for_path(write("a/kept.txt")));
    auto const out_of_watches = ": " + platform::errno_text(ENOSPC);
    ASSERT_EQ(m_recorder.errors().size(), 1u);
    // Folders are listed in no fixed order, so either of the two may be the one that did not fit.
    EXPECT_TRUE(m_recorder.errors()[0] == platform::display(m_dir / "a/one") + out_of_watches ||
                m_recorder.errors()[0] == platform::display(m_dir / "a/two") + out_of_watches)
        << m_recorder.errors()[0];
    EXPECT_EQ(watches(), 2u);

    // A folder made while watching fails the same way; its name is still reported.
    fs::create_directories(m_dir / "b/c");
    // Counts all errors since the start, so two means the earlier one plus one for b.
    ASSERT_TRUE(m_recorder.wait_for_errors(2));
    EXPECT_EQ(m_recorder.errors()[1], platform::display(m_dir / "b") + out_of_watches);
    EXPECT_TRUE(m_recorder.wait_for_path(m_dir / "b"));
    EXPECT_TRUE(m_recorder.wait_for_path(write("a/still.txt")));
    // Nothing was reported for b/c: without a watch on b it is not tried, so one failure gives one
    // error.
    EXPECT_EQ(m_recorder.errors().size(), 2u);
}

TEST_F(NotifierTest, DeletedRootIsReportedAsAnError) {
    // A folder below the fixture's own, so that m_dir outlives the deletion and the reported path
    // still lies within it.
    auto const root = mkdirs("project");
    mkdirs("project/src");
    start(root);
    fs::remove_all(root);
    EXPECT_TRUE(m_recorder.wait_for_path(root));
    ASSERT_TRUE(m_recorder.wait_for_errors(1));
    EXPECT_EQ(m_recorder.errors()[0],
              platform::display(root) + ": " + platform::errno_text(ENOENT));
    // The watch on src must go together with that of the root.
    EXPECT_TRUE(eventually([&] { return watches() == 0; })) << watches();
}

TEST_F(NotifierTest, QueueOverflowRescansAndReportsTheRoot) {
    std::size_t queue_limit = 0;
    std::ifstream("/proc/sys/fs/inotify/max_queued_events") >> queue_limit;
    // Zero means the limit could not be read. A large one would need too many files, as the flood
    // grows with it.
    if (queue_limit == 0 || queue_limit > 200'000)
        GTEST_SKIP() << "kernel queue too large to overflow quickly: " << queue_limit;
    mkdirs("removed/inner");
    mkdirs("flood");

    // Hold the notifier's thread in its first delivery while the kernel's queue overflows. The
    // callback owns what it uses: it may still run after this body has returned.
    struct Gate {
        std::mutex mutex;
        std::condition_variable changed;
        bool held = false;
        bool released = false;
    };
    auto gate = std::make_shared<Gate>();
    auto made = watcher::Notifier::create(m_dir, [gate, forward = m_recorder.callback()](
                                                     watcher::Delivery delivery) {
        {
            std::unique_lock lock(gate->mutex);
            // True for the first delivery alone: held is never cleared, so later deliveries pass
            // straight through.
            if (!gate->held) {
                gate->held = true;
                gate->changed.notify_all();
                // Waiting releases the mutex, which lets the test see held and set released. The
                // time limit frees the notifier's thread even if the test gives up early.
                gate->changed.wait_for(lock, testing::kPatience, [&] { return gate->released; });
            }
        }
        // Called after the gate's mutex is released, so the recorder's own lock is not taken
        // inside it.
        forward(std::move(delivery));
    });
    ASSERT_TRUE(made) << made.error();
    // Handed to the fixture so that TearDown stops it like one made by start().
    m_notifier = std::move(*made);
    write("first");
    {
        std::unique_lock lock(gate->mutex);
        // The flood may start only once the callback is blocked; before that the notifier could
        // still be emptying the queue. For a limit of 16384, 8292 files then queue 16584 events.
        ASSERT_TRUE(gate->changed.wait_for(lock, testing::kPatience, [&] { return gate->held; }));
    }
    // Each new file queues two events (created, closed after writing).
    for (std::size_t i = 0; i < queue_limit / 2 + 100; ++i)
        std::ofstream(m_dir / "flood" / std::to_string(i));
    // Lost in the overflow: only a rescan can find these.
    mkdirs("late/inner");
    fs::remove_all(m_dir / "removed");
    {
        std::lock_guard lock(gate->mutex);
        gate->released = true;
    }
    gate->changed.notify_all();

    // The root's own path is the sign of the overflow, since single changes were lost.
    EXPECT_TRUE(m_recorder.wait_for_path(m_dir));
    // The root, flood, late and late/inner; "removed" and its folder are forgotten.
    EXPECT_TRUE(eventually([&] { return watches() == 4; })) << watches();
    EXPECT_TRUE(m_recorder.wait_for_path(write("late/inner/after.txt")));
}

} // namespace quietpad
