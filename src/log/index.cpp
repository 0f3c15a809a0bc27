#include "log/index.h"

#include "log/index_keys.h"
#include "log/short_grams.h"
#include "platform/paths.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <system_error>
#include <vector>

namespace quietpad::log {

namespace {

// How long a search waits for another process that writes the index before it answers from the
// files instead.
constexpr int kBusyMs = 2000;

// A project's watch_epoch and watch_seq say up to which change of the desktop's watch its days
// have been read (see watch_link.h). Entries keep what a search answers. The text a search looks in
// is the entry's searched text lower-cased: SQLite's lower() gives it for ASCII text (it folds
// ASCII only, as our folding does there), so only the other entries store it, in `folded`;
// `searched` shows it for every entry. The trigram index over it keeps no copy of the text
// (external content), keeps case (the text is folded already, as the query is), and records only
// which rows hold a trigram, not where (detail=none): a fraction of the size, and the rows it finds
// are checked against their text anyway. Queries of one or two characters, which have no trigram,
// are served the same way by a second such index of every character and every pair of neighbouring
// ones.
constexpr const char* kSchema = R"sql(
CREATE TABLE IF NOT EXISTS projects(id INTEGER PRIMARY KEY, name BLOB UNIQUE NOT NULL,
  watch_epoch INTEGER NOT NULL DEFAULT 0, watch_seq INTEGER NOT NULL DEFAULT 0);
CREATE TABLE IF NOT EXISTS days(
  project INTEGER NOT NULL, date TEXT NOT NULL, folder INTEGER NOT NULL, sessions BLOB NOT NULL,
  stamp INTEGER NOT NULL, PRIMARY KEY(project, date)) WITHOUT ROWID;
CREATE TABLE IF NOT EXISTS entries(
  rowid INTEGER PRIMARY KEY, date TEXT NOT NULL, session BLOB NOT NULL, id BLOB NOT NULL,
  timestamp BLOB NOT NULL, tag BLOB NOT NULL, title BLOB NOT NULL, summary BLOB NOT NULL,
  screenshot BLOB, path BLOB NOT NULL, folded BLOB);
CREATE VIEW IF NOT EXISTS searched(row, text) AS SELECT rowid, CAST(coalesce(folded,
  lower(title || char(10) || tag || char(10) || summary)) AS TEXT) FROM entries;
CREATE VIRTUAL TABLE IF NOT EXISTS trigrams USING fts5(text, content = 'searched',
  content_rowid = 'row', tokenize = 'trigram case_sensitive 1', detail = none);
CREATE VIRTUAL TABLE IF NOT EXISTS shortgrams USING fts5(text, content = 'searched',
  content_rowid = 'row', tokenize = 'quietpad_short', detail = none);
)sql";

std::uint64_t fnv1a(std::string_view bytes) {
    std::uint64_t hash = 0xcbf29ce484222325ULL;
    for (unsigned char const c : bytes) {
        hash ^= c;
        hash *= 0x100000001b3ULL;
    }
    return hash;
}

std::size_t code_points(std::string_view text) {
    std::size_t n = 0;
    for (unsigned char const c : text)
        n += (c & 0xC0) != 0x80;
    return n;
}

// At most this many of the needle's trigrams are asked for: enough to leave few rows to check,
// few enough that a long query does not intersect hundreds of lists.
constexpr std::size_t kMaxTrigrams = 12;

// The needle's trigrams (three code points each) joined by AND, each a phrase of FTS5's query
// language. Every row holding the needle holds all of them; the rows found are then checked for
// the needle itself.
std::string trigram_query(std::string_view needle) {
    std::vector<std::size_t> starts;
    for (std::size_t i = 0; i < needle.size(); ++i) {
        if ((static_cast<unsigned char>(needle[i]) & 0xC0) != 0x80)
            starts.push_back(i);
    }
    starts.push_back(needle.size());
    std::size_t const count = starts.size() - 3; // trigrams: code points minus two
    std::size_t const step = (count + kMaxTrigrams - 1) / kMaxTrigrams;
    std::vector<std::string_view> grams;
    for (std::size_t i = 0; i < count; i += step)
        grams.push_back(needle.substr(starts[i], starts[i + 3] - starts[i]));
    // The last one too, so that the needle's end is always asked for.
    grams.push_back(needle.substr(starts[count - 1], starts[count + 2] - starts[count - 1]));
    std::sort(grams.begin(), grams.end());
    grams.erase(std::unique(grams.begin(), grams.end()), grams.end());
    std::string out;
    for (auto const gram : grams) {
        if (!out.empty())
            out += " AND ";
        out += fts5_phrase(gram);
    }
    return out;
}

Result<Database> open_current(const fs::path& file) {
    auto db = TRY(Database::open(file, kBusyMs));
    TRY(register_short_grams(db));
    TRY(db.exec("PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL"));
    auto version = TRY(db.prepare("PRAGMA user_version"));
    std::int64_t const found = TRY(version.step()) ? version.integer(0) : 0;
    version = Statement();
    if (found == kIndexVersion)
        return db;
    if (found != 0)
        return fail("Log index: written by another version");
    auto tx = TRY(Transaction::begin(db));
    TRY(db.exec(kSchema));
    TRY(db.exec("PRAGMA user_version=" + std::to_string(kIndexVersion)));
    TRY(tx.commit());
    return db;
}

} // namespace

Result<fs::path> index_file_for(const fs::path& root) {
    fs::path folder;
    char const* const xdg = std::getenv("XDG_CACHE_HOME");
    if (xdg && fs::path(xdg).is_absolute()) {
        folder = xdg;
    } else {
        auto home = platform::home_dir();
        if (!home)
            return fail("Log index: no home folder");
        folder = *home / ".cache";
    }
    char name[64];
    std::snprintf(name, sizeof name, "log-index-%016llx.sqlite3",
                  static_cast<unsigned long long>(fnv1a(root.native())));
    return folder / "quietpad" / name;
}

void remove_index_file(const fs::path& file) {
    std::error_code ec;
    for (char const* const suffix : {"", "-wal", "-shm", "-journal"})
        fs::remove(fs::path(file.native() + suffix), ec);
}

Result<LogIndex> LogIndex::open(const fs::path& file, const fs::path& root) {
    std::error_code ec;
    fs::create_directories(file.parent_path(), ec);
    if (ec)
        return fail("Log index: " + ec.message());
    auto db = open_current(file);
    // A file another connection is writing (setting it up, say) is sound: it is not started
    // over under that connection.
    if (!db && is_lock_error(db.error()))
        return fail(db.error());
    if (!db) {
        // Another version's file, a damaged one, or one that is no database: the index holds
        // nothing the files do not, so it starts over.
        remove_index_file(file);
        db = open_current(file);
        if (!db)
            return fail(db.error());
    }
    return LogIndex(std::move(*db), file, root);
}

Result<std::int64_t> LogIndex::project_id(const std::string& project, bool create) {
    auto find = TRY(m_db.prepare("SELECT id FROM projects WHERE name = ?1"));
    find.bind_blob(1, project);
    if (TRY(find.step()))
        return find.integer(0);
    if (!create)
        return std::int64_t{-1};
    auto add = TRY(m_db.prepare("INSERT INTO projects(name) VALUES (?1) RETURNING id"));
    add.bind_blob(1, project);
    if (!TRY(add.step()))
        return fail("Log index: no project id");
    std::int64_t const id = add.integer(0);
    TRY(add.run());
    if (id >= kMaxProjects)
        return fail("Log index: too many projects");
    return id;
}

Result<std::vector<storage::SearchHit>>
LogIndex::search(const std::string& project, const std::string& needle, std::size_t limit) {
    std::vector<storage::SearchHit> hits;
    std::int64_t const id = TRY(project_id(project, false));
    if (id < 0 || needle.empty() || limit == 0)
        return hits;
    // The trigram query finds every entry holding the needle and some that hold its trigrams
    // apart; each is checked against its folded text, so the answer is the substring rule's.
    bool const by_trigrams = code_points(needle) >= 3;
    auto rows = TRY(m_db.prepare(
        by_trigrams ? "SELECT rowid, text FROM trigrams WHERE trigrams MATCH ?3 AND rowid BETWEEN "
                      "?1 AND ?2 ORDER BY rowid DESC"
                    : "SELECT rowid, text FROM shortgrams WHERE shortgrams MATCH ?3 AND rowid "
                      "BETWEEN ?1 AND ?2 ORDER BY rowid DESC"));
    rows.bind(1, project_low(id));
    rows.bind(2, project_high(id));
    rows.bind(3, by_trigrams ? trigram_query(needle) : fts5_phrase(needle));
    std::vector<std::int64_t> found;
    while (found.size() < limit && TRY(rows.step())) {
        if (rows.text(1).find(needle) != std::string::npos)
            found.push_back(rows.integer(0));
    }
    rows = Statement();

    auto read = TRY(m_db.prepare("SELECT date, session, id, timestamp, tag, title, summary, "
                                 "screenshot, path FROM entries WHERE rowid = ?1"));
    for (std::int64_t const row : found) {
        read.bind(1, row);
        if (!TRY(read.step()))
            return fail("Log index: an indexed entry has no row");
        storage::SearchHit hit;
        hit.date = read.text(0);
        hit.session_id = read.text(1);
        hit.entry.id = read.text(2);
        hit.entry.timestamp = read.text(3);
        hit.entry.tag = read.text(4);
        hit.entry.title = read.text(5);
        hit.entry.summary = read.text(6);
        if (!read.is_null(7))
            hit.entry.screenshot_path = fs::path(read.text(7));
        hit.entry.markdown_path = fs::path(read.text(8));
        hits.push_back(std::move(hit));
        read.reset();
    }
    return hits;
}

} // namespace quietpad::log
