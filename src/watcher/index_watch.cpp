#include "watcher/index_watch.h"

#include "log/watch_link.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/wakeup.h"
#include "watcher/watch_tree.h"

#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <poll.h>
#include <random>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <unordered_map>
#include <vector>

namespace quietpad::watcher {

namespace fs = std::filesystem;

namespace {

// A search that connects sends its question at once; one that does not is dropped after this
// long, so it cannot hold up the others.
constexpr int kQuestionWaitMs = 200;
constexpr std::size_t kMaxQuestion = 8192;

/// The path's names below `root`: none for the root itself.
std::vector<std::string> names_below(const fs::path& root, const fs::path& path) {
    std::vector<std::string> names;
    auto const relative = path.lexically_relative(root);
    if (relative.empty() || relative == ".")
        return names;
    for (auto const& name : relative)
        names.push_back(name.native());
    return names;
}

/// Watched: the projects (depth 1), their day folders (depth 2) and the days' sessions (depth
/// 3); nothing deeper holds entries.
bool wanted_folder(const fs::path& root, const fs::path& folder) {
    auto const names = names_below(root, folder);
    if (names.empty() || names.front() == ".." || names.size() > 3)
        return false;
    return names.size() != 2 || platform::is_valid_date(names[1]);
}

std::uint64_t new_epoch() {
    std::random_device device;
    std::uint64_t epoch = 0;
    while (epoch == 0)
        epoch = (std::uint64_t{device()} << 32) ^ device();
    return epoch;
}

bool same_user(int fd) {
    ucred peer{};
    socklen_t size = sizeof peer;
    return ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && peer.uid == ::getuid();
}

/// A socket listening at `path`, unless another process listens there already; a file left by
/// one that ended is replaced.
platform::UniqueFd listen_at(const fs::path& path) {
    std::error_code ec;
    fs::create_directories(path.parent_path(), ec);
    auto const local = log::local_address(path);
    if (!local)
        return {};
    auto const* at = reinterpret_cast<const sockaddr*>(&local->address);
    socklen_t const size = sizeof local->address;
    {
        platform::UniqueFd const probe(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
        if (!probe || ::connect(probe.get(), at, size) == 0)
            return {};
    }
    ::unlink(path.c_str());
    platform::UniqueFd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    // Only this user may ask: the socket is made the user's alone before it listens (the
    // process's umask is left alone, as other threads create files meanwhile), and each asker's
    // user is checked as well.
    if (!fd || ::bind(fd.get(), at, size) != 0 || ::chmod(path.c_str(), 0600) != 0 ||
        ::listen(fd.get(), 64) != 0)
        return {};
    return fd;
}

} // namespace

// A question of this process, answered by the thread.
struct Asked {
    log::WatchQuestion question;
    std::optional<log::WatchAnswer> answer;
    bool done = false;
};

// How long a question of this process waits for the thread, as one over the socket does.
constexpr auto kAskWait = std::chrono::seconds(1);

struct IndexWatch::State {
    fs::path root;
    fs::path socket;
    platform::UniqueFd wakeup;
    /// Readable while questions of this process wait in `asked`.
    platform::UniqueFd question_ready;
    std::atomic<bool> listening{false};

    std::mutex mutex;
    std::condition_variable settled_changed;
    bool settled = false;
    /// Questions of this process, and the end of the thread, under `mutex`.
    std::deque<std::shared_ptr<Asked>> asked;
    bool ended = false;
    std::condition_variable answered;

    // Touched by the thread only.
    std::uint64_t epoch = 0;
    std::uint64_t seq = 0;
    std::uint64_t reset_all = 0;
    bool trusted = true;
    struct Project {
        std::uint64_t reset = 0;
        std::unordered_map<std::string, std::uint64_t> days;
    };
    std::unordered_map<std::string, Project> projects;

    enum class Outcome { Stop, StartOver };
    void run();
    Outcome serve(WatchTree& tree, int server);
    void settle(bool listens);
    void take(Pass& pass);
    void drain(WatchTree& tree);
    /// The answer to `question` (the queued events taken first); none while it cannot vouch for
    /// its watches.
    std::optional<log::WatchAnswer> reply(const log::WatchQuestion& question, WatchTree& tree);
    void answer(int client, WatchTree& tree);
    /// Answers the questions of this process waiting now.
    void answer_asked(WatchTree& tree);
    /// Ends the questions of this process: those waiting and those to come get no answer.
    void end_asked();
};

void IndexWatch::State::settle(bool listens) {
    listening.store(listens);
    std::lock_guard lock(mutex);
    settled = true;
    settled_changed.notify_all();
}

void IndexWatch::State::take(Pass& pass) {
    if (!pass.errors().empty())
        trusted = false;
    for (auto const& path : pass.paths()) {
        auto const names = names_below(root, path);
        if (names.empty()) {
            // The root itself: events were lost, or the root went. Every search checks every
            // folder next, and what was counted before says nothing that check does not.
            for (auto& [name, project] : projects)
                project.days.clear();
            reset_all = ++seq;
        } else if (names.size() == 1) {
            // A project folder came, went or moved: every day of it may differ.
            auto& project = projects[names[0]];
            project.days.clear();
            project.reset = ++seq;
        } else if (platform::is_valid_date(names[1])) {
            projects[names[0]].days[names[1]] = ++seq;
        }
    }
}

void IndexWatch::State::drain(WatchTree& tree) {
    for (;;) {
        Pass pass = tree.read_events();
        if (pass.paths().empty() && pass.errors().empty())
            return;
        take(pass);
    }
}

std::optional<log::WatchAnswer> IndexWatch::State::reply(const log::WatchQuestion& question,
                                                         WatchTree& tree) {
    // Every change made before the question is queued by now: take them all first.
    drain(tree);
    if (!trusted)
        return std::nullopt;
    log::WatchAnswer out;
    out.epoch = epoch;
    out.seq = seq;
    auto const found = projects.find(question.project);
    std::uint64_t const reset =
        std::max(reset_all, found == projects.end() ? 0 : found->second.reset);
    out.since_question = question.epoch == epoch && question.seq >= reset && question.seq <= seq;
    if (found != projects.end()) {
        for (auto const& [date, changed] : found->second.days) {
            if (!out.since_question || changed > question.seq)
                out.days.push_back({date, changed});
        }
    }
    return out;
}

void IndexWatch::State::answer_asked(WatchTree& tree) {
    std::uint64_t count = 0;
    (void)!::read(question_ready.get(), &count, sizeof count);
    std::deque<std::shared_ptr<Asked>> taken;
    {
        std::lock_guard lock(mutex);
        taken.swap(asked);
    }
    for (auto const& one : taken) {
        auto out = reply(one->question, tree);
        std::lock_guard lock(mutex);
        one->answer = std::move(out);
        one->done = true;
    }
    answered.notify_all();
}

void IndexWatch::State::end_asked() {
    {
        std::lock_guard lock(mutex);
        ended = true;
        for (auto const& one : asked)
            one->done = true;
        asked.clear();
    }
    answered.notify_all();
}

void IndexWatch::State::answer(int client, WatchTree& tree) {
    std::string question;
    char buffer[512];
    while (!question.ends_with('\n') && question.size() < kMaxQuestion) {
        pollfd wait{client, POLLIN, 0};
        if (::poll(&wait, 1, kQuestionWaitMs) <= 0)
            return;
        ssize_t const n = ::read(client, buffer, sizeof buffer);
        if (n <= 0)
            return;
        question.append(buffer, static_cast<std::size_t>(n));
    }
    auto const parsed = log::parse_question(question);
    if (!parsed || !same_user(client))
        return;
    auto const out = reply(*parsed, tree);
    if (!out)
        return;
    std::string const text = log::format_answer(*out);
    std::string_view rest = text;
    while (!rest.empty()) {
        pollfd wait{client, POLLOUT, 0};
        if (::poll(&wait, 1, kQuestionWaitMs) <= 0)
            return;
        ssize_t const n = ::send(client, rest.data(), rest.size(), MSG_NOSIGNAL);
        if (n <= 0)
            return;
        rest.remove_prefix(static_cast<std::size_t>(n));
    }
}

IndexWatch::State::Outcome IndexWatch::State::serve(WatchTree& tree, int server) {
    std::vector<pollfd> waits{{tree.fd(), POLLIN, 0},
                              {server, POLLIN, 0},
                              {wakeup.get(), POLLIN, 0},
                              {question_ready.get(), POLLIN, 0}};
    while (trusted) {
        for (auto& wait : waits)
            wait.revents = 0;
        if (::poll(waits.data(), waits.size(), -1) < 0) {
            if (errno == EINTR)
                continue;
            return Outcome::Stop;
        }
        if (waits[2].revents)
            return Outcome::Stop;
        if (waits[0].revents)
            drain(tree);
        if (waits[1].revents) {
            platform::UniqueFd const client(::accept4(server, nullptr, nullptr, SOCK_CLOEXEC));
            if (client)
                answer(client.get(), tree);
        }
        if (waits[3].revents)
            answer_asked(tree);
    }
    return Outcome::StartOver;
}

void IndexWatch::State::run() {
    platform::UniqueFd server;
    // A folder removed while the watch is set up fails its watch; the next try has it gone.
    // Folders that keep failing leave searches to check every folder.
    constexpr int kTries = 3;
    for (int failed = 0; failed < kTries;) {
        Pass initial;
        auto const root_copy = root;
        auto tree = WatchTree::open(
            root, std::numeric_limits<std::size_t>::max(), initial,
            [root_copy](const fs::path& folder) { return wanted_folder(root_copy, folder); });
        if (!tree)
            break;
        if (!initial.errors().empty()) {
            ++failed;
            continue;
        }
        if (!server)
            server = listen_at(socket);
        if (!server)
            break;
        // A new number for each watch: an index that caught up with an earlier one has missed
        // whatever changed between the two.
        epoch = new_epoch();
        projects.clear();
        reset_all = 0;
        trusted = true;
        failed = 0;
        settle(true);
        if (serve(*tree, server.get()) == Outcome::Stop)
            break;
        // A folder it could not watch: no one is answered until the watch is whole again.
        listening.store(false);
    }
    settle(false);
    end_asked();
    if (server)
        ::unlink(socket.c_str());
}

std::unique_ptr<IndexWatch> IndexWatch::start(const fs::path& root, fs::path socket) {
    auto state = std::make_shared<State>();
    // The watch names what changed by its path below the root, as the tree reports it: absolute.
    std::error_code ec;
    state->root = fs::absolute(root, ec);
    if (ec)
        return nullptr;
    state->socket = std::move(socket);
    auto wakeup = platform::open_wakeup();
    if (!wakeup)
        return nullptr;
    state->wakeup = std::move(*wakeup);
    auto question_ready = platform::open_wakeup();
    if (!question_ready)
        return nullptr;
    state->question_ready = std::move(*question_ready);
    std::unique_ptr<IndexWatch> watch(new IndexWatch(state));
    watch->m_thread = std::thread([state] { state->run(); });
    return watch;
}

IndexWatch::~IndexWatch() {
    platform::signal_wakeup(m_state->wakeup.get());
    if (m_thread.joinable())
        m_thread.join();
}

bool IndexWatch::listening() const {
    return m_state->listening.load();
}

std::optional<log::WatchAnswer> IndexWatch::ask(const log::WatchQuestion& question) const {
    if (!m_state->listening.load())
        return std::nullopt;
    auto const one = std::make_shared<Asked>();
    one->question = question;
    std::unique_lock lock(m_state->mutex);
    if (m_state->ended)
        return std::nullopt;
    m_state->asked.push_back(one);
    platform::signal_wakeup(m_state->question_ready.get());
    if (!m_state->answered.wait_for(lock, kAskWait, [&] { return one->done; }))
        return std::nullopt;
    return std::move(one->answer);
}

const fs::path& IndexWatch::root() const {
    return m_state->root;
}

bool IndexWatch::wait_listening() const {
    std::unique_lock lock(m_state->mutex);
    m_state->settled_changed.wait(lock, [this] { return m_state->settled; });
    return m_state->listening.load();
}

} // namespace quietpad::watcher
