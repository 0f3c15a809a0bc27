#include "agents/log_files.h"

#include <chrono>

namespace quietpad::agents {

void collect_jsonl_files(const fs::path& folder, std::vector<fs::path>& files) {
    if (files.size() >= kMaxLogFiles)
        return;
    std::error_code ec;
    fs::directory_iterator it(folder, ec);
    if (ec)
        return;
    for (fs::directory_iterator end; it != end; it.increment(ec)) {
        if (ec || files.size() >= kMaxLogFiles)
            return;
        // symlink_status: a link to a folder is not entered, so a link back up the tree cannot
        // send the walk round in circles.
        std::error_code status_ec;
        auto const status = it->symlink_status(status_ec);
        if (status_ec)
            continue;
        if (fs::is_directory(status)) {
            collect_jsonl_files(it->path(), files);
            if (files.size() >= kMaxLogFiles)
                return;
        } else if (it->path().extension() == ".jsonl") {
            files.push_back(it->path());
        }
    }
}

std::optional<fs::path> newest_file(const std::vector<fs::path>& files) {
    std::optional<fs::path> best;
    std::optional<fs::file_time_type> best_time;
    for (auto const& file : files) {
        std::error_code ec;
        std::optional<fs::file_time_type> time = fs::last_write_time(file, ec);
        if (ec)
            time.reset();
        // std::optional orders "no time" below every time, and >= lets the later file win a tie.
        if (!best || time >= best_time) {
            best = file;
            best_time = time;
        }
    }
    return best;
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

} // namespace quietpad::agents
