#include "agents/read_state.h"

#include "agents/log_files.h"
#include "platform/files.h"
#include "storage/config.h"

#include <cstdio>
#include <mutex>
#include <sys/stat.h>

namespace quietpad::agents {

namespace {

std::string hex_hash(std::string_view text) {
    std::uint64_t hash = 14695981039346656037ull; // FNV-1a
    for (unsigned char c : text) {
        hash ^= c;
        hash *= 1099511628211ull;
    }
    char out[17];
    std::snprintf(out, sizeof out, "%016llx", static_cast<unsigned long long>(hash));
    return out;
}

template <typename T> T value_or(const Json& object, const char* key, T fallback) {
    auto const it = object.find(key);
    if (it == object.end())
        return fallback;
    if constexpr (std::is_same_v<T, std::string>) {
        return it->is_string() ? it->get<std::string>() : fallback;
    } else {
        return it->is_number_integer() ? it->get<T>() : fallback;
    }
}

LogState parse_log(const Json& value) {
    LogState log;
    if (!value.is_object())
        return log;
    log.at = value_or<std::uint64_t>(value, "at", 0);
    log.size = value_or<std::int64_t>(value, "size", -1);
    log.mtime = value_or<std::int64_t>(value, "mtime", 0);
    log.mark = value_or<std::string>(value, "mark", "");
    log.users = value_or<std::uint64_t>(value, "users", 0);
    log.prompts = value_or<std::uint64_t>(value, "prompts", 0);
    log.version = value_or<std::string>(value, "version", "");
    if (auto const ids = value.find("ids"); ids != value.end() && ids->is_array()) {
        for (auto const& id : *ids) {
            if (id.is_string())
                log.ids.push_back(id.get<std::string>());
        }
    }
    return log;
}

Json dump_log(const LogState& log) {
    Json value = {{"at", log.at}, {"size", log.size}, {"mtime", log.mtime}};
    if (!log.mark.empty())
        value["mark"] = log.mark;
    if (!log.ids.empty())
        value["ids"] = log.ids;
    if (log.users)
        value["users"] = log.users;
    if (log.prompts)
        value["prompts"] = log.prompts;
    if (!log.version.empty())
        value["version"] = log.version;
    return value;
}

} // namespace

Result<fs::path> reads_folder() {
    return TRY(storage::app_data_root()) / "agent-reads";
}

Result<fs::path> reads_file(const fs::path& folder) {
    return TRY(reads_folder()) / (hex_hash(folder.native()) + ".json");
}

ProjectReads parse_reads(std::string_view text) {
    ProjectReads reads;
    auto const parsed = parse_json(text);
    if (!parsed || !parsed->is_object())
        return reads;
    auto const agents = parsed->find("agents");
    if (agents == parsed->end() || !agents->is_object())
        return reads;
    for (auto const& [id, value] : agents->items()) {
        if (!value.is_object())
            continue;
        AgentState& state = reads.agents[id];
        state.scanned_at = value_or<std::int64_t>(value, "scannedAt", 0);
        state.day = value_or<std::string>(value, "day", "");
        state.started = value.contains("scannedAt");
        if (auto const last = value.find("lastPrompt"); last != value.end() && last->is_number())
            reads.last_prompt[id] = last->get<std::int64_t>();
        if (auto const folders = value.find("folders");
            folders != value.end() && folders->is_object()) {
            for (auto const& [key, time] : folders->items()) {
                if (time.is_number_integer())
                    state.folders[key] = time.get<std::int64_t>();
            }
        }
        if (auto const logs = value.find("logs"); logs != value.end() && logs->is_object()) {
            for (auto const& [key, log] : logs->items())
                state.logs[key] = parse_log(log);
        }
    }
    return reads;
}

std::string dump_reads(const fs::path& folder, const ProjectReads& reads) {
    Json agents = Json::object();
    for (auto const& [id, state] : reads.agents) {
        Json logs = Json::object();
        for (auto const& [key, log] : state.logs)
            logs[key] = dump_log(log);
        Json value = {
            {"scannedAt", state.scanned_at}, {"folders", state.folders}, {"logs", std::move(logs)}};
        if (!state.day.empty())
            value["day"] = state.day;
        if (auto const last = reads.last_prompt.find(id); last != reads.last_prompt.end())
            value["lastPrompt"] = last->second;
        agents[id] = std::move(value);
    }
    return Json{{"folder", folder.native()}, {"agents", std::move(agents)}}.dump();
}

namespace {

using FileIdentity = ReadsCache::FileIdentity;

std::optional<FileIdentity> identity_of(const fs::path& file) {
    struct stat st {};
    if (::stat(file.c_str(), &st) != 0)
        return std::nullopt;
    return FileIdentity{static_cast<std::int64_t>(st.st_size),
                        static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1'000'000'000 +
                            st.st_mtim.tv_nsec,
                        static_cast<std::uint64_t>(st.st_ino)};
}

} // namespace

ProjectReads load_reads(const fs::path& file) {
    auto const text = platform::read_file(file);
    return text ? parse_reads(*text) : ProjectReads{};
}

Result<void> store_reads(const fs::path& file, const fs::path& folder, const ProjectReads& reads) {
    return platform::write_file_atomic(file, dump_reads(folder, reads));
}

ProjectReads ReadsCache::load(const fs::path& file) {
    auto const identity = identity_of(file);
    if (!identity)
        return {};
    {
        std::lock_guard const lock(m_mutex);
        if (auto it = m_kept.find(file.native());
            it != m_kept.end() && it->second.identity == *identity)
            return it->second.reads;
    }
    auto const text = platform::read_file(file);
    ProjectReads reads = text ? parse_reads(*text) : ProjectReads{};
    // Kept only when the file did not change while it was read.
    if (text && identity_of(file) == identity) {
        std::lock_guard const lock(m_mutex);
        m_kept[file.native()] = Kept{*identity, reads};
    }
    return reads;
}

Result<void> ReadsCache::store(const fs::path& file, const fs::path& folder,
                               const ProjectReads& reads) {
    TRY(store_reads(file, folder, reads));
    std::lock_guard const lock(m_mutex);
    if (auto const identity = identity_of(file))
        m_kept[file.native()] = Kept{*identity, reads};
    else
        m_kept.erase(file.native());
    return {};
}

std::vector<ProjectReads> all_reads() {
    std::vector<ProjectReads> all;
    auto const folder = reads_folder();
    if (!folder)
        return all;
    for (auto const& name : folder_names(*folder)) {
        if (!name.ends_with(".json"))
            continue;
        if (auto const text = platform::read_file(*folder / name))
            all.push_back(parse_reads(*text));
    }
    return all;
}

bool is_unplaced(const LogState& log) {
    return log.prompts == 0 && log.users >= 2;
}

} // namespace quietpad::agents
