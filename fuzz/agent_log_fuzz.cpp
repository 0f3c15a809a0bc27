// The agent logs: line splitting, the line tests of Claude Code and Codex, the reading of a
// Codex log's first line, and the incremental reading of a log from a stored position. The
// input is the log's text; it is polled twice as it grows (cut where its first byte says) and
// once more unchanged, in a scratch HOME made once per process.

#include "agents/claude_code.h"
#include "agents/codex.h"
#include "agents/log_files.h"
#include "agents/read_position.h"
#include "fuzz_support.h"
#include "platform/text.h"

namespace {

using namespace quietpad;
namespace fs = std::filesystem;

constexpr std::string_view kMarkers[] = {
    "This session is being continued",
    "<local-command-caveat>",
    "<command-name>",
    "<system-reminder>",
};

// The lines give back the text: each followed by a line feed, a carriage return and a line
// feed, or the end.
void check_split(std::string_view text) {
    auto const lines = agents::split_lines(text);
    std::string_view rest = text;
    for (auto const line : lines) {
        FUZZ_CHECK(line.find('\n') == std::string_view::npos);
        FUZZ_CHECK(rest.starts_with(line));
        rest.remove_prefix(line.size());
        if (rest.starts_with("\r\n"))
            rest.remove_prefix(2);
        else if (rest.starts_with('\n'))
            rest.remove_prefix(1);
        else
            FUZZ_CHECK(rest.empty());
    }
    FUZZ_CHECK(rest.empty());
}

void check_prompt(const std::optional<std::string>& prompt) {
    if (!prompt)
        return;
    FUZZ_CHECK(!prompt->empty());
    FUZZ_CHECK(fuzz::is_trimmed(*prompt));
}

std::vector<std::string> claude_prompts(std::string_view text) {
    std::vector<std::string> prompts;
    for (auto const line : agents::split_lines(text)) {
        auto const parsed = parse_json(line);
        if (!parsed)
            continue;
        auto const claude = agents::claude_code_prompt(*parsed);
        auto const codex = agents::codex_prompt(*parsed);
        check_prompt(claude);
        check_prompt(codex);
        // A line has one "type": it cannot be a prompt of both agents.
        FUZZ_CHECK(!claude || !codex);
        if (claude) {
            for (auto marker : kMarkers)
                FUZZ_CHECK(!claude->starts_with(marker));
            prompts.push_back(*claude);
        }
    }
    return prompts;
}

std::vector<std::string> codex_prompts(std::string_view text) {
    std::vector<std::string> prompts;
    for (auto const line : agents::split_lines(text)) {
        if (auto const parsed = parse_json(line)) {
            if (auto prompt = agents::codex_prompt(*parsed))
                prompts.push_back(std::move(*prompt));
        }
    }
    return prompts;
}

// What a poll reads past `start`: from the start of the log when it lies past the end, and from
// the next line when it falls inside a character.
std::string_view tail_from(std::string_view text, std::size_t start) {
    if (start == 0 || start > text.size())
        return text;
    std::string_view tail = text.substr(start);
    if (!tail.empty() && (static_cast<unsigned char>(tail.front()) & 0xC0) == 0x80) {
        auto const feed = tail.find('\n');
        tail.remove_prefix(feed == std::string_view::npos ? tail.size() : feed + 1);
    }
    return tail;
}

void check_tail(const fs::path& file, std::string_view text, std::size_t start) {
    auto const tail = agents::read_log_tail(file, start);
    FUZZ_CHECK(tail && tail->end == text.size() && tail->text == tail_from(text, start));
}

// The first line as `codex_session_cwd` reads it.
void check_cwd(const fs::path& file, std::string_view text) {
    std::string_view line = text.substr(0, text.find('\n'));
    if (line.ends_with('\r'))
        line.remove_suffix(1);
    std::optional<std::string> want;
    if (auto parsed = parse_json(line); parsed && parsed->is_object()) {
        auto const payload = parsed->find("payload");
        if (payload != parsed->end() && payload->is_object()) {
            auto const cwd = payload->find("cwd");
            if (cwd != payload->end() && cwd->is_string())
                want = cwd->get<std::string>();
        }
    }
    // An empty file has no first line; "\n" has an empty one.
    FUZZ_CHECK(agents::codex_session_cwd(file) == (text.empty() ? std::nullopt : want));
}

using PromptsOf = std::vector<std::string> (*)(std::string_view);

// How much of the text a poll reads: up to and including its last line feed. A last line
// without one may still be being written.
std::size_t whole_lines_end(std::string_view text) {
    auto const feed = text.rfind('\n');
    return feed == std::string_view::npos ? 0 : feed + 1;
}

// Two polls as the log grows and one with nothing new: each whole line is read once, and a line
// cut by the first poll is read whole by the second.
void check_polls(const fs::path& file, std::string_view text, std::size_t cut,
                 std::string_view label, const agents::PromptReader& reader, PromptsOf prompts_of) {
    std::string_view const part = text.substr(0, cut);
    std::size_t const first_end = whole_lines_end(part);
    fuzz::write_file(file, part);
    auto const first = agents::read_new_prompts(label, "app", file, reader);
    FUZZ_CHECK(first && *first == prompts_of(part.substr(0, first_end)));
    FUZZ_CHECK(agents::read_position(label, "app").cursor == first_end);

    fuzz::write_file(file, text);
    std::size_t const end = whole_lines_end(text);
    auto const second = agents::read_new_prompts(label, "app", file, reader);
    FUZZ_CHECK(second && *second == prompts_of(text.substr(first_end, end - first_end)));

    auto const third = agents::read_new_prompts(label, "app", file, reader);
    FUZZ_CHECK(third && third->empty());
    FUZZ_CHECK(agents::read_position(label, "app").cursor == end);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const fs::path home = fuzz::use_scratch_home();
    static const fs::path file = home / "session.jsonl";
    static const fs::path config = home / ".config" / "QTPD" / "config.json";
    auto const text = fuzz::as_text(data, size);
    std::size_t const cut = text.empty() ? 0 : static_cast<unsigned char>(text[0]) % (size + 1);

    check_split(text);
    claude_prompts(text);

    fuzz::write_file(file, text);
    check_cwd(file, text);
    check_tail(file, text, cut);
    check_tail(file, text, size + 1 + cut);

    std::error_code ec;
    fs::remove(config, ec);
    check_polls(file, text, cut, agents::kClaudeCodeLabel, agents::claude_code_prompt,
                claude_prompts);
    check_polls(file, text, cut, agents::kCodexLabel, agents::codex_prompt, codex_prompts);
    return 0;
}
