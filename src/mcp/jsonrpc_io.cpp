/*
 * Moves newline-separated messages over raw file descriptors. next() cuts one line at a time out
 * of a buffer that fill() extends with read(), and bytes behind a newline stay buffered for the
 * following call, so a descriptor needs one reader kept for as long as it is read. write_line()
 * repeats write() until the message and its newline are out; LineWriter adds a lock and stops for
 * good at the first failure.
 */
#include "mcp/jsonrpc_io.h"

#include "platform/files.h"

#include <cerrno>
#include <unistd.h>

namespace quietpad::mcp {

namespace {

constexpr std::size_t kChunkBytes = std::size_t{64} * 1024;

// A line may end in CR LF when a client was written on another system; the CR is no part of the
// message.
std::string without_carriage_return(std::string text) {
    if (!text.empty() && text.back() == '\r')
        text.pop_back();
    return text;
}

} // namespace

LineReader::LineReader(int fd, std::size_t max_line) : m_fd(fd), m_max(max_line) {}

Result<bool> LineReader::fill() {
    if (m_ended)
        return false;
    std::size_t const old_size = m_buffer.size();
    // The buffer grows first so that read() can fill it in place behind the bytes already held.
    // Both ways out of the loop cut it back, so the padding never passes for input.
    m_buffer.resize(old_size + kChunkBytes);
    for (;;) {
        ssize_t const n = ::read(m_fd, m_buffer.data() + old_size, kChunkBytes);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            // errno is saved before resize(), which may change it.
            int const err = errno;
            m_buffer.resize(old_size);
            return fail(platform::errno_text(err));
        }
        m_buffer.resize(old_size + static_cast<std::size_t>(n));
        if (n == 0)
            m_ended = true;
        return n > 0;
    }
}

Result<std::optional<InputLine>> LineReader::next() {
    bool dropping = false;
    for (;;) {
        std::size_t const newline = m_buffer.find('\n', m_scanned);
        if (newline != std::string::npos) {
            // With a limit of 10, a newline at index 11 still gets through, because the line may
            // be 10 bytes and a carriage return. If there was no carriage return, the size check
            // after the trim refuses it.
            if (dropping || newline > m_max + 1) {
                m_buffer.erase(0, newline + 1);
                m_scanned = 0;
                return InputLine{{}, true};
            }
            std::string text = m_buffer.substr(0, newline);
            m_buffer.erase(0, newline + 1);
            m_scanned = 0;
            text = without_carriage_return(std::move(text));
            if (text.size() > m_max)
                return InputLine{{}, true};
            return InputLine{std::move(text), false};
        }
        // The next search starts at the bytes still to come, so a long line isn't scanned again
        // with each chunk.
        m_scanned = m_buffer.size();
        // Past the limit without a newline: the line is refused, so its bytes need not be kept.
        // One byte of slack leaves room for a carriage return before the newline.
        if (m_buffer.size() > m_max + 1) {
            dropping = true;
            m_buffer.clear();
            m_scanned = 0;
        }
        auto const more = fill();
        if (!more)
            return fail(more.error());
        if (!*more) {
            if (dropping)
                return InputLine{{}, true};
            if (m_buffer.empty())
                return std::optional<InputLine>();
            std::string text = without_carriage_return(std::move(m_buffer));
            m_buffer.clear();
            m_scanned = 0;
            if (text.size() > m_max)
                return InputLine{{}, true};
            return InputLine{std::move(text), false};
        }
    }
}

Result<void> write_line(int fd, std::string_view message) {
    // Message and newline share one buffer so that they can leave in a single write().
    std::string bytes(message);
    bytes += '\n';
    std::string_view rest = bytes;
    while (!rest.empty()) {
        ssize_t const n = ::write(fd, rest.data(), rest.size());
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return fail(platform::errno_text(errno));
        }
        rest.remove_prefix(static_cast<std::size_t>(n));
    }
    return {};
}

bool LineWriter::write(std::string_view message) {
    std::lock_guard lock(m_mutex);
    // A failed write may have left part of a line behind, and further output would run on from it.
    if (m_failure)
        return false;
    auto const written = write_line(m_fd, message);
    if (!written)
        m_failure = written.error();
    return written.has_value();
}

std::optional<std::string> LineWriter::failure() const {
    std::lock_guard lock(m_mutex);
    return m_failure;
}

} // namespace quietpad::mcp
