#include "platform/folder.h"

#include "platform/files.h"

#include <cerrno>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quietpad::platform {
namespace {

std::int64_t nanoseconds(const timespec& time) {
    return std::int64_t{time.tv_sec} * 1'000'000'000 + time.tv_nsec;
}

} // namespace

Result<Folder> Folder::open(const fs::path& path) {
    DIR* const dir = ::opendir(path.c_str());
    if (dir == nullptr)
        return fail(errno_text(errno));
    return Folder(dir);
}

Folder& Folder::operator=(Folder&& other) noexcept {
    if (this != &other) {
        if (m_dir != nullptr)
            ::closedir(m_dir);
        // The source is left null, so its destructor closes nothing.
        m_dir = std::exchange(other.m_dir, nullptr);
    }
    return *this;
}

Folder::~Folder() {
    if (m_dir != nullptr)
        ::closedir(m_dir);
}

const char* Folder::next_name() {
    while (dirent const* const item = ::readdir(m_dir)) {
        char const* const name = item->d_name;
        if (std::strcmp(name, ".") != 0 && std::strcmp(name, "..") != 0)
            return name;
    }
    return nullptr;
}

Result<std::string_view> Folder::read_file_into(const char* name, std::string& buffer) {
    int fd;
    do {
        fd = ::openat(::dirfd(m_dir), name, O_RDONLY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return fail(errno_text(errno));
    return read_fd_into(UniqueFd(fd), buffer);
}

std::optional<FileStatus> Folder::status(const char* name) const {
    struct stat st {};
    if (::fstatat(::dirfd(m_dir), name, &st, 0) != 0)
        return std::nullopt;
    return FileStatus{static_cast<std::uint64_t>(st.st_ino), nanoseconds(st.st_mtim),
                      nanoseconds(st.st_ctim), static_cast<std::int64_t>(st.st_size),
                      S_ISDIR(st.st_mode)};
}

Result<Folder> Folder::open_folder(const char* name) const {
    int fd;
    do {
        fd = ::openat(::dirfd(m_dir), name, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return fail(errno_text(errno));
    DIR* const dir = ::fdopendir(fd);
    if (dir == nullptr) {
        int const err = errno;
        ::close(fd);
        return fail(errno_text(err));
    }
    return Folder(dir);
}

} // namespace quietpad::platform
