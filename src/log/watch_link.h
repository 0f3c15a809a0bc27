#pragma once

#include "platform/files.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <sys/un.h>
#include <vector>

namespace quietpad::log {

namespace fs = std::filesystem;

// While the desktop runs it watches every project, day and session folder of the data root and
// counts the changes it sees; a search asks it, over a local socket beside the index, which days
// changed since the count the index last caught up with. Asking drains the desktop's queue of
// events first, and the kernel queues an event before the change's system call returns, so the
// answer holds every change made before the question. Without the desktop, or when it cannot
// vouch for its watches, the search checks every folder instead.

/// Where the desktop listens for the index of `index_file`: beside it, in the cache folder.
fs::path watch_socket_for(const fs::path& index_file);

/// A search's question: the project, and the watch (`epoch`, a random number each watch draws
/// when its watches are in place) and count (`seq`) the index last caught up with.
struct WatchQuestion {
    std::string project;
    std::uint64_t epoch = 0;
    std::uint64_t seq = 0;
};

/// A day the watch saw change, and the count of its last change.
struct ChangedDay {
    std::string date;
    std::uint64_t seq = 0;
    bool operator==(const ChangedDay&) const = default;
};

/// The desktop's answer: its watch and its count now, and the days of the project changed since
/// the question's count (`since_question`), or since its watch began when it does not know the
/// question's watch or count (the search then checks every folder as well).
struct WatchAnswer {
    std::uint64_t epoch = 0;
    std::uint64_t seq = 0;
    bool since_question = false;
    std::vector<ChangedDay> days;
};

std::string format_question(const WatchQuestion& question);
std::optional<WatchQuestion> parse_question(std::string_view line);
std::string format_answer(const WatchAnswer& answer);
std::optional<WatchAnswer> parse_answer(std::string_view text);

/// The address of the socket file `path`, for connect and bind. A path too long for a socket
/// address (a deep cache folder) is reached through its open folder instead, which `folder` keeps
/// open as long as the address is used.
struct LocalAddress {
    platform::UniqueFd folder;
    sockaddr_un address{};
};
std::optional<LocalAddress> local_address(const fs::path& path);

/// Asks the desktop listening at `socket`; nothing when none listens, it cannot vouch for its
/// watches, or it does not answer within a second.
std::optional<WatchAnswer> ask_watch(const fs::path& socket, const WatchQuestion& question);

} // namespace quietpad::log
