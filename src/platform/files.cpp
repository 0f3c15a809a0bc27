#include "platform/files.h"

#include <cerrno>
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
    return std::strerror(err);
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

std::string temp_suffix() {
    static thread_local std::mt19937_64 rng{std::random_device{}()};
    static constexpr char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    std::string out = ".tmp-" + std::to_string(::getpid()) + "-";
    for (int i = 0; i < 8; ++i)
        out += kDigits[rng() % 36];
    return out;
}

// Writes the bytes to a new temporary file in the target's folder and flushes it to disk. The
// file is created 0644 less the umask, or with exactly `mode` when one is given. Answers its path;
// on failure nothing is left behind.
Result<fs::path> write_temp_beside(const fs::path& path, std::string_view bytes,
                                   std::optional<mode_t> mode) {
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
    if (::renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, path.c_str(), RENAME_NOREPLACE) == 0)
        return true;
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
    if (err == 0)
        return true;
    if (err == EEXIST)
        return false;
    return fail(errno_text(err));
}

} // namespace

Result<std::string> read_file(const fs::path& path) {
    auto fd = TRY(open_fd(path, O_RDONLY));
    std::string out;
    struct stat st {};
    if (::fstat(fd.get(), &st) == 0 && st.st_size > 0)
        out.reserve(static_cast<std::size_t>(st.st_size));
    char buf[16384];
    for (;;) {
        ssize_t const n = ::read(fd.get(), buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return fail(errno_text(errno));
        }
        if (n == 0)
            break;
        out.append(buf, static_cast<std::size_t>(n));
    }
    return out;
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
