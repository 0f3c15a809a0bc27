// GitHub Copilot CLI: ~/.copilot/session-state/<session>/events.jsonl, appended, resumed
// sessions included; its first record ("session.start") names the working folder. A typed
// prompt is a "user.message" record's "data" → "content"; "transformedContent" is what the agent
// made of it. A "!" command is a "tool.user_requested" record and no prompt.
#include "agents/jsonl_agent.h"
#include "agents/log_files.h"
#include "platform/paths.h"
#include "storage/json_members.h"

namespace quietpad::agents {

namespace {

// Two seconds in nanoseconds, taken off the last scan time so that a folder stamped slightly
// before that scan is still examined.
constexpr std::int64_t kClockSlackNs = 2'000'000'000;

// The difference between the last two matters: theirs is final for a waiting log, while unknown is
// tried again on the next search.
enum class Placed { ours, theirs, unknown };

Placed place(const fs::path& events, const fs::path& folder) {
    auto const line = first_line(events);
    // A file that is missing, empty or holds a half-written first record may still be completed,
    // so it is not ruled out yet.
    if (!line || line->empty())
        return Placed::unknown;
    auto const parsed = parse_json(*line);
    if (!parsed || !parsed->is_object())
        return Placed::unknown;
    const Json* data = storage::object_member(*parsed, "data");
    const Json* context = data ? storage::object_member(*data, "context") : nullptr;
    auto const cwd = context ? storage::string_member(*context, "cwd") : std::nullopt;
    // A readable first record without a working folder counts as theirs, since waiting would not
    // change it.
    return cwd && platform::is_within(fs::path(*cwd), folder) ? Placed::ours : Placed::theirs;
}

// "/init", "/review file": the agent's own commands, which it expands itself.
bool is_slash_command(std::string_view text) {
    if (text.size() < 2 || text.front() != '/' || !(text[1] >= 'a' && text[1] <= 'z'))
        return false;
    // Only the first word decides: "/review src/a.cpp" is a command, while "/tmp/log" has a second
    // slash and "/notes.txt" a dot, so both stay prompts.
    std::string_view const word = text.substr(0, text.find_first_of(" \n\t"));
    return word.find('/', 1) == std::string_view::npos && word.find('.') == std::string_view::npos;
}

// find_sessions collects the event files that belong to a project, and record sorts their lines.
// Between calls, state.folders keeps the time of the session root under "root" and each file still
// waiting for its first record under "?:" plus its path.
class Copilot final : public JsonlAgent {
public:
    std::string_view id() const override { return "copilot"; }
    std::string_view name() const override { return "Copilot CLI"; }
    fs::path data_folder(const AgentHome& home) const override { return home.home / ".copilot"; }

    void find_sessions(const AgentHome& home, const fs::path& folder,
                       AgentState& state) const override {
        fs::path const root = home.home / ".copilot/session-state";
        // A scan at 10 s lets the next one examine folders changed at 8 s or later. Before the
        // first scan the bound is 0, which lets old sessions in as well.
        std::int64_t const looked = state.started ? state.scanned_at - kClockSlackNs : 0;
        auto place_into = [&](const fs::path& events) {
            Placed const placed = place(events, folder);
            if (placed == Placed::ours)
                state.logs.try_emplace(events.native());
            else if (placed == Placed::unknown)
                state.folders["?:" + events.native()] = 0;
            return placed;
        };
        // Waiting files come before the check of the root's time, because writing a first record
        // inside a session folder does not change the root, and the early return below would skip
        // them.
        for (auto it = state.folders.begin(); it != state.folders.end();) {
            if (!it->first.starts_with("?:")) {
                ++it;
                continue;
            }
            fs::path const events = it->first.substr(2);
            Placed const placed = place(events, folder);
            if (placed == Placed::ours)
                state.logs.try_emplace(events.native());
            // The session folder is tested, not the file, since events.jsonl may not exist yet.
            // Once the folder is gone, the entry is dropped.
            if (placed == Placed::unknown && stamp_of(events.parent_path()))
                ++it;
            else
                it = state.folders.erase(it);
        }
        // A new session is a new folder in session-state; the folder's own time says when one
        // was added, and each new one's time that it is new.
        auto const stamp = stamp_of(root);
        if (!stamp)
            return;
        auto& time = state.folders["root"];
        if (time == stamp->mtime && state.started)
            return;
        // This time was taken before the listing, so a session added meanwhile gives the root a
        // newer one and the next call lists again.
        time = stamp->mtime;
        for (auto const& name : folder_names(root)) {
            if (name.starts_with("."))
                continue;
            fs::path const events = root / name / "events.jsonl";
            if (state.logs.contains(events.native()))
                continue;
            // Sessions placed as theirs are not remembered, so this time check is what spares
            // reading their first lines again at each listing.
            auto const session_stamp = stamp_of(root / name);
            if (!session_stamp || session_stamp->mtime < looked)
                continue;
            place_into(events);
        }
    }

protected:
    Record record(const Json& line, LogState& log) const override {
        auto const type = storage::string_member(line, "type");
        const Json* data = storage::object_member(line, "data");
        if (!type || data == nullptr)
            return {};
        if (*type == "session.start") {
            if (auto version = storage::string_member(*data, "copilotVersion"))
                log.version = std::move(*version);
            return {};
        }
        // Other record types return the default record. A "user." type other than "user.message"
        // is reported as unknown with its id, so a new kind of user record does not pass
        // unnoticed.
        if (!type->starts_with("user."))
            return {};
        Record user{RecordKind::user, {}, storage::string_member(line, "id").value_or("")};
        if (*type != "user.message")
            return {RecordKind::unknown, {}, std::move(user.id)};
        auto const content = storage::string_member(*data, "content").value_or("");
        bool image = false;
        if (auto const attachments = data->find("attachments");
            attachments != data->end() && attachments->is_array()) {
            for (auto const& attachment : *attachments) {
                auto const kind = attachment.is_object()
                                      ? storage::string_member(attachment, "type").value_or("")
                                      : std::string();
                auto const mime = attachment.is_object()
                                      ? storage::string_member(attachment, "mimeType").value_or("")
                                      : std::string();
                // Either sign is enough: type "image", or a MIME type such as "image/png" under
                // another type.
                image = image || kind == "image" || mime.starts_with("image/");
            }
        }
        // Tested before typed, which would otherwise get "/init" as an ordinary prompt.
        if (is_slash_command(content))
            return user;
        if (auto prompt = typed(content, image))
            return {RecordKind::prompt, std::move(*prompt), std::move(user.id)};
        // A "user.message" that yields no prompt ends as unknown rather than user, because its
        // content may have a shape not read here.
        return {RecordKind::unknown, {}, std::move(user.id)};
    }
};

} // namespace

const Agent& copilot_agent() {
    // Built on the first call and kept until the program ends, so the pointer held by all_agents
    // stays valid.
    static Copilot const agent;
    return agent;
}

} // namespace quietpad::agents
