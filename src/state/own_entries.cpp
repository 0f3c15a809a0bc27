/*
 * Keeps a count of writes under way and a bounded queue of finished paths, both under one mutex.
 * begin raises the count, and the handle lowers it once, through finish or when it is dropped;
 * either way the waiting claims are woken to look again.
 */
#include "state/own_entries.h"

#include <algorithm>
#include <utility>

namespace quietpad::state {

// The source is left without an owner, so its destructor does not lower the count a second time.
OwnEntries::Write::Write(Write&& other) noexcept : m_owner(std::exchange(other.m_owner, nullptr)) {}

OwnEntries::Write& OwnEntries::Write::operator=(Write&& other) noexcept {
    if (this != &other) {
        if (m_owner)
            m_owner->end_write();
        m_owner = std::exchange(other.m_owner, nullptr);
    }
    return *this;
}

OwnEntries::Write::~Write() {
    if (m_owner)
        m_owner->end_write();
}

OwnEntries::Write OwnEntries::begin() {
    std::lock_guard lock(m_mutex);
    ++m_writing;
    return Write(this);
}

void OwnEntries::finish(Write& write, const std::filesystem::path& path) {
    {
        std::lock_guard lock(m_mutex);
        // Normalised here and in claim, so that "/a/./b.md" and "/a/b.md" match.
        m_paths.push_back(path.lexically_normal());
        if (m_paths.size() > kRemembered)
            m_paths.pop_front();
        // The path and the end of the write become visible together, so a waiting claim never
        // sees the write ended without its path.
        if (write.m_owner == this) {
            write.m_owner = nullptr;
            --m_writing;
        }
    }
    m_changed.notify_all();
}

void OwnEntries::end_write() {
    {
        std::lock_guard lock(m_mutex);
        --m_writing;
    }
    m_changed.notify_all();
}

std::size_t OwnEntries::writes_under_way() const {
    std::lock_guard lock(m_mutex);
    return m_writing;
}

// Takes no lock itself: the caller must hold m_mutex, as claim does.
bool OwnEntries::take(const std::filesystem::path& path) {
    auto const it = std::find(m_paths.begin(), m_paths.end(), path);
    if (it == m_paths.end())
        return false;
    m_paths.erase(it);
    return true;
}

bool OwnEntries::claim(const std::filesystem::path& path, std::chrono::milliseconds patience) {
    auto const wanted = path.lexically_normal();
    std::unique_lock lock(m_mutex);
    m_changed.wait_for(lock, patience, [&] {
        return m_writing == 0 || std::find(m_paths.begin(), m_paths.end(), wanted) != m_paths.end();
    });
    return take(wanted);
}

} // namespace quietpad::state
