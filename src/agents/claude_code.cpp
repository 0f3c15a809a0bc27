// Claude Code: ~/.claude/projects/<slug>/<session>.jsonl, one JSON record per line, appended.
// A typed prompt is a "user" record marked "promptSource" "typed" ("sdk" for claude -p), its
// "message" → "content" a text or an array of text and image parts. The agent writes "user"
// records itself too: tool results, the output of "!" commands, custom slash commands' text,
// background tasks' notifications, compact summaries.
#include "agents/jsonl_agent.h"
#include "agents/slug_folders.h"
#include "platform/text.h"
#include "storage/json_members.h"

namespace quietpad::agents {

namespace {

// How the agent's own user records begin. Records of versions that mark their origin are told
// apart by the mark; these catch the rest.
constexpr std::string_view kAgentMarkers[] = {
    "This session is being continued",
    "<local-command-caveat>",
    "<local-command-stdout>",
    "<local-command-stderr>",
    "<command-name>",
    "<command-message>",
    "<command-args>",
    "<system-reminder>",
    "<bash-input>",
    "<bash-stdout>",
    "<bash-stderr>",
    "<task-notification>",
    "<user-prompt-submit-hook>",
    "Caveat: The messages below were generated",
    "[Request interrupted by user",
};

// Claude keeps a paste as <pasted_content id="…">text</pasted_content> in the prompt; the
// developer pasted the text.
std::string unwrap_pastes(std::string text) {
    constexpr std::string_view kOpen = "<pasted_content";
    constexpr std::string_view kClose = "</pasted_content>";
    std::size_t at = 0;
    while ((at = text.find(kOpen, at)) != std::string::npos) {
        auto const end = text.find('>', at);
        if (end == std::string::npos)
            break;
        std::size_t cut = end + 1;
        if (cut < text.size() && text[cut] == '\n')
            ++cut;
        text.erase(at, cut - at);
    }
    at = 0;
    while ((at = text.find(kClose, at)) != std::string::npos) {
        std::size_t from = at;
        if (from > 0 && text[from - 1] == '\n')
            --from;
        text.erase(from, at + kClose.size() - from);
        at = from;
    }
    return text;
}

class ClaudeCode final : public JsonlAgent {
public:
    std::string_view id() const override { return "claude-code"; }
    std::string_view name() const override { return "Claude Code"; }
    fs::path data_folder(const AgentHome& home) const override { return home.home / ".claude"; }

    void find_sessions(const AgentHome& home, const fs::path& folder,
                       AgentState& state) const override {
        find_slug_sessions(home.home / ".claude/projects", {}, folder, state);
    }

protected:
    Record record(const Json& line, LogState& log) const override {
        if (storage::string_member(line, "type") != "user")
            return {};
        if (auto version = storage::string_member(line, "version"))
            log.version = std::move(*version);
        Record user{RecordKind::user, {}, storage::string_member(line, "uuid").value_or("")};
        for (const char* mark :
             {"isMeta", "isSidechain", "isCompactSummary", "isVisibleInTranscriptOnly"}) {
            if (storage::is_true_member(line, mark))
                return user;
        }
        auto const source = storage::string_member(line, "promptSource");
        if (source && *source != "typed" && *source != "sdk")
            return user;
        // Marked typed, but in a shape not read here: a later version's.
        Record unplaced{source ? RecordKind::unknown : RecordKind::user, {}, user.id};
        if (const Json* origin = storage::object_member(line, "origin");
            origin && storage::string_member(*origin, "kind").value_or("human") != "human")
            return user;

        const Json* message = storage::object_member(line, "message");
        if (message == nullptr)
            return unplaced;
        auto const content = message->find("content");
        if (content == message->end())
            return unplaced;
        std::string text;
        bool image = false;
        if (content->is_string()) {
            text = content->get<std::string>();
        } else if (content->is_array()) {
            for (auto const& part : *content) {
                auto const type = part.is_object() ? storage::string_member(part, "type")
                                                   : std::optional<std::string>{};
                if (type == "text") {
                    if (!text.empty())
                        text += "\n";
                    text += storage::string_member(part, "text").value_or("");
                } else if (type == "image") {
                    image = true;
                } else if (type == "tool_result") {
                    return user;
                } else {
                    return unplaced;
                }
            }
        } else {
            return unplaced;
        }
        std::string_view const trimmed = platform::trim(text);
        for (auto marker : kAgentMarkers) {
            if (trimmed.starts_with(marker))
                return user;
        }
        if (auto prompt = typed(unwrap_pastes(std::string(trimmed)), image))
            return {RecordKind::prompt, std::move(*prompt), std::move(user.id)};
        return user;
    }
};

} // namespace

const Agent& claude_code_agent() {
    static ClaudeCode const agent;
    return agent;
}

} // namespace quietpad::agents
