#pragma once

#include "agents/agent.h"
#include "platform/result.h"

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>

namespace quietpad::agents {

/// What the reading of one project's agent logs remembers: per agent, where each session log
/// was read to. Kept in the application-data folder, one file per watched folder
/// ("agent-reads/<hash>.json"), so that a poll reads only its own project's.
struct ProjectReads {
    std::map<std::string, AgentState> agents;        ///< by agent id
    std::map<std::string, std::int64_t> last_prompt; ///< agent id → its last prompt (ms)

    bool operator==(const ProjectReads&) const = default;
};

/// The folder holding the read files; fails without an application-data folder.
[[nodiscard]] Result<fs::path> reads_folder();

/// The file of one watched folder.
[[nodiscard]] Result<fs::path> reads_file(const fs::path& folder);

/// Decodes a read file; a missing, unreadable or foreign one reads as empty.
ProjectReads parse_reads(std::string_view text);
std::string dump_reads(const fs::path& folder, const ProjectReads& reads);

/// The read file of a folder as it is on disk (empty when missing or unreadable).
ProjectReads load_reads(const fs::path& file);

/// Writes a read file through a temporary file and a rename.
[[nodiscard]] Result<void> store_reads(const fs::path& file, const fs::path& folder,
                                       const ProjectReads& reads);

/// The read files one poller read or wrote last, each kept with the file's size, time and inode
/// and used while the file still has them: a poll with nothing new does not parse it again. The
/// desktop's core holds one for its poll rounds. Thread-safe.
class ReadsCache {
public:
    /// `load_reads`, answered from what is kept while the file is unchanged.
    ProjectReads load(const fs::path& file);

    /// `store_reads`, keeping what it wrote.
    [[nodiscard]] Result<void> store(const fs::path& file, const fs::path& folder,
                                     const ProjectReads& reads);

    struct FileIdentity {
        std::int64_t size = -1, mtime = 0;
        std::uint64_t inode = 0;
        bool operator==(const FileIdentity&) const = default;
    };

private:
    struct Kept {
        FileIdentity identity;
        ProjectReads reads;
    };
    std::mutex m_mutex;
    std::map<std::string, Kept> m_kept;
};

/// Every read file's contents, for the settings list and the doctor.
std::vector<ProjectReads> all_reads();

/// An agent's session log that it could not place: user records without one prompt in them.
bool is_unplaced(const LogState& log);

} // namespace quietpad::agents
