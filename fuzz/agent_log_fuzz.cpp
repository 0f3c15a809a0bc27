// The agent logs: line splitting, the reading of a log's tail from a position, and each
// agent's reading of a session log from its state. The input is the log's text; it is read
// twice as it grows (cut where its first byte says) and once more unchanged, in a scratch HOME
// made once per process, and what the two reads found must be what one read of the whole finds.

#include "agents/agent.h"
#include "agents/log_files.h"
#include "fuzz_support.h"
#include "platform/text.h"

namespace {

using namespace quietpad;
namespace fs = std::filesystem;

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

// How much of the text a poll reads: up to and including its last line feed. A last line
// without one may still be being written.
std::size_t whole_lines_end(std::string_view text) {
    auto const feed = text.rfind('\n');
    return feed == std::string_view::npos ? 0 : feed + 1;
}

void check_prompts(const std::vector<agents::Prompt>& prompts) {
    for (auto const& prompt : prompts) {
        FUZZ_CHECK(!prompt.text.empty() || prompt.image);
        FUZZ_CHECK(fuzz::is_trimmed(prompt.text));
    }
}

// Two reads as the log grows and one with nothing new: each whole line is read once, a line cut
// by the first read is read whole by the second, and together they find what one read finds.
void check_reads(const agents::Agent& agent, const agents::AgentHome& home, const fs::path& file,
                 std::string_view text, std::size_t cut) {
    std::string_view const part = text.substr(0, cut);
    agents::LogState log;
    fuzz::write_file(file, part);
    auto found = agent.read_log(home, file.native(), log);
    FUZZ_CHECK(log.at == whole_lines_end(part));

    fuzz::write_file(file, text);
    auto const second = agent.read_log(home, file.native(), log);
    FUZZ_CHECK(log.at == whole_lines_end(text));
    found.insert(found.end(), second.begin(), second.end());
    FUZZ_CHECK(agent.read_log(home, file.native(), log).empty());
    check_prompts(found);

    agents::LogState fresh;
    auto const whole = agent.read_log(home, file.native(), fresh);
    FUZZ_CHECK(whole.size() == found.size());
    for (std::size_t i = 0; i < whole.size() && i < found.size(); ++i)
        FUZZ_CHECK(whole[i].text == found[i].text && whole[i].image == found[i].image);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const fs::path home = fuzz::use_scratch_home();
    static const fs::path file = home / "session.jsonl";
    auto const text = fuzz::as_text(data, size);
    std::size_t const cut = text.empty() ? 0 : static_cast<unsigned char>(text[0]) % (size + 1);

    check_split(text);
    fuzz::write_file(file, text);
    check_tail(file, text, cut);
    check_tail(file, text, size + 1 + cut);

    agents::AgentHome const where{home, home / ".local/share"};
    for (const agents::Agent* agent : agents::all_agents()) {
        if (agent->id() != "opencode") // a database, not a text log
            check_reads(*agent, where, file, text, cut);
    }
    return 0;
}
