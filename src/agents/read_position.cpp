#include "agents/read_position.h"

#include "agents/log_files.h"
#include "platform/paths.h"
#include "storage/config.h"

#include <fstream>

namespace quietpad::agents {

namespace {

std::string file_key(std::string_view label, std::string_view project) {
    return std::string(label) + "File::" + std::string(project);
}

std::string cursor_key(std::string_view label, std::string_view project) {
    return std::string(label) + "Cursor::" + std::string(project);
}

bool is_continuation_byte(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

} // namespace

ReadPosition read_position(std::string_view label, std::string_view project) {
    Json const config = storage::read_config();
    ReadPosition position;
    if (!config.is_object())
        return position;
    if (auto it = config.find(file_key(label, project)); it != config.end() && it->is_string())
        position.file = it->get<std::string>();
    if (auto it = config.find(cursor_key(label, project));
        it != config.end() && it->is_number_unsigned())
        position.cursor = it->get<std::uint64_t>();
    return position;
}

Result<void> store_position(std::string_view label, std::string_view project,
                            const ReadPosition& position) {
    return storage::update_config([&](Json& config) {
        config[file_key(label, project)] = position.file;
        config[cursor_key(label, project)] = position.cursor;
    });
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

    // Only the part past the position is read: a long agent session grows to tens of megabytes
    // and is polled every few seconds.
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

Result<std::vector<std::string>> read_new_prompts(std::string_view label, std::string_view project,
                                                  const fs::path& file,
                                                  const PromptReader& prompt_of) {
    std::string const file_text = platform::display(file);
    ReadPosition const stored = read_position(label, project);
    std::uint64_t const start = stored.file == file_text ? stored.cursor : 0;

    auto const tail = read_log_tail(file, start);
    if (!tail)
        return std::vector<std::string>{};

    // Only whole lines are read. The agent may be half way through writing its last line; the
    // position stays before it, and the line is read in full by a later poll once its feed is
    // there.
    std::string_view const text = tail->text;
    auto const last_feed = text.rfind('\n');
    std::string_view const whole =
        last_feed == std::string_view::npos ? std::string_view{} : text.substr(0, last_feed + 1);
    std::uint64_t const whole_end = tail->end - (text.size() - whole.size());

    std::vector<std::string> prompts;
    for (std::string_view line : split_lines(whole)) {
        auto const parsed = parse_json(line);
        if (!parsed)
            continue;
        if (auto prompt = prompt_of(*parsed))
            prompts.push_back(std::move(*prompt));
    }
    // An unchanged position is not written again: polls come every few seconds per project, and
    // each write of the settings file is flushed to disk.
    ReadPosition const reached{file_text, whole_end};
    if (reached.file != stored.file || reached.cursor != stored.cursor)
        TRY(store_position(label, project, reached));
    return prompts;
}

} // namespace quietpad::agents
