#include "platform/files.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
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
    int fd;
    do {
        fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        if (errno == EEXIST)
            return false;
        return fail(errno_text(errno));
    }
    UniqueFd owner(fd);
    TRY(write_all(fd, bytes));
    return true;
}

Result<void> write_file_atomic(const fs::path& path, std::string_view bytes) {
    fs::path temp = path;
    temp += temp_suffix();
    mode_t mode = 0644;
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0)
        mode = st.st_mode & 07777;
    {
        auto fd = TRY(open_fd(temp, O_WRONLY | O_CREAT | O_EXCL, static_cast<int>(mode)));
        auto written = write_all(fd.get(), bytes);
        if (written && ::fchmod(fd.get(), mode) != 0)
            written = fail(errno_text(errno));
        if (written && ::fsync(fd.get()) != 0)
            written = fail(errno_text(errno));
        if (!written) {
            ::unlink(temp.c_str());
            return written;
        }
    }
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
