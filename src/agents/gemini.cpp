// Gemini CLI: ~/.gemini/projects.json names each working folder; the sessions of a folder are
// ~/.gemini/tmp/<name>/chats/session-*.jsonl. A record is appended again under its id when it
// changes, and "$set" lines patch the session, so a record is read once per id. A typed prompt
// is a "user" record with text parts ("displayContent" when the agent added files to them). The
// agent's own "user" records: the session context, tool results, the report of a "!" command.
// (logs.json beside the chats, rewritten whole, lists typed lines without the -p prompts.)
#include "agents/jsonl_agent.h"
#include "agents/log_files.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "storage/json_members.h"

namespace quietpad::agents {

namespace {

class Gemini final : public JsonlAgent {
public:
    std::string_view id() const override { return "gemini"; }
    std::string_view name() const override { return "Gemini CLI"; }
    fs::path data_folder(const AgentHome& home) const override { return home.home / ".gemini"; }

    void find_sessions(const AgentHome& home, const fs::path& folder,
                       AgentState& state) const override {
        fs::path const root = home.home / ".gemini";
        fs::path const projects = root / "projects.json";
        // The names of the project's working folders ("n:" + name), found again only when
        // projects.json changed.
        if (auto const stamp = stamp_of(projects)) {
            auto& time = state.folders["projects"];
            if (time != stamp->mtime) {
                time = stamp->mtime;
                auto const text = platform::read_file(projects);
                Json const parsed = text ? parse_json(*text).value_or(Json()) : Json();
                const Json* map =
                    parsed.is_object() ? storage::object_member(parsed, "projects") : nullptr;
                if (map != nullptr) {
                    for (auto const& [path, name] : map->items()) {
                        if (!name.is_string() || !platform::is_within(fs::path(path), folder))
                            continue;
                        state.folders.try_emplace("n:" + name.get<std::string>(), 0);
                    }
                }
            }
        }
        for (auto& [key, time] : state.folders) {
            if (!key.starts_with("n:"))
                continue;
            fs::path const chats = root / "tmp" / key.substr(2) / "chats";
            auto const stamp = stamp_of(chats);
            if (!stamp || stamp->mtime == time)
                continue;
            time = stamp->mtime;
            for (auto const& name : folder_names(chats)) {
                if (name.ends_with(".jsonl"))
                    state.logs.try_emplace((chats / name).native());
            }
        }
    }

protected:
    Record record(const Json& line, LogState&) const override {
        if (storage::string_member(line, "type") != "user")
            return {};
        Record user{RecordKind::user, {}, storage::string_member(line, "id").value_or("")};
        auto const display = line.find("displayContent");
        auto const content = line.find("content");
        const Json& parts = display != line.end() && display->is_array() ? *display
                            : content != line.end()                      ? *content
                                                                         : Json::array();
        if (!parts.is_array())
            return {RecordKind::unknown, {}, std::move(user.id)};
        bool image = false;
        for (auto const& part : parts) {
            if (!part.is_object())
                continue;
            if (part.contains("functionResponse") || part.contains("functionCall"))
                return user;
            if (part.contains("inlineData") || part.contains("fileData"))
                image = true;
        }
        std::string const text = parts_text(parts);
        if (text.starts_with("<session_context>") ||
            text.starts_with("I ran the following shell command:"))
            return user;
        if (auto prompt = typed(text, image))
            return {RecordKind::prompt, std::move(*prompt), std::move(user.id)};
        return {RecordKind::unknown, {}, std::move(user.id)};
    }
};

} // namespace

const Agent& gemini_agent() {
    static Gemini const agent;
    return agent;
}

} // namespace quietpad::agents
