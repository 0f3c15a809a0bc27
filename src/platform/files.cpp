#include "platform/files.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <random>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quietpad::platform {

std::string errno_text(int err) {
    // strerror may answer in a buffer every thread shares. The GNU strerror_r answers in the
    // caller's buffer, or in its own table of constant texts, which it returns instead.
    std::array<char, 256> buffer{};
    return ::strerror_r(err, buffer.data(), buffer.size());
}

UniqueFd& UniqueFd::operator=(UniqueFd&& other) noexcept {
    if (this != &other) {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = std::exchange(other.m_fd, -1);
    }
    return *this;
}

UniqueFd::~UniqueFd() {
    if (m_fd >= 0)
        ::close(m_fd);
}

namespace {

Result<UniqueFd> open_fd(const fs::path& path, int flags, int mode = 0) {
    int fd;
    do {
        fd = ::open(path.c_str(), flags | O_CLOEXEC, mode);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return fail(errno_text(errno));
    return UniqueFd(fd);
}

Result<void> write_all(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t const n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return fail(errno_text(errno));
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return {};
}

constexpr std::string_view kTempMark = ".tmp-";
constexpr std::size_t kTempRandomLength = 8;

std::string temp_suffix() {
    static thread_local std::mt19937_64 rng{std::random_device{}()};
    static constexpr char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    std::string out = std::string(kTempMark) + std::to_string(::getpid()) + "-";
    for (std::size_t i = 0; i < kTempRandomLength; ++i)
        out += kDigits[rng() % 36];
    return out;
}

// Whether a file name is one that temp_suffix() made: "<name>.tmp-<pid>-<8 of [0-9a-z]>".
bool is_temp_name(std::string_view name) {
    auto const mark = name.rfind(kTempMark);
    if (mark == std::string_view::npos || mark == 0)
        return false;
    auto rest = name.substr(mark + kTempMark.size());
    auto const dash = rest.find('-');
    if (dash == 0 || dash == std::string_view::npos)
        return false;
    for (char c : rest.substr(0, dash))
        if (!std::isdigit(static_cast<unsigned char>(c)))
            return false;
    auto const random = rest.substr(dash + 1);
    if (random.size() != kTempRandomLength)
        return false;
    for (char c : random)
        if (!std::isdigit(static_cast<unsigned char>(c)) && !(c >= 'a' && c <= 'z'))
            return false;
    return true;
}

// A writer killed between creating its temporary file and renaming it leaves the file behind.
// The next writer of the folder removes such files once they are old enough that no live writer
// can still own them. Failures are ignored: the leftovers are only clutter.
void remove_stale_temps(const fs::path& folder) {
    std::error_code ec;
    auto const cutoff = fs::file_time_type::clock::now() - kStaleTempAge;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        auto const name = it->path().filename().string();
        if (!is_temp_name(name))
            continue;
        std::error_code stat_ec;
        if (!it->is_regular_file(stat_ec) || stat_ec)
            continue;
        auto const written = it->last_write_time(stat_ec);
        if (!stat_ec && written < cutoff)
            ::unlink(it->path().c_str());
    }
}

// Flushes a folder's list of names to disk, so that a rename into it survives a power cut.
// Best effort: the rename has happened whatever this answers, and some file systems cannot
// flush a folder at all.
void sync_folder(const fs::path& folder) {
    auto fd = open_fd(folder.empty() ? fs::path(".") : folder, O_RDONLY | O_DIRECTORY);
    if (fd)
        (void)::fsync(fd->get());
}

// Writes the bytes to a new temporary file in the target's folder and flushes it to disk. The
// file is created 0644 less the umask, or with exactly `mode` when one is given. Answers its path;
// on failure nothing is left behind.
Result<fs::path> write_temp_beside(const fs::path& path, std::string_view bytes,
                                   std::optional<mode_t> mode) {
    remove_stale_temps(path.parent_path().empty() ? fs::path(".") : path.parent_path());
    fs::path temp = path;
    temp += temp_suffix();
    auto fd =
        TRY(open_fd(temp, O_WRONLY | O_CREAT | O_EXCL, static_cast<int>(mode.value_or(0644))));
    auto written = write_all(fd.get(), bytes);
    if (written && mode && ::fchmod(fd.get(), *mode) != 0)
        written = fail(errno_text(errno));
    if (written && ::fsync(fd.get()) != 0)
        written = fail(errno_text(errno));
    if (!written) {
        ::unlink(temp.c_str());
        return fail(written.error());
    }
    return temp;
}

// Gives the temporary file the target's name unless that name is taken (false then). The
// temporary file is gone afterwards either way.
Result<bool> move_in_unless_taken(const fs::path& temp, const fs::path& path) {
    if (::renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, path.c_str(), RENAME_NOREPLACE) == 0) {
        sync_folder(path.parent_path());
        return true;
    }
    int err = errno;
    if (err == EINVAL || err == ENOSYS) {
        // A file system that cannot refuse to replace on rename: a hard link fails just the same
        // when the name is taken.
        if (::link(temp.c_str(), path.c_str()) == 0)
            err = 0;
        else
            err = errno;
    }
    ::unlink(temp.c_str());
    if (err == 0) {
        sync_folder(path.parent_path());
        return true;
    }
    if (err == EEXIST)
        return false;
    return fail(errno_text(err));
}

// Reads to the end into `buffer` from its start, doubling it whenever it is full (it must not be
// empty); answers how many bytes were read.
Result<std::size_t> read_to_end(int fd, std::string& buffer) {
    std::size_t used = 0;
    for (;;) {
        if (used == buffer.size())
            buffer.resize(buffer.size() * 2);
        ssize_t const n = ::read(fd, buffer.data() + used, buffer.size() - used);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return fail(errno_text(errno));
        }
        if (n == 0)
            return used;
        used += static_cast<std::size_t>(n);
    }
}

// Reads to the end straight into the text, sized by the file's length when it has one, so a
// regular file takes one read and one more to see its end.
Result<std::string> read_all(int fd) {
    std::size_t expected = 0;
    struct stat st {};
    if (::fstat(fd, &st) == 0 && st.st_size > 0)
        expected = static_cast<std::size_t>(st.st_size);
    std::string out(std::max<std::size_t>(expected + 1, 4096), '\0');
    out.resize(TRY(read_to_end(fd, out)));
    return out;
}

} // namespace

Result<std::string> read_file(const fs::path& path) {
    auto fd = TRY(open_fd(path, O_RDONLY));
    return read_all(fd.get());
}

Result<std::optional<std::string>> read_regular_file(const fs::path& path) {
    int fd;
    do {
        fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        int const err = errno;
        if (err == ENOENT || err == ENOTDIR)
            return std::nullopt;
        // Something that cannot be opened may still be no regular file (a socket, a folder
        // without read permission): that is nothing to read rather than an error.
        struct stat st {};
        if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode))
            return std::nullopt;
        return fail(errno_text(err));
    }
    UniqueFd const owned(fd);
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        return fail(errno_text(errno));
    if (!S_ISREG(st.st_mode))
        return std::nullopt;
    return read_all(fd);
}

Result<std::string_view> read_fd_into(UniqueFd fd, std::string& buffer) {
    // The buffer's whole size is room to read into; it only grows, so the zero fill of a resize
    // is paid once rather than per file.
    if (buffer.size() < 16384)
        buffer.resize(16384);
    std::size_t const length = TRY(read_to_end(fd.get(), buffer));
    return std::string_view(buffer.data(), length);
}

Result<void> write_file(const fs::path& path, std::string_view bytes, int mode) {
    auto fd = TRY(open_fd(path, O_WRONLY | O_CREAT | O_TRUNC, mode));
    return write_all(fd.get(), bytes);
}

Result<bool> create_new_file(const fs::path& path, std::string_view bytes) {
    // Written whole beside the target first, so that a writer killed or failing halfway leaves
    // no cut file under the name.
    fs::path const temp = TRY(write_temp_beside(path, bytes, std::nullopt));
    return move_in_unless_taken(temp, path);
}

Result<void> write_file_atomic(const fs::path& path, std::string_view bytes) {
    mode_t mode = 0644;
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0)
        mode = st.st_mode & 07777;
    fs::path const temp = TRY(write_temp_beside(path, bytes, mode));
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        int const err = errno;
        ::unlink(temp.c_str());
        return fail(errno_text(err));
    }
    sync_folder(path.parent_path());
    return {};
}

Result<FileLock> FileLock::lock(UniqueFd fd) {
    int rc;
    do {
        rc = ::flock(fd.get(), LOCK_EX);
    } while (rc != 0 && errno == EINTR);
    if (rc != 0)
        return fail(errno_text(errno));
    return FileLock(std::move(fd));
}

Result<FileLock> FileLock::acquire(const fs::path& path) {
    auto fd = TRY(open_fd(path, O_RDWR | O_CREAT, 0644));
    return lock(std::move(fd));
}

Result<FileLock> FileLock::acquire_folder(const fs::path& path) {
    auto fd = TRY(open_fd(path, O_RDONLY | O_DIRECTORY));
    return lock(std::move(fd));
}

} // namespace quietpad::platform
