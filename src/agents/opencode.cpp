// OpenCode: one SQLite database, $XDG_DATA_HOME/opencode/opencode.db (write-ahead log), with
// "session" (its working folder in "directory"; "parent_id" set for the sub-agents it starts),
// "message" (JSON "data" with the "role") and "part" (JSON "data": a "text" part, "synthetic"
// when the agent wrote it, or a "file"). It is opened read-only and read by record ids: each
// session remembers the last message read. `opencode run "x"` stores the prompt in quotes; a
// built-in command is stored as the text of its template.
#include "agents/agent.h"
#include "agents/log_files.h"
#include "platform/text.h"
#include "storage/json_members.h"

#include <sqlite3.h>

namespace quietpad::agents {

namespace {

constexpr std::string_view kKeyPrefix = "opencode:";
constexpr int kBusyWaitMs = 2000;

// A built-in command ("/init") is stored as its template's text, with no mark: its template's
// first words tell it.
constexpr std::string_view kCommandTemplates[] = {
    "Create or update `AGENTS.md` for this repository.",
};

class Database {
public:
    explicit Database(const fs::path& file) {
        std::string const uri = "file:" + file.native() + "?mode=ro";
        if (sqlite3_open_v2(uri.c_str(), &m_db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) !=
            SQLITE_OK) {
            sqlite3_close(m_db);
            m_db = nullptr;
            return;
        }
        // The agent writes while it runs: a read waits for its write to end, retrying.
        sqlite3_busy_timeout(m_db, kBusyWaitMs);
    }
    ~Database() { sqlite3_close(m_db); }
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;
    sqlite3* get() const { return m_db; }

private:
    sqlite3* m_db = nullptr;
};

class Statement {
public:
    Statement(sqlite3* db, const char* sql) {
        if (db == nullptr || sqlite3_prepare_v2(db, sql, -1, &m_stmt, nullptr) != SQLITE_OK)
            m_stmt = nullptr;
    }
    ~Statement() { sqlite3_finalize(m_stmt); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    explicit operator bool() const { return m_stmt != nullptr; }
    void bind(int index, std::string_view text) {
        sqlite3_bind_text(m_stmt, index, text.data(), static_cast<int>(text.size()),
                          SQLITE_TRANSIENT);
    }
    void bind(int index, std::int64_t value) { sqlite3_bind_int64(m_stmt, index, value); }
    /// The next row; false at the end and on an error (then `failed` says so).
    bool step() {
        if (m_stmt == nullptr) {
            m_failed = true;
            return false;
        }
        int const status = sqlite3_step(m_stmt);
        m_failed = status != SQLITE_ROW && status != SQLITE_DONE;
        return status == SQLITE_ROW;
    }
    bool failed() const { return m_failed; }
    std::string text(int column) const {
        auto const* bytes = sqlite3_column_text(m_stmt, column);
        return bytes ? std::string(reinterpret_cast<const char*>(bytes),
                                   static_cast<std::size_t>(sqlite3_column_bytes(m_stmt, column)))
                     : std::string();
    }
    std::int64_t number(int column) const { return sqlite3_column_int64(m_stmt, column); }

private:
    sqlite3_stmt* m_stmt = nullptr;
    bool m_failed = false;
};

fs::path database(const AgentHome& home) {
    return home.data_home / "opencode/opencode.db";
}

// The database and its write-ahead log as one stamp: any write changes it.
std::optional<Stamp> database_stamp(const fs::path& db) {
    auto stamp = stamp_of(db);
    if (!stamp)
        return std::nullopt;
    if (auto const wal = stamp_of(fs::path(db.native() + "-wal"))) {
        stamp->size += wal->size;
        stamp->mtime = std::max(stamp->mtime, wal->mtime);
    }
    return stamp;
}

// The bookmark "<time created>:<message id>" of the last message read.
std::pair<std::int64_t, std::string> split_mark(const std::string& mark) {
    auto const colon = mark.find(':');
    if (colon == std::string::npos)
        return {-1, {}};
    return {std::strtoll(mark.substr(0, colon).c_str(), nullptr, 10), mark.substr(colon + 1)};
}

// The text of a user message's parts the developer wrote, and whether an image came with them.
// Nothing while the message has no parts yet (the agent writes them just after it).
std::optional<Prompt> message_prompt(sqlite3* db, const std::string& message) {
    Statement parts(db, "select data from part where message_id = ?1 order by id");
    parts.bind(1, message);
    bool any = false;
    Prompt prompt;
    while (parts.step()) {
        any = true;
        auto const data = parse_json(parts.text(0));
        if (!data || !data->is_object() || storage::is_true_member(*data, "synthetic"))
            continue;
        auto const type = storage::string_member(*data, "type").value_or("");
        if (type == "text") {
            auto const text = storage::string_member(*data, "text").value_or("");
            if (!prompt.text.empty())
                prompt.text += "\n";
            prompt.text += text;
        } else if (type == "file" &&
                   storage::string_member(*data, "mime").value_or("").starts_with("image/")) {
            prompt.image = true;
        }
    }
    if (!any)
        return std::nullopt;
    std::string_view text = platform::trim(prompt.text);
    if (text.size() >= 2 && text.front() == '"' && text.back() == '"')
        text = platform::trim(text.substr(1, text.size() - 2));
    for (auto opening : kCommandTemplates) {
        if (text.starts_with(opening))
            text = {};
    }
    prompt.text = std::string(text);
    if (text.empty())
        prompt.image = false;
    return prompt;
}

class OpenCode final : public Agent {
public:
    std::string_view id() const override { return "opencode"; }
    std::string_view name() const override { return "OpenCode"; }
    fs::path data_folder(const AgentHome& home) const override {
        return home.data_home / "opencode";
    }

    void find_sessions(const AgentHome& home, const fs::path& folder,
                       AgentState& state) const override {
        auto const stamp = database_stamp(database(home));
        if (!stamp)
            return;
        auto& time = state.folders["db"];
        auto& size = state.folders["db-size"];
        if (time == stamp->mtime && size == stamp->size)
            return;
        Database db(database(home));
        Statement sessions(db.get(),
                           "select id from session where parent_id is null and (directory = ?1 "
                           "or substr(directory, 1, length(?1) + 1) = ?1 || '/')");
        if (!sessions)
            return; // busy past the wait, or not a database of this shape: next poll
        sessions.bind(1, std::string_view(folder.native()));
        while (sessions.step())
            state.logs.try_emplace(std::string(kKeyPrefix) + sessions.text(0));
        if (sessions.failed())
            return; // still busy: the next poll looks again
        time = stamp->mtime;
        size = stamp->size;
    }

    std::vector<Prompt> read_log(const AgentHome& home, const std::string& key,
                                 LogState& log) const override {
        auto const stamp = database_stamp(database(home));
        if (!stamp || (stamp->size == log.size && stamp->mtime == log.mtime))
            return {};
        Database db(database(home));
        std::string const session = key.substr(kKeyPrefix.size());
        if (log.version.empty()) {
            Statement version(db.get(), "select version from session where id = ?1");
            version.bind(1, session);
            if (version.step())
                log.version = version.text(0);
        }
        auto const [after_time, after_id] = split_mark(log.mark);
        Statement messages(db.get(),
                           "select id, time_created, json_extract(data, '$.role') from message "
                           "where session_id = ?1 and (time_created > ?2 or (time_created = ?2 "
                           "and id > ?3)) order by time_created, id");
        if (!messages)
            return {};
        messages.bind(1, session);
        messages.bind(2, after_time);
        messages.bind(3, after_id);
        std::vector<Prompt> prompts;
        bool complete = true;
        while (messages.step()) {
            std::string const id = messages.text(0);
            if (messages.text(2) == "user") {
                auto prompt = message_prompt(db.get(), id);
                if (!prompt) {
                    complete = false; // its parts are still being written
                    break;
                }
                ++log.users;
                if (!prompt->text.empty() || prompt->image) {
                    ++log.prompts;
                    prompts.push_back(std::move(*prompt));
                }
            }
            log.mark = std::to_string(messages.number(1)) + ":" + id;
        }
        if (complete && !messages.failed()) {
            log.size = stamp->size;
            log.mtime = stamp->mtime;
        }
        return prompts;
    }

    void skip_before(const AgentHome& home, const std::string& key, LogState& log,
                     std::int64_t since_ns) const override {
        Database db(database(home));
        Statement last(db.get(), "select id, time_created from message where session_id = ?1 "
                                 "and time_created < ?2 order by time_created desc, id desc "
                                 "limit 1");
        last.bind(1, key.substr(kKeyPrefix.size()));
        last.bind(2, since_ns / 1'000'000);
        if (last.step())
            log.mark = std::to_string(last.number(1)) + ":" + last.text(0);
    }
};

} // namespace

const Agent& opencode_agent() {
    static OpenCode const agent;
    return agent;
}

} // namespace quietpad::agents
