#include "agents/poll.h"

#include "agents/log_files.h"
#include "agents/read_state.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/text.h"

#include <chrono>
#include <cstdlib>

namespace quietpad::agents {

namespace {

std::int64_t now_ms() {
    return now_ns() / 1'000'000;
}

} // namespace

std::optional<AgentHome> agent_home() {
    auto const home = platform::home_dir();
    if (!home)
        return std::nullopt;
    AgentHome where{*home, *home / ".local/share"};
    if (const char* data = std::getenv("XDG_DATA_HOME"); data && *data == '/')
        where.data_home = data;
    return where;
}

namespace {

// The position an older version kept for the project's newest Claude Code or Codex log.
void take_over_older_position(const Json& config, std::string_view id, std::string_view project,
                              AgentState& state) {
    std::string const label = id == "claude-code" ? "claudeCode" : id == "codex" ? "codex" : "";
    if (label.empty() || project.empty())
        return;
    auto const file = config.find(label + "File::" + std::string(project));
    auto const cursor = config.find(label + "Cursor::" + std::string(project));
    if (file == config.end() || !file->is_string() || cursor == config.end() ||
        !cursor->is_number_unsigned())
        return;
    auto const log = state.logs.find(file->get<std::string>());
    if (log != state.logs.end() && log->second.size < 0)
        log->second.at = cursor->get<std::uint64_t>();
}

} // namespace

std::string entry_text(const Prompt& prompt) {
    if (!prompt.image)
        return prompt.text;
    return prompt.text.empty() ? std::string("[image attached]")
                               : prompt.text + "\n\n[image attached]";
}

Result<std::vector<FoundPrompt>> poll_agents(const Json& settings,
                                             const std::vector<std::string>& agent_ids,
                                             const fs::path& folder, std::string_view project,
                                             ReadsCache* cache) {
    std::vector<FoundPrompt> found;
    auto const home = agent_home();
    if (!home || agent_ids.empty())
        return found;
    fs::path const file = TRY(reads_file(folder));
    std::error_code ec;
    fs::create_directories(file.parent_path(), ec);
    // Two polls of one project wait for each other: the second reads what the first stored.
    auto const lock = TRY(platform::FileLock::acquire(file.native() + ".lock"));
    ProjectReads reads = cache ? cache->load(file) : load_reads(file);
    bool const stored = fs::exists(file, ec);
    ProjectReads const before = reads;

    std::int64_t const look = now_ns();
    std::map<std::string, std::int64_t> looked_before;
    for (auto const& id : agent_ids) {
        const Agent* agent = agent_by_id(id);
        if (agent == nullptr)
            continue;
        AgentState& state = reads.agents[id];
        bool const first = !state.started;
        agent->find_sessions(*home, folder, state);
        if (first)
            take_over_older_position(settings, id, project, state);
        for (auto& [key, log] : state.logs) {
            // A name that is not UTF-8 would not survive the read file; such a log is left.
            if (!platform::is_ascii(key) && platform::display(fs::path(key)) != key)
                continue;
            if (first)
                agent->skip_before(*home, key, log, look - kHistoryNs);
            for (auto& prompt : agent->read_log(*home, key, log))
                found.push_back({id, std::move(prompt)});
        }
        looked_before[id] = state.scanned_at;
        state.started = true;
    }
    for (auto const& prompt : found)
        reads.last_prompt[prompt.agent] = now_ms();

    // Nothing changed, nothing written: a poll comes every 20 seconds per project. The time of
    // the look is kept only with a change; an older one makes the next look take more entries
    // for new, which it then finds known.
    if (stored && reads == before)
        return found;
    for (auto const& [id, _] : looked_before)
        reads.agents[id].scanned_at = look;
    TRY(cache ? cache->store(file, folder, reads) : store_reads(file, folder, reads));
    return found;
}

} // namespace quietpad::agents
