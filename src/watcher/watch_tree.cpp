#include "watcher/watch_tree.h"

#include "platform/inotify.h"
#include "platform/paths.h"
#include "watcher/ignore_rule.h"

#include <array>
#include <cerrno>
#include <cstring>
#include <sys/inotify.h>
#include <system_error>

namespace quietpad::watcher {

namespace fs = std::filesystem;

namespace {

// One read takes whatever is queued up to this size; an event is at most 16 + NAME_MAX + 1
// bytes, so a read never fails for want of room.
constexpr std::size_t kReadBuffer = std::size_t{64} * 1024;

// Errors below the root name the folder they concern, in the way of perror.
std::string describe(const fs::path& folder, const std::string& system_text) {
    return platform::display(folder) + ": " + system_text;
}

} // namespace

void Pass::changed(fs::path path) {
    if (m_seen.insert(path.native()).second)
        m_paths.push_back(std::move(path));
}

Result<WatchTree> WatchTree::open(const fs::path& root, std::size_t max_watches, Pass& initial,
                                  std::function<bool(const fs::path&)> filter) {
    auto inotify = TRY(platform::open_inotify());
    std::error_code ec;
    fs::path absolute = root.empty() ? root : fs::absolute(root, ec);
    if (ec)
        return fail(ec.message());
    if (max_watches == 0)
        return fail(platform::errno_text(ENOSPC));
    auto wd = platform::add_folder_watch(inotify.get(), absolute, platform::Links::Follow);
    if (!wd)
        return fail(platform::errno_text(wd.error().code));

    WatchTree tree(std::move(inotify), std::move(absolute), max_watches);
    tree.m_filter = std::move(filter);
    tree.m_root_wd = *wd;
    tree.m_table.insert(*wd, tree.m_root);
    tree.scan(tree.m_root, initial, false, nullptr);
    return tree;
}

Pass WatchTree::read_events() {
    alignas(inotify_event) std::array<char, kReadBuffer> buffer;
    Pass pass;
    auto got = platform::read_some(m_inotify.get(), buffer.data(), buffer.size());
    if (!got) {
        pass.error(platform::errno_text(got.error().code));
        return pass;
    }
    std::size_t offset = 0;
    while (offset + sizeof(inotify_event) <= *got) {
        auto const* event = reinterpret_cast<const inotify_event*>(buffer.data() + offset);
        // The name is padded with NULs up to `len`.
        std::string_view name =
            event->len == 0 ? std::string_view()
                            : std::string_view(event->name, ::strnlen(event->name, event->len));
        apply(event->wd, event->mask, name, pass);
        offset += sizeof(inotify_event) + event->len;
    }
    return pass;
}

void WatchTree::apply(int wd, std::uint32_t mask, std::string_view name, Pass& pass) {
    if (mask & IN_Q_OVERFLOW) {
        rescan(pass);
        pass.changed(m_root);
        return;
    }
    fs::path const* folder = m_table.folder_of(wd);
    if (folder == nullptr)
        return; // the tail of a watch already forgotten: its folder moved away or was removed
    if (mask & IN_IGNORED) {
        m_table.erase(wd);
        if (wd == m_root_wd) {
            m_root_wd = -1;
            pass.changed(m_root);
            pass.error(describe(m_root, platform::errno_text(ENOENT)));
        }
        return;
    }

    // A copy: the table may change below.
    fs::path path = name.empty() ? *folder : *folder / name;
    pass.changed(path);
    if (name.empty() || !(mask & IN_ISDIR))
        return;
    if (mask & (IN_CREATE | IN_MOVED_TO)) {
        // Watch first, then list: whatever is written in between shows up in the listing or
        // as an event, so nothing written into a brand-new folder is missed.
        if (wanted(path) && watch_folder(path, platform::Links::DontFollow, pass, nullptr))
            scan(path, pass, true, nullptr);
    } else if (mask & (IN_MOVED_FROM | IN_DELETE)) {
        // A folder moved elsewhere keeps its watches in the kernel, under paths that no longer
        // hold. If it moved within the root, its IN_MOVED_TO watches it afresh.
        forget(path);
    }
}

bool WatchTree::wanted(const fs::path& folder) const {
    return m_filter ? m_filter(folder) : !is_ignored_path(folder);
}

bool WatchTree::watch_folder(const fs::path& folder, platform::Links links, Pass& pass,
                             std::unordered_set<int>* seen) {
    if (pass.out_of_watches)
        return false;
    std::expected<int, platform::SystemError> wd;
    if (!m_table.wd_of(folder) && m_table.size() >= m_max_watches)
        wd = std::unexpected(platform::SystemError{ENOSPC});
    else
        wd = platform::add_folder_watch(m_inotify.get(), folder, links);
    if (!wd) {
        // Out of watches, every further folder would fail the same way: one error says it.
        if (wd.error().code == ENOSPC)
            pass.out_of_watches = true;
        pass.error(describe(folder, platform::errno_text(wd.error().code)));
        return false;
    }
    m_table.insert(*wd, folder);
    if (seen != nullptr)
        seen->insert(*wd);
    return true;
}

void WatchTree::scan(const fs::path& folder, Pass& pass, bool report,
                     std::unordered_set<int>* seen) {
    std::vector<fs::path> pending{folder};
    while (!pending.empty()) {
        fs::path const dir = std::move(pending.back());
        pending.pop_back();
        std::error_code ec;
        for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
            fs::directory_entry const& entry = *it;
            if (report)
                pass.changed(entry.path());
            std::error_code type_ec;
            // platform::Links are never followed below the root: a link back up would loop.
            if (entry.is_symlink(type_ec) || !entry.is_directory(type_ec))
                continue;
            if (!wanted(entry.path()))
                continue;
            if (watch_folder(entry.path(), platform::Links::DontFollow, pass, seen))
                pending.push_back(entry.path());
        }
        if (ec)
            pass.error(describe(dir, ec.message()));
    }
}

void WatchTree::forget(const fs::path& folder) {
    for (int wd : m_table.erase_subtree(folder))
        platform::remove_watch(m_inotify.get(), wd);
}

void WatchTree::rescan(Pass& pass) {
    // Events were lost, so the table may hold folders that are gone and miss folders that
    // appeared. Adding a watch again answers the same descriptor, so walking the tree marks
    // what is still there; what is left unmarked is dropped.
    std::unordered_set<int> seen;
    if (!watch_folder(m_root, platform::Links::Follow, pass, &seen))
        return;
    auto const root_wd = m_table.wd_of(m_root);
    if (!root_wd)
        return;
    m_root_wd = *root_wd;
    scan(m_root, pass, false, &seen);
    for (int wd : m_table.descriptors()) {
        if (!seen.contains(wd)) {
            platform::remove_watch(m_inotify.get(), wd);
            m_table.erase(wd);
        }
    }
}

} // namespace quietpad::watcher
