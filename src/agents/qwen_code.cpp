// Qwen Code: ~/.qwen/projects/<slug>/chats/<session>.jsonl (Claude Code's slug), appended. A
// typed prompt is a "user" record's "message" → "parts" text; after an "@file" mention the
// agent appends the file to the parts. A slash command the agent sends to the model is a
// "system" record of subtype "slash_command" with "sentToModel" true, followed by a "user"
// record holding the agent's expansion of it.
#include "agents/jsonl_agent.h"
#include "agents/slug_folders.h"
#include "storage/json_members.h"

namespace quietpad::agents {

namespace {

constexpr std::string_view kAfterCommand = "after-slash-command";

class QwenCode final : public JsonlAgent {
public:
    std::string_view id() const override { return "qwen"; }
    std::string_view name() const override { return "Qwen Code"; }
    fs::path data_folder(const AgentHome& home) const override { return home.home / ".qwen"; }

    void find_sessions(const AgentHome& home, const fs::path& folder,
                       AgentState& state) const override {
        find_slug_sessions(home.home / ".qwen/projects", "chats", folder, state);
    }

protected:
    Record record(const Json& line, LogState& log) const override {
        auto const type = storage::string_member(line, "type");
        if (type == "system") {
            const Json* payload = storage::object_member(line, "systemPayload");
            if (storage::string_member(line, "subtype") == "slash_command" && payload &&
                storage::is_true_member(*payload, "sentToModel"))
                log.mark = kAfterCommand;
            return {};
        }
        if (type != "user")
            return {};
        if (auto version = storage::string_member(line, "version"))
            log.version = std::move(*version);
        Record user{RecordKind::user, {}, storage::string_member(line, "uuid").value_or("")};
        if (log.mark == kAfterCommand) {
            log.mark.clear();
            return user;
        }
        if (auto const provenance = storage::string_member(line, "provenance");
            provenance && *provenance != "real_user")
            return user;
        Record unplaced{RecordKind::unknown, {}, user.id};
        const Json* message = storage::object_member(line, "message");
        if (message == nullptr)
            return unplaced;
        auto const parts = message->find("parts");
        if (parts == message->end() || !parts->is_array())
            return unplaced;
        bool image = false;
        for (auto const& part : *parts) {
            if (!part.is_object())
                continue;
            if (part.contains("functionResponse") || part.contains("functionCall"))
                return user;
            if (part.contains("inlineData") || part.contains("fileData"))
                image = true;
        }
        if (auto prompt = typed(parts_text(*parts), image))
            return {RecordKind::prompt, std::move(*prompt), std::move(user.id)};
        return unplaced;
    }
};

} // namespace

const Agent& qwen_code_agent() {
    static QwenCode const agent;
    return agent;
}

} // namespace quietpad::agents
