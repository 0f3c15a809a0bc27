#include "agents/slug_folders.h"

#include "agents/log_files.h"
#include "platform/paths.h"

#include <fstream>

namespace quietpad::agents {

namespace {

// The working folder a session log names: the first "cwd" of its first lines.
std::optional<std::string> session_cwd(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::string line;
    for (int i = 0; i < 50 && std::getline(in, line); ++i) {
        if (line.find("\"cwd\"") == std::string::npos)
            continue;
        auto const parsed = parse_json(line);
        if (!parsed || !parsed->is_object())
            continue;
        auto const it = parsed->find("cwd");
        if (it != parsed->end() && it->is_string())
            return it->get<std::string>();
    }
    return std::nullopt;
}

std::vector<fs::path> logs_in(const fs::path& sessions) {
    std::vector<fs::path> logs;
    for (auto const& name : folder_names(sessions)) {
        if (name.size() > 6 && name.ends_with(".jsonl"))
            logs.push_back(sessions / name);
    }
    return logs;
}

/// The session folders whose slug is the project's or extends it ("s:" + name, its time when
/// listed last). A new one appears in the root, so the root is listed only when it changed.
void note_slug_folders(const fs::path& root, std::int64_t root_mtime, const std::string& slug,
                       AgentState& state) {
    auto& root_time = state.folders["root"];
    if (root_time == root_mtime && state.started)
        return;
    root_time = root_mtime;
    for (auto const& name : folder_names(root)) {
        if (name == slug ||
            (name.size() > slug.size() && name.starts_with(slug) && name[slug.size()] == '-'))
            state.folders.try_emplace("s:" + name, 0);
    }
}

/// The logs met before that named no working folder yet ("?:" + path), taken out of the state.
std::vector<fs::path> take_unplaced(AgentState& state) {
    std::vector<fs::path> unplaced;
    for (auto it = state.folders.begin(); it != state.folders.end();) {
        if (it->first.starts_with("?:")) {
            unplaced.emplace_back(it->first.substr(2));
            it = state.folders.erase(it);
        } else {
            ++it;
        }
    }
    return unplaced;
}

/// The noted session folders that changed since they were last looked at; their times noted.
std::vector<fs::path> changed_session_folders(const fs::path& root, const fs::path& inner,
                                              AgentState& state) {
    std::vector<fs::path> changed;
    for (auto& [key, time] : state.folders) {
        if (!key.starts_with("s:"))
            continue;
        fs::path const sessions =
            inner.empty() ? root / key.substr(2) : root / key.substr(2) / inner;
        auto const stamp = stamp_of(sessions);
        if (!stamp || stamp->mtime == time)
            continue;
        time = stamp->mtime;
        changed.push_back(sessions);
    }
    return changed;
}

/// A session log is the project's when it names a working folder inside it, or names none and
/// lies in `own`, the folder of the project's own slug. Logs elsewhere that name none yet
/// ("?:" + path) are asked again; those of another folder of the same slug are remembered
/// ("x:" + path).
void place(const fs::path& log, const fs::path& own, const fs::path& folder, AgentState& state) {
    auto const cwd = session_cwd(log);
    bool const ours = cwd ? platform::is_within(fs::path(*cwd), folder) : log.parent_path() == own;
    if (ours)
        state.logs.try_emplace(log.native());
    else
        state.folders[(cwd ? "x:" : "?:") + log.native()] = 0;
}

} // namespace

void find_slug_sessions(const fs::path& root, const fs::path& inner, const fs::path& folder,
                        AgentState& state) {
    auto const root_stamp = stamp_of(root);
    if (!root_stamp)
        return;
    std::string const slug = folder_slug(folder);
    note_slug_folders(root, root_stamp->mtime, slug, state);

    fs::path const own = inner.empty() ? root / slug : root / slug / inner;
    for (auto const& log : take_unplaced(state)) {
        if (stamp_of(log))
            place(log, own, folder, state);
    }
    for (auto const& sessions : changed_session_folders(root, inner, state)) {
        for (auto const& log : logs_in(sessions)) {
            if (!state.logs.contains(log.native()) && !state.folders.contains("x:" + log.native()))
                place(log, own, folder, state);
        }
    }
}

} // namespace quietpad::agents
