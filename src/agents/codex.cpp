// Codex: ~/.codex/sessions/YYYY/MM/DD/rollout-*.jsonl, one file per session (a resumed session
// goes on in its file), the first line "session_meta" with the working folder. A typed prompt
// (codex and codex exec alike) is an "item_completed" event of a "UserMessage" item with text
// parts; versions before 0.160 wrote a "user_message" event instead. Either comes with a copy as
// a "response_item" of role "user", which is not read, so a prompt is logged once.
#include "agents/jsonl_agent.h"
#include "agents/log_files.h"
#include "platform/paths.h"
#include "storage/json_members.h"

#include <algorithm>

namespace quietpad::agents {

namespace {

constexpr std::int64_t kClockSlackNs = 2'000'000'000;

bool is_number_name(const std::string& name, std::size_t size) {
    return name.size() == size &&
           std::all_of(name.begin(), name.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The dated folders, oldest first, as "YYYY/MM/DD".
std::vector<std::string> day_folders(const fs::path& sessions, const std::string& from) {
    std::vector<std::string> days;
    auto sorted = [](std::vector<std::string> names, std::size_t size) {
        std::erase_if(names, [&](const std::string& n) { return !is_number_name(n, size); });
        std::sort(names.begin(), names.end());
        return names;
    };
    std::string const from_year = from.substr(0, 4), from_month = from.substr(0, 7);
    for (auto const& year : sorted(folder_names(sessions), 4)) {
        if (year < from_year)
            continue;
        for (auto const& month : sorted(folder_names(sessions / year), 2)) {
            std::string const year_month = std::string(year).append("/").append(month);
            if (year_month < from_month)
                continue;
            for (auto const& day : sorted(folder_names(sessions / year / month), 2)) {
                std::string const date = std::string(year_month).append("/").append(day);
                if (date >= from)
                    days.push_back(date);
            }
        }
    }
    return days;
}

enum class Placed { ours, theirs, unknown };

// Whether a session log is one the developer held in `folder`: its session_meta names a working
// folder inside it, and it is not a session Codex started itself (a /review runs as one).
Placed place(const fs::path& log, const fs::path& folder) {
    auto const line = first_line(log);
    if (!line || line->empty())
        return Placed::unknown;
    auto const parsed = parse_json(*line);
    if (!parsed || !parsed->is_object())
        return Placed::unknown;
    const Json* payload = storage::object_member(*parsed, "payload");
    if (payload == nullptr)
        return Placed::theirs;
    auto const cwd = storage::string_member(*payload, "cwd");
    if (!cwd || !platform::is_within(fs::path(*cwd), folder))
        return Placed::theirs;
    auto const source = payload->find("source");
    if (source != payload->end() && source->is_object() && source->contains("subagent"))
        return Placed::theirs;
    return Placed::ours;
}

// The session's first line: the version of Codex that wrote the log and the session's id, which
// tells the session's own thread from the threads it starts.
void read_session_meta(const Json& payload, LogState& log) {
    if (auto version = storage::string_member(payload, "cli_version"))
        log.version = std::move(*version);
    if (auto session = storage::string_member(payload, "id"))
        log.mark = std::move(*session);
}

// The model's copy of a prompt: not read (the event is), but counted, so that a log whose prompt
// events are of a shape not read here is noticed.
Record model_copy(const Json& payload) {
    if (storage::string_member(payload, "type") != "message" ||
        storage::string_member(payload, "role") != "user")
        return {};
    auto const content = payload.find("content");
    if (content == payload.end() || !content->is_array() || content->empty() ||
        !content->front().is_object())
        return {};
    auto const text = storage::string_member(content->front(), "text").value_or("");
    if (text.starts_with("<"))
        return {};
    return {RecordKind::unknown, {}, {}};
}

// A "user_message" event: the prompt as one text, the images listed beside it.
Record user_message(const Json& payload) {
    auto const message = storage::string_member(payload, "message").value_or("");
    bool image = false;
    for (const char* images : {"images", "local_images"}) {
        auto const it = payload.find(images);
        image = image || (it != payload.end() && it->is_array() && !it->empty());
    }
    if (auto prompt = typed(message, image))
        return {RecordKind::prompt, std::move(*prompt), {}};
    return {};
}

// An "item_completed" event holding a user message: the prompt in parts, text and images.
Record completed_user_message(const Json& payload, const LogState& log) {
    const Json* item = storage::object_member(payload, "item");
    if (item == nullptr || storage::string_member(*item, "type") != "UserMessage")
        return {};
    // A thread of its own in the session (a review, a sub-agent): Codex wrote that prompt.
    auto const thread = storage::string_member(payload, "thread_id");
    if (thread && !log.mark.empty() && *thread != log.mark)
        return {};
    std::string text;
    bool image = false;
    auto const content = item->find("content");
    if (content != item->end() && content->is_array()) {
        for (auto const& part : *content) {
            if (!part.is_object())
                continue;
            auto const part_type = storage::string_member(part, "type").value_or("");
            if (part_type == "text") {
                if (!text.empty())
                    text += "\n";
                text += storage::string_member(part, "text").value_or("");
            } else if (part_type.find("image") != std::string::npos) {
                image = true;
            }
        }
    }
    if (auto prompt = typed(text, image))
        return {RecordKind::prompt, std::move(*prompt), {}};
    return {};
}

class Codex final : public JsonlAgent {
public:
    std::string_view id() const override { return "codex"; }
    std::string_view name() const override { return "Codex"; }
    fs::path data_folder(const AgentHome& home) const override { return home.home / ".codex"; }

    void find_sessions(const AgentHome& home, const fs::path& folder,
                       AgentState& state) const override {
        fs::path const sessions = home.home / ".codex/sessions";
        std::int64_t const looked = state.started ? state.scanned_at - kClockSlackNs : 0;
        // Logs whose first line was not written yet when they were met.
        for (auto it = state.folders.begin(); it != state.folders.end();) {
            if (!it->first.starts_with("?:")) {
                ++it;
                continue;
            }
            fs::path const log = it->first.substr(2);
            Placed const placed = place(log, folder);
            if (placed == Placed::ours)
                state.logs.try_emplace(log.native());
            if (placed == Placed::unknown && stamp_of(log))
                ++it;
            else
                it = state.folders.erase(it);
        }
        // New sessions are only in today's folder (or the day folders after the newest seen).
        for (auto const& day : day_folders(sessions, state.day)) {
            fs::path const dir = sessions / day;
            auto const stamp = stamp_of(dir);
            if (!stamp)
                continue;
            auto& time = state.folders["d:" + day];
            bool const changed = time != stamp->mtime;
            time = stamp->mtime;
            if (day > state.day) {
                // Days before the newest are looked at no more.
                std::erase_if(state.folders, [&](auto const& entry) {
                    return entry.first.starts_with("d:") && entry.first.substr(2) < day;
                });
                state.day = day;
            }
            if (!changed)
                continue;
            for (auto const& name : folder_names(dir)) {
                if (!name.ends_with(".jsonl"))
                    continue;
                fs::path const log = dir / name;
                if (state.logs.contains(log.native()))
                    continue;
                auto const log_stamp = stamp_of(log);
                if (!log_stamp || log_stamp->mtime < looked)
                    continue; // there at the last look, and placed then
                Placed const placed = place(log, folder);
                if (placed == Placed::ours)
                    state.logs.try_emplace(log.native());
                else if (placed == Placed::unknown)
                    state.folders["?:" + log.native()] = 0;
            }
        }
    }

protected:
    Record record(const Json& line, LogState& log) const override {
        auto const type = storage::string_member(line, "type");
        const Json* payload = storage::object_member(line, "payload");
        if (!type || payload == nullptr)
            return {};
        if (*type == "session_meta") {
            read_session_meta(*payload, log);
            return {};
        }
        if (*type == "response_item")
            return model_copy(*payload);
        if (*type != "event_msg")
            return {};
        auto const kind = storage::string_member(*payload, "type");
        if (kind == "user_message")
            return user_message(*payload);
        if (kind == "item_completed")
            return completed_user_message(*payload, log);
        return {};
    }
};

} // namespace

const Agent& codex_agent() {
    static Codex const agent;
    return agent;
}

} // namespace quietpad::agents
