#pragma once

#include "platform/result.h"
#include "state/application.h"

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace quietpad::watcher {

class Notifier;

/// How long a new entry waits to be claimed by a write of this process under way before it is
/// announced anyway (a second event beats a lost one).
inline constexpr std::chrono::seconds kOwnWritePatience{10};

/// The place of an entry file under the data root.
struct EntrySpot {
    std::string project;
    std::string date;
    std::string session_id;
};

/// The project, day and session of `path` when it names an entry file ("entry-" and ".md", so
/// no writer's temporary file) directly in a session folder ("session-…") of a day folder
/// ("YYYY-MM-DD") of a project folder of the data root `root`; none for anything else.
std::optional<EntrySpot> entry_spot(const std::filesystem::path& root,
                                    const std::filesystem::path& path);

/// The capture event's kind for an entry with this tag: the tag when it is one of the entry
/// tags, else "update", the look the page gives unknown tags.
std::string entry_event_kind(std::string_view tag);

/// Points inside `EntryAnnouncer::restart` where a caller's function runs, so that a test can
/// write an entry at the exact moment a concurrent writer could. Empty functions do nothing.
struct RestartSteps {
    /// After the entries already there have been listed, before the watch starts.
    std::function<void()> listed;
    /// After the watch has started, before the second listing catches up.
    std::function<void()> watching;
};

/// Announces entries that appear in today's sessions of the data root, whoever wrote them (the
/// commit hook, the shell hook, the browser extension's host), as the capture event with the
/// entry's tag as kind, its title as detail and its project. Only the data root, its project
/// folders and today's day and session folders are watched. Entries this process's own
/// captures wrote (`AppState::own_entries`) are left out, as are entries already there when
/// watching began and entries rewritten in place (an edit keeps the header's timestamp); a file
/// is read once its header has a timestamp. Events go through `Application::emit` from the
/// watcher's own thread, and during `restart` from the thread calling it. A sync engine's conflict
/// copy of a project's board that appears is merged into the board (`tasks::settle_board`).
/// Thread-safe.
class EntryAnnouncer {
public:
    /// Announces nothing until `restart`. `app` must outlive the announcer.
    explicit EntryAnnouncer(state::Application& app, RestartSteps steps = {});
    /// Stops watching; no event is sent once it returns.
    ~EntryAnnouncer();
    EntryAnnouncer(const EntryAnnouncer&) = delete;
    EntryAnnouncer& operator=(const EntryAnnouncer&) = delete;

    /// Watches the data root as the settings name it now, in place of any folder watched
    /// before. The entries there are listed before the watch starts and again once it runs; an
    /// entry that only the second listing finds was written in between and is announced, so
    /// none is lost to the moment the watch takes to start, and none is announced twice. Fails with
    /// the data root's error or the notifier's ("No such file or directory", watches used up);
    /// nothing is watched then.
    [[nodiscard]] Result<void> restart();

    /// Stops watching; harmless when not watching.
    void stop();

    /// The data root watched, or none.
    std::optional<std::filesystem::path> root() const;

private:
    struct Watch;

    state::Application& m_app;
    RestartSteps m_steps;
    mutable std::mutex m_mutex;
    std::unique_ptr<Notifier> m_notifier;
};

} // namespace quietpad::watcher
