#pragma once

#include "agents/agent.h"

namespace quietpad::agents {

/// Finds the session logs of agents that keep one folder per working folder, named by
/// `folder_slug`, under `root` (Claude Code: ~/.claude/projects/<slug>/*.jsonl; Qwen Code:
/// ~/.qwen/projects/<slug>/chats/*.jsonl, `inner` "chats"). Sessions started in a folder below
/// the watched one are in folders whose slug extends the watched one's; since the slug is lossy
/// ("/a-b" and "/a/b" give one slug, and share one folder), a session belongs to the project
/// when it names a working folder inside it ("cwd"). Only folders whose modification time
/// changed are listed again: a new session is a new file in one of them.
void find_slug_sessions(const fs::path& root, const fs::path& inner, const fs::path& folder,
                        AgentState& state);

} // namespace quietpad::agents
