#include "watcher/notifier.h"

#include "platform/files.h"
#include "platform/wakeup.h"
#include "watcher/watch_tree.h"

#include <atomic>
#include <system_error>

namespace quietpad::watcher {

// Everything the thread touches. Shared between the notifier and its thread, so a notifier
// destroyed from inside its own callback leaves the thread a live state to finish with.
struct Notifier::Loop {
    Loop(WatchTree tree, platform::UniqueFd wakeup, Callback callback)
        : tree(std::move(tree)), wakeup(std::move(wakeup)), callback(std::move(callback)),
          watches(this->tree.watch_count()) {}

    void run(Pass initial);
    void deliver(Pass& pass);

    WatchTree tree;
    platform::UniqueFd wakeup;
    Callback callback;
    std::atomic<bool> stopping{false};
    std::atomic<std::size_t> watches;
};

void Notifier::Loop::deliver(Pass& pass) {
    watches.store(tree.watch_count(), std::memory_order_relaxed);
    if (!callback)
        return;
    // Checked before every call: the destructor sets `stopping` first, so once it has joined
    // (or, from inside a callback, once that callback returns) nothing more is delivered.
    if (!pass.paths().empty() && !stopping.load())
        callback(std::move(pass.paths()));
    for (auto& text : pass.errors()) {
        if (stopping.load())
            return;
        callback(fail(std::move(text)));
    }
}

void Notifier::Loop::run(Pass initial) {
    deliver(initial);
    while (!stopping.load()) {
        auto ready = platform::wait_readable(tree.fd(), wakeup.get());
        if (!ready) {
            // poll itself failing (out of memory) leaves nothing to wait with.
            if (!stopping.load())
                callback(fail(std::move(ready).error()));
            return;
        }
        if (ready->wakeup)
            return;
        if (ready->events) {
            Pass pass = tree.read_events();
            deliver(pass);
        }
    }
}

Result<std::unique_ptr<Notifier>> Notifier::create(const std::filesystem::path& root,
                                                   Callback callback, NotifierOptions options,
                                                   FolderFilter watch_folder) {
    Pass initial;
    auto tree = TRY(WatchTree::open(root, options.max_watches, initial, std::move(watch_folder)));
    auto wakeup = TRY(platform::open_wakeup());
    std::filesystem::path absolute = tree.root();
    auto loop = std::make_shared<Loop>(std::move(tree), std::move(wakeup), std::move(callback));
    std::unique_ptr<Notifier> notifier(new Notifier(std::move(absolute), loop));
    try {
        notifier->m_thread =
            std::thread([loop = std::move(loop), initial = std::move(initial)]() mutable {
                loop->run(std::move(initial));
            });
    } catch (std::system_error const& e) {
        return fail(platform::errno_text(e.code().value()));
    }
    return notifier;
}

Notifier::Notifier(std::filesystem::path root, std::shared_ptr<Loop> loop)
    : m_root(std::move(root)), m_loop(std::move(loop)) {}

Notifier::~Notifier() {
    m_loop->stopping.store(true);
    platform::signal_wakeup(m_loop->wakeup.get());
    if (m_thread.get_id() == std::this_thread::get_id())
        m_thread.detach();
    else if (m_thread.joinable())
        m_thread.join();
}

std::size_t Notifier::watch_count() const {
    return m_loop->watches.load(std::memory_order_relaxed);
}

} // namespace quietpad::watcher
