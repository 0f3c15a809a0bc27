/*
 * Carries a short text protocol over a Unix socket, by which a caller learns which days of a
 * project changed. ask_watch sends one question line, reads until the other end closes, and hands
 * the whole text to parse_answer. Each format function and its parser must change together. Any
 * failure, from connecting to a malformed line, gives no answer at all, never a partial list of
 * days.
 */
#include "log/watch_link.h"

#include "platform/files.h"

#include <cerrno>
#include <charconv>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace quietpad::log {

namespace {

constexpr std::string_view kQuestionHead = "quietpad-index-watch 1 ";
// Limits each wait for more bytes, not the whole exchange.
constexpr int kAnswerWaitMs = 1000;
// An answer lists days, ten bytes and a newline each; years of changed days stay far below.
constexpr std::size_t kMaxAnswer = 1 << 22;

// Takes a decimal number and one space after it, if there is one, off the front of `text`: "7 12
// x" gives 7 and leaves "12 x". Signs, leading spaces and values beyond 64 bits give none and
// leave `text` as it was.
std::optional<std::uint64_t> number(std::string_view& text) {
    std::uint64_t value = 0;
    auto const [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end == text.data())
        return std::nullopt;
    text.remove_prefix(static_cast<std::size_t>(end - text.data()));
    if (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    return value;
}

bool write_all(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        // MSG_NOSIGNAL turns a connection closed by the other end into an error instead of a
        // SIGPIPE, which by default ends the process. A send may take only part of the bytes; the
        // loop sends the rest.
        ssize_t const n = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

} // namespace

std::optional<LocalAddress> local_address(const fs::path& path) {
    LocalAddress out;
    out.address.sun_family = AF_UNIX;
    std::string name = path.native();
    // The closing NUL must fit as well, hence >=. A longer path is reached through a descriptor of
    // its folder under /proc/self/fd, which leaves only the file name to fit. That descriptor
    // travels in the result, because the address works only while it is open.
    if (name.size() >= sizeof out.address.sun_path) {
        out.folder = platform::UniqueFd(
            ::open(path.parent_path().c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
        if (!out.folder)
            return std::nullopt;
        name = "/proc/self/fd/" + std::to_string(out.folder.get()) + "/" + path.filename().native();
        if (name.size() >= sizeof out.address.sun_path)
            return std::nullopt;
    }
    std::memcpy(out.address.sun_path, name.c_str(), name.size() + 1);
    return out;
}

fs::path watch_socket_for(const fs::path& index_file) {
    return fs::path(index_file.native() + ".watch");
}

std::string format_question(const WatchQuestion& question) {
    return std::string(kQuestionHead) + std::to_string(question.epoch) + ' ' +
           std::to_string(question.seq) + ' ' + question.project + '\n';
}

// After the head, "3 17 my notes\n" gives epoch 3, seq 17 and project "my notes". The project
// stands last so that it can hold spaces; it cannot be empty or hold a line break.
std::optional<WatchQuestion> parse_question(std::string_view line) {
    if (!line.starts_with(kQuestionHead) || !line.ends_with('\n'))
        return std::nullopt;
    line.remove_prefix(kQuestionHead.size());
    line.remove_suffix(1);
    WatchQuestion out;
    auto const epoch = number(line);
    auto const seq = number(line);
    if (!epoch || !seq || line.empty() || line.find('\n') != std::string_view::npos)
        return std::nullopt;
    out.epoch = *epoch;
    out.seq = *seq;
    out.project = std::string(line);
    return out;
}

// The empty line at the end marks the answer as complete. Without days it follows the head
// directly, as in "3 18 all\n\n".
std::string format_answer(const WatchAnswer& answer) {
    std::string out = std::to_string(answer.epoch) + ' ' + std::to_string(answer.seq) +
                      (answer.since_question ? " since\n" : " all\n");
    for (auto const& day : answer.days)
        out.append(day.date).append(1, ' ').append(std::to_string(day.seq)).append(1, '\n');
    out += '\n';
    return out;
}

std::optional<WatchAnswer> parse_answer(std::string_view text) {
    std::size_t const head_end = text.find('\n');
    // An answer cut off after a day's line ends in a single newline and is refused here.
    if (head_end == std::string_view::npos || !text.ends_with("\n\n"))
        return std::nullopt;
    std::string_view head = text.substr(0, head_end);
    WatchAnswer out;
    auto const epoch = number(head);
    auto const seq = number(head);
    if (!epoch || !seq || (head != "since" && head != "all"))
        return std::nullopt;
    out.epoch = *epoch;
    out.seq = *seq;
    out.since_question = head == "since";
    // Leaves out the head with its newline and the closing empty line, but keeps each day's own
    // newline. For "3 18 all\n\n", head_end is 8 and the size 10, so nothing is left and the list
    // of days stays empty.
    std::string_view rest = text.substr(head_end + 1, text.size() - head_end - 2);
    while (!rest.empty()) {
        std::size_t const end = rest.find('\n');
        std::string_view line = rest.substr(0, end);
        rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
        // The sequence number holds no space, so the last space is where it starts.
        std::size_t const space = line.rfind(' ');
        if (space == std::string_view::npos)
            return std::nullopt;
        ChangedDay day{std::string(line.substr(0, space)), 0};
        line.remove_prefix(space + 1);
        auto const seq = number(line);
        if (!seq || !line.empty())
            return std::nullopt;
        day.seq = *seq;
        out.days.push_back(std::move(day));
    }
    return out;
}

// The address, with any folder descriptor it needs, stays alive in `at` until connect is done.
std::optional<WatchAnswer> ask_watch(const fs::path& socket, const WatchQuestion& question) {
    auto const at = local_address(socket);
    if (!at)
        return std::nullopt;
    platform::UniqueFd const fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (!fd || ::connect(fd.get(), reinterpret_cast<const sockaddr*>(&at->address),
                         sizeof at->address) != 0)
        return std::nullopt;
    if (!write_all(fd.get(), format_question(question)))
        return std::nullopt;
    std::string text;
    char buffer[4096];
    while (text.size() < kMaxAnswer) {
        pollfd wait{fd.get(), POLLIN, 0};
        int const ready = ::poll(&wait, 1, kAnswerWaitMs);
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            return std::nullopt;
        ssize_t const n = ::read(fd.get(), buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        // End of stream and a read error both end the loop; parse_answer then decides by the
        // closing empty line whether the text is whole.
        if (n <= 0)
            break;
        text.append(buffer, static_cast<std::size_t>(n));
    }
    // The desktop closes the connection after its answer; one that cannot vouch for its
    // watches closes it without one.
    return parse_answer(text);
}

} // namespace quietpad::log
