#include "desktop/core.h"

#include "agents/read_state.h"
#include "capture/agent_capture.h"
#include "capture/integrations.h"
#include "desktop/agent_poll.h"
#include "log/background_build.h"
#include "log/index.h"
#include "log/search.h"
#include "log/watch_link.h"
#include "platform/console.h"
#include "platform/files.h"
#include "storage/config.h"
#include "storage/data_root.h"
#include "storage/projects.h"
#include "storage/settings.h"
#include "storage/settings_value.h"
#include "watcher/entry_announcer.h"
#include "watcher/index_watch.h"
#include "watcher/project_watcher.h"

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <mutex>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace quietpad::desktop {

namespace fs = std::filesystem;

namespace {

// Under test automation (QUIETPAD_AUTOMATION=1) a search first waits at the FIFO that
// QUIETPAD_TEST_SEARCH_GATE names until its writer has come and gone, so that a window test can
// hold a search as long as it likes, as a slow disk would.
void wait_at_test_gate() {
    const char* automation = std::getenv("QUIETPAD_AUTOMATION");
    const char* gate = std::getenv("QUIETPAD_TEST_SEARCH_GATE");
    if (!automation || std::string_view(automation) != "1" || !gate || !*gate)
        return;
    struct stat st {};
    if (::stat(gate, &st) != 0 || !S_ISFIFO(st.st_mode))
        return;
    // Opening for reading waits for the writer; reading ends when it closes.
    platform::UniqueFd const fd(::open(gate, O_RDONLY | O_CLOEXEC));
    char buffer[64];
    while (fd && ::read(fd.get(), buffer, sizeof buffer) > 0) {
    }
}

} // namespace

struct Core::Parts {
    Parts(Core& core, const CoreTiming& timing)
        : search(&build_gate,
                 [this](const fs::path& root, const log::WatchQuestion& question) {
                     return ask_index_watch(root, question);
                 }),
          announcer(core.m_app), agent_poll([&core] { (void)core.poll_agents(); },
                                            timing.first_agent_poll, timing.agent_poll_every) {}

    /// What the index watch of this process says changed under `root`; none when it watches
    /// another root or none.
    std::optional<log::WatchAnswer> ask_index_watch(const fs::path& root,
                                                    const log::WatchQuestion& question) {
        std::shared_ptr<watcher::IndexWatch> watch;
        {
            std::lock_guard lock(index_mutex);
            watch = index_watch;
        }
        std::error_code ec;
        if (!watch || fs::absolute(root, ec) != watch->root())
            return std::nullopt;
        return watch->ask(question);
    }

    /// Where the searches and the background build take turns; it outlives both.
    log::BuildGate build_gate;
    std::mutex index_mutex;
    std::shared_ptr<watcher::IndexWatch> index_watch;
    /// After the watch, so it stops first.
    std::unique_ptr<log::BackgroundBuild> index_build;
    /// The search's open index, asking the watch directly.
    log::Searcher search;
    /// Its events reach the state and the view.
    watcher::EntryAnnouncer announcer;
    /// The agents' read positions as the poll last read or wrote them.
    agents::ReadsCache agent_reads;
    /// Last, so it stops first.
    AgentPoll agent_poll;
};

Core::Core(state::EventSink sink, PostToMain post, CoreTiming timing)
    : m_post(std::move(post)), m_agent_poll_on_timer(timing.agent_poll_on_timer) {
    m_app.emit = [this, sink = std::move(sink)](const std::string& name,
                                                const OrderedJson& payload) {
        if (sink)
            m_post([sink, name, payload] { sink(name, payload); });
    };
    m_app.shell.data_root_changed = [this] { data_root_changed(); };
    m_app.search = [this](const std::string& project, const std::string& query) {
        wait_at_test_gate();
        return m_parts->search.search(project, query);
    };
    m_dispatcher = std::make_unique<commands::Dispatcher>(m_app);
    m_parts = std::make_unique<Parts>(*this, timing);
}

Core::~Core() {
    stop();
    // The commands still running end before what they use goes.
    m_dispatcher.reset();
    m_parts.reset();
}

Result<void> Core::start() {
    // The application-data folder and its lower-case spelling may hold screenshots too.
    auto const& allow = m_app.shell.allow_readable_folder;
    if (auto data = storage::app_data_root(); data && allow) {
        allow(*data);
        allow(data->parent_path() / "qtpd");
    }
    // One reading of the settings for the data root and the folders.
    auto settings = storage::Settings::read();
    auto const root = TRY(settings.data_root());
    if (allow)
        allow(root);

    auto folders = settings.watched_folders();
    m_app.state.watched_folders.with([&](auto& list) { list = folders; });
    for (auto const& problem : capture::refresh_installed_integrations(folders))
        platform::print_line("Quietpad: " + problem);

    auto started = watcher::start(m_app);
    if (!started)
        platform::print_line("Quietpad: auto-start watching skipped: " + started.error());
    announce_new_entries();
    watch_for_index();
    // The core alone polls the agents' logs, window or no window; the entries it writes reach the
    // page as capture events through the announcer.
    if (m_agent_poll_on_timer)
        m_parts->agent_poll.start();
    return {};
}

void Core::stop() {
    m_parts->agent_poll.stop();
    m_parts->announcer.stop();
    {
        std::lock_guard lock(m_parts->index_mutex);
        m_parts->index_build.reset();
        m_parts->index_watch.reset();
    }
    watcher::stop(m_app);
}

void Core::data_root_changed() {
    announce_new_entries();
    // The watch moves on the main thread, as it did when the window started it.
    m_post([this] { watch_for_index(); });
}

Result<void> Core::start_watching() {
    return watcher::start(m_app);
}

void Core::stop_watching() {
    watcher::stop(m_app);
}

bool Core::watching() const {
    return state::watch_state(m_app.state) == state::WatchState::Watching;
}

bool Core::run_in_background() const {
    return storage::settings::run_in_background();
}

std::uint64_t Core::poll_agents() {
    auto const folders = m_app.state.watched_folders.with([](const auto& list) { return list; });
    std::uint64_t logged = 0;
    // One reading of the settings serves the whole round.
    auto settings = storage::Settings::read();
    for (auto const& folder : folders) {
        auto const project = settings.project_name(folder);
        if (!project)
            continue;
        if (auto const n =
                capture::poll_agent_prompts(m_app.state, settings, *project, &m_parts->agent_reads))
            logged += *n;
    }
    return logged;
}

void Core::announce_new_entries() {
    auto announcing = m_parts->announcer.restart();
    if (!announcing)
        platform::print_line(
            "Quietpad: entries written by other programs are not shown as they come: " +
            announcing.error());
}

void Core::watch_for_index() {
    auto& parts = *m_parts;
    std::lock_guard lock(parts.index_mutex);
    parts.index_build.reset();
    parts.index_watch.reset();
    auto const root = storage::data_root();
    if (!root)
        return;
    auto const index = log::index_file_for(*root);
    if (!index)
        return;
    parts.index_watch = watcher::IndexWatch::start(*root, log::watch_socket_for(*index));
    // The index is built or caught up in the background once the watch is in place, so that it
    // also stores how far it caught up with the watch.
    log::BackgroundBuild::Options options;
    if (auto const watch = parts.index_watch)
        options.before = [watch] { (void)watch->wait_listening(); };
    parts.index_build = log::BackgroundBuild::start(*root, parts.build_gate, std::move(options));
}

} // namespace quietpad::desktop
