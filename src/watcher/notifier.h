#pragma once

#include "platform/result.h"

#include <cstddef>
#include <filesystem>
#include <functional>
#include <limits>
#include <memory>
#include <thread>
#include <vector>

namespace quietpad::watcher {

/// What a notifier hands its callback each time: the absolute paths changed in one batch, in
/// the order the changes happened and each once, or the text of an error met while watching.
using Delivery = Result<std::vector<std::filesystem::path>>;

/// Receives every delivery, on the notifier's own thread, one at a time. An empty callback
/// receives nothing.
using Callback = std::function<void(Delivery)>;

/// Answers whether a folder below a notifier's root is watched, given its absolute path as it
/// appears.
using FolderFilter = std::function<bool(const std::filesystem::path& folder)>;

/// Settings of one notifier.
struct NotifierOptions {
    /// The most folders this notifier may watch. A folder past the limit is left unwatched and
    /// reported as the system reports running out of watches ("No space left on device").
    std::size_t max_watches = std::numeric_limits<std::size_t>::max();
};

/// A recursive change notifier on one folder (the root), built on inotify. It watches the root
/// and every folder below it at any depth, except folders whose path the ignore rule (or the
/// caller's filter) drops (nothing from there could be reported, and a large node_modules would
/// use up the user's watches); the root itself is always watched. Folders created or moved in
/// are watched as they appear and listed at once, so files written into them before their watch
/// existed are still reported. The changed paths of each read of the kernel's queue arrive as
/// one batch; a queue overflow rescans the tree and reports the root. An error while watching
/// (a folder gone before it could be listed, watches used up) is delivered as a text and
/// watching goes on.
/// Destroying the notifier stops it; once the destructor returns, the callback is not called
/// again.
class Notifier {
public:
    /// Watches `root` (made absolute; followed when it is a link) and starts delivering to
    /// `callback`. Fails with the system's error text when the root cannot be watched: "No such
    /// file or directory", "Not a directory", or a failure to set up inotify itself. Errors
    /// below the root do not fail the call; they are the first deliveries. `watch_folder`, when
    /// given, picks the folders below the root that are watched in place of the ignore rule.
    [[nodiscard]] static Result<std::unique_ptr<Notifier>> create(const std::filesystem::path& root,
                                                                  Callback callback,
                                                                  NotifierOptions options = {},
                                                                  FolderFilter watch_folder = {});

    /// Stops watching and waits for a delivery under way to return. Safe to call from inside
    /// the callback, which then finishes without further deliveries.
    ~Notifier();

    Notifier(const Notifier&) = delete;
    Notifier& operator=(const Notifier&) = delete;

    /// The watched folder as given, made absolute.
    const std::filesystem::path& root() const { return m_root; }

    /// How many folders are watched now, the root included. Changes as folders come and go.
    std::size_t watch_count() const;

private:
    struct Loop;
    Notifier(std::filesystem::path root, std::shared_ptr<Loop> loop);

    std::filesystem::path m_root;
    std::shared_ptr<Loop> m_loop;
    std::thread m_thread;
};

} // namespace quietpad::watcher
