#include "agents/log_files.h"

#include <chrono>
#include <dirent.h>
#include <fstream>
#include <sys/stat.h>

namespace quietpad::agents {

namespace {

bool is_ascii_alnum(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

bool is_continuation_byte(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

} // namespace

std::string folder_slug(const fs::path& folder) {
    std::string const& text = folder.native();
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        auto const c = static_cast<unsigned char>(text[i]);
        if (is_ascii_alnum(c)) {
            out += static_cast<char>(c);
        } else if (c >= 0xF0 && c <= 0xF4) {
            out += "--"; // four bytes: a surrogate pair in UTF-16
        } else if (!is_continuation_byte(static_cast<char>(c))) {
            out += '-';
        }
    }
    return out;
}

std::optional<Stamp> stamp_of(const fs::path& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return std::nullopt;
    return Stamp{static_cast<std::int64_t>(st.st_size),
                 static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec};
}

std::vector<std::string> folder_names(const fs::path& folder) {
    std::vector<std::string> names;
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr)
        return names;
    while (const dirent* entry = ::readdir(dir)) {
        std::string_view const name = entry->d_name;
        if (name != "." && name != "..")
            names.emplace_back(name);
    }
    ::closedir(dir);
    return names;
}

std::vector<std::string_view> split_lines(std::string_view text) {
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        auto const feed = text.find('\n');
        std::string_view line = text.substr(0, feed);
        text = feed == std::string_view::npos ? std::string_view{} : text.substr(feed + 1);
        if (feed != std::string_view::npos && line.ends_with('\r'))
            line.remove_suffix(1);
        lines.push_back(line);
    }
    return lines;
}

std::optional<LogTail> read_log_tail(const fs::path& file, std::uint64_t start) {
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return std::nullopt;
    in.seekg(0, std::ios::end);
    auto const size = in.tellg();
    if (size < 0)
        return std::nullopt;
    if (start > static_cast<std::uint64_t>(size))
        start = 0;
    in.seekg(static_cast<std::streamoff>(start));
    if (!in)
        return std::nullopt;

    // Only the part past the position is read: a long agent session grows to tens of megabytes.
    LogTail tail;
    char buffer[64 * 1024];
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0)
        tail.text.append(buffer, static_cast<std::size_t>(in.gcount()));
    if (in.bad())
        return std::nullopt;
    tail.end = start + tail.text.size();

    if (start > 0 && !tail.text.empty() && is_continuation_byte(tail.text.front())) {
        auto const feed = tail.text.find('\n');
        tail.text.erase(0, feed == std::string::npos ? tail.text.size() : feed + 1);
    }
    return tail;
}

std::optional<std::string> first_line(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::string line;
    char buffer[16 * 1024];
    while (line.size() < (1u << 20)) {
        in.read(buffer, sizeof buffer);
        auto const got = static_cast<std::size_t>(in.gcount());
        if (got == 0)
            break;
        std::string_view const chunk(buffer, got);
        auto const feed = chunk.find('\n');
        line.append(chunk.substr(0, feed));
        if (feed != std::string_view::npos)
            break;
    }
    if (line.ends_with('\r'))
        line.pop_back();
    return line;
}

std::int64_t now_ns() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

} // namespace quietpad::agents
