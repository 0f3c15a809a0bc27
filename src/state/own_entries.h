#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <filesystem>
#include <mutex>

namespace quietpad::state {

/// The entry files this process wrote itself, kept so that the announcer of new entries leaves
/// them out: the capture that wrote one records its own event. Captures register their writes
/// through the pipeline (`capture::CaptureSpec::own_entries`). Thread-safe.
class OwnEntries {
public:
    /// One write of this process under way, from just before the entry file is created until the
    /// path is known (`finish`) or the write gives up (the handle is dropped). Move-only.
    class Write {
    public:
        Write() = default;
        Write(Write&& other) noexcept;
        Write& operator=(Write&& other) noexcept;
        Write(const Write&) = delete;
        Write& operator=(const Write&) = delete;
        /// Ends the write when `finish` has not.
        ~Write();

    private:
        friend class OwnEntries;
        explicit Write(OwnEntries* owner) : m_owner(owner) {}
        OwnEntries* m_owner = nullptr;
    };

    /// The most paths remembered; the oldest are forgotten past it (a file is claimed within
    /// moments of being written, so only files nobody announced pile up).
    static constexpr std::size_t kRemembered = 256;

    OwnEntries() = default;
    OwnEntries(const OwnEntries&) = delete;
    OwnEntries& operator=(const OwnEntries&) = delete;

    /// Starts a write of this process. Until it ends, `claim` of a path not remembered waits.
    [[nodiscard]] Write begin();

    /// Remembers `path` as written by this process and ends the write (nothing more when it has
    /// ended already).
    void finish(Write& write, const std::filesystem::path& path);

    /// True when this process wrote `path`, which is forgotten then: each file is claimed once.
    /// While writes of this process are under way and the path is not remembered, waits for them
    /// to end, at most `patience`: a file seen appearing may be one whose writer has not said so
    /// yet. False otherwise.
    bool claim(const std::filesystem::path& path, std::chrono::milliseconds patience);

    /// How many writes of this process are under way now.
    std::size_t writes_under_way() const;

private:
    void end_write();
    bool take(const std::filesystem::path& path);

    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<std::filesystem::path> m_paths;
    std::size_t m_writing = 0;
};

} // namespace quietpad::state
