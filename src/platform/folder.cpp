/*
 * Walks a folder and opens its files through a single DIR handle that a Folder owns until it is
 * destroyed or moved from. next_name yields a name, and read_file_into resolves it against the
 * same handle's descriptor and passes the opened file to read_fd_into. Both need an open handle,
 * so neither may be called on a moved-from Folder.
 */
#include "platform/folder.h"

#include "platform/files.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace quietpad::platform {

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

} // namespace quietpad::platform
