#pragma once

#include "platform/json.h"

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

namespace quietpad::storage {

namespace fs = std::filesystem;

/// The text of a log entry: what the model drafts and the store writes.
struct EntryDraft {
    std::string tag;     ///< one of the entry tags by intent; any text is stored
    std::string title;   ///< one line by intent; not enforced
    std::string summary; ///< markdown

    bool operator==(const EntryDraft&) const = default;
};

/// One log entry as the store reads it back.
struct SessionEntry {
    std::string id;
    std::string timestamp;
    std::string tag;
    std::string title;
    std::string summary;
    std::optional<fs::path> screenshot_path;
    fs::path markdown_path;
};

/// One session in a day's listing.
struct SessionMeta {
    std::string date;
    std::string session_id;
    std::size_t entry_count = 0;
};

/// One search result.
struct SearchHit {
    std::string date;
    std::string session_id;
    SessionEntry entry;
};

/// {"id","timestamp","tag","title","summary","screenshotPath"?,"markdownPath"}; paths in display
/// form, "screenshotPath" left out when there is none.
OrderedJson to_json(const SessionEntry& entry);
/// {"date","sessionId","entryCount"}.
OrderedJson to_json(const SessionMeta& meta);
/// {"date","sessionId","entry"}.
OrderedJson to_json(const SearchHit& hit);

} // namespace quietpad::storage
