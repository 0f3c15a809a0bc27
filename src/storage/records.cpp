/*
 * Turns log entries, session listings and search hits into JSON objects whose members keep the
 * order they are added in; a search hit nests its entry through the same conversion an entry gets
 * alone.
 */
#include "storage/records.h"

#include "platform/paths.h"
#include "platform/utf8.h"

namespace quietpad::storage {

OrderedJson to_json(const SessionEntry& entry) {
    OrderedJson out = OrderedJson::object();
    out["id"] = entry.id;
    out["timestamp"] = entry.timestamp;
    out["tag"] = entry.tag;
    out["title"] = entry.title;
    out["summary"] = entry.summary;
    if (entry.screenshot_path)
        out["screenshotPath"] = platform::display(*entry.screenshot_path);
    out["markdownPath"] = platform::display(entry.markdown_path);
    return out;
}

// The session id can be a folder name taken raw from a listing, so ill-formed UTF-8 is replaced
// here before it becomes JSON text.
OrderedJson to_json(const SessionMeta& meta) {
    OrderedJson out = OrderedJson::object();
    out["date"] = platform::to_valid_utf8(meta.date);
    out["sessionId"] = platform::to_valid_utf8(meta.session_id);
    out["entryCount"] = meta.entry_count;
    return out;
}

OrderedJson to_json(const SearchHit& hit) {
    OrderedJson out = OrderedJson::object();
    out["date"] = hit.date;
    out["sessionId"] = hit.session_id;
    out["entry"] = to_json(hit.entry);
    return out;
}

} // namespace quietpad::storage
