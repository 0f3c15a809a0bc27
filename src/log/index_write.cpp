// Writing days into the index: a stale day's rows are dropped and its entries read again from
// their files, each batch of days in one transaction, so a process killed while writing leaves
// every day either as it was or as it is now.
#include "log/day_check.h"
#include "log/index.h"
#include "log/index_keys.h"
#include "log/query.h"
#include "platform/text.h"
#include "storage/entry_order.h"
#include "storage/sessions.h"

#include <algorithm>
#include <utility>

namespace quietpad::log {
namespace {

constexpr std::size_t kDaysPerTransaction = kDaysPerBatch;

/// The project whose days are written: where its entry files are, and its id in the index.
struct WrittenProject {
    fs::path root;
    std::string name;
    std::int64_t id = 0;
};

/// The statements that write one project's days, prepared once for a whole refresh.
class DayWriter {
public:
    [[nodiscard]] static Result<DayWriter> prepare(Database& db, WrittenProject project);

    /// Drops the day's entries and its stored row.
    [[nodiscard]] Result<void> clear_day(std::int64_t day, const std::string& date);

    /// Reads the day's entry files again and stores them, and the day's row with its digests.
    [[nodiscard]] Result<void> write_day(const StaleDay& day);

private:
    DayWriter() = default;
    /// Stores one entry at `row`, in the entries and in both gram indexes.
    [[nodiscard]] Result<void> write_entry(const storage::SessionEntry& entry, std::int64_t row,
                                           const std::string& date, const std::string& session);

    WrittenProject m_project;
    Statement m_drop_entries;
    Statement m_drop_trigrams;
    Statement m_drop_short;
    Statement m_drop_day;
    Statement m_put_entry;
    Statement m_put_trigrams;
    Statement m_put_short;
    Statement m_put_day;
    std::string m_searched; // scratch for each entry's searched text
};

Result<DayWriter> DayWriter::prepare(Database& db, WrittenProject project) {
    DayWriter out;
    out.m_project = std::move(project);
    out.m_drop_entries = TRY(db.prepare("DELETE FROM entries WHERE rowid BETWEEN ?1 AND ?2"));
    // The gram indexes keep no text: a row leaves them by the text it was added with, which the
    // entries still give, so it goes before them.
    out.m_drop_trigrams = TRY(db.prepare("INSERT INTO trigrams(trigrams, rowid, text) SELECT "
                                         "'delete', row, text FROM searched WHERE row BETWEEN "
                                         "?1 AND ?2"));
    out.m_drop_short = TRY(db.prepare("INSERT INTO shortgrams(shortgrams, rowid, text) SELECT "
                                      "'delete', row, text FROM searched WHERE row BETWEEN ?1 "
                                      "AND ?2"));
    out.m_drop_day = TRY(db.prepare("DELETE FROM days WHERE project = ?1 AND date = ?2"));
    out.m_put_entry =
        TRY(db.prepare("INSERT INTO entries(rowid, date, session, id, timestamp, tag, title, "
                       "summary, screenshot, path, folded) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, "
                       "?8, ?9, ?10, ?11)"));
    out.m_put_trigrams = TRY(db.prepare("INSERT INTO trigrams(rowid, text) VALUES (?1, ?2)"));
    out.m_put_short = TRY(db.prepare("INSERT INTO shortgrams(rowid, text) VALUES (?1, ?2)"));
    out.m_put_day = TRY(db.prepare("INSERT OR REPLACE INTO days(project, date, folder, sessions, "
                                   "stamp) VALUES (?1, ?2, ?3, ?4, ?5)"));
    return out;
}

Result<void> DayWriter::clear_day(std::int64_t day, const std::string& date) {
    for (Statement* drop : {&m_drop_trigrams, &m_drop_short, &m_drop_entries}) {
        drop->bind(1, day_low(m_project.id, day));
        drop->bind(2, day_high(m_project.id, day));
        TRY(drop->run());
    }
    m_drop_day.bind(1, m_project.id);
    m_drop_day.bind(2, date);
    return m_drop_day.run();
}

Result<void> DayWriter::write_day(const StaleDay& day) {
    TRY(clear_day(day.day, day.date));
    // The session opened first gets the lowest place, as the search orders them.
    std::vector<std::string> order = day.sessions;
    std::stable_sort(order.begin(), order.end(),
                     [](const auto& a, const auto& b) { return storage::opened_before(a, b); });
    if (static_cast<std::int64_t>(order.size()) > kMaxSessionsPerDay)
        return fail("Log index: too many sessions in " + day.date);
    for (std::size_t s = 0; s < order.size(); ++s) {
        auto entries =
            TRY(storage::read_session(m_project.root, m_project.name, day.date, order[s]));
        std::stable_sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) {
            return storage::written_before(a.id, b.id);
        });
        if (static_cast<std::int64_t>(entries.size()) > kMaxEntriesPerSession)
            return fail("Log index: too many entries in " + order[s]);
        for (std::size_t e = 0; e < entries.size(); ++e) {
            std::int64_t const row = entry_row(m_project.id, day.day, static_cast<std::int64_t>(s),
                                               static_cast<std::int64_t>(e));
            TRY(write_entry(entries[e], row, day.date, order[s]));
        }
    }
    m_put_day.bind(1, m_project.id);
    m_put_day.bind(2, day.date);
    m_put_day.bind(3, static_cast<std::int64_t>(day.folder));
    m_put_day.bind_blob(4, join_sessions(day.sessions));
    m_put_day.bind(5, static_cast<std::int64_t>(day.stamp));
    return m_put_day.run();
}

Result<void> DayWriter::write_entry(const storage::SessionEntry& entry, std::int64_t row,
                                    const std::string& date, const std::string& session) {
    auto folded = TRY(folded_text(entry));
    m_put_entry.bind(1, row);
    m_put_entry.bind(2, date);
    m_put_entry.bind_blob(3, session);
    m_put_entry.bind_blob(4, entry.id);
    m_put_entry.bind_blob(5, entry.timestamp);
    m_put_entry.bind_blob(6, entry.tag);
    m_put_entry.bind_blob(7, entry.title);
    m_put_entry.bind_blob(8, entry.summary);
    if (entry.screenshot_path)
        m_put_entry.bind_blob(9, entry.screenshot_path->native());
    else
        m_put_entry.bind_null(9);
    m_put_entry.bind_blob(10, entry.markdown_path.native());
    // Stored only where SQLite's lower() of the searched text would differ.
    searched_text_into(entry, m_searched);
    if (platform::is_ascii(m_searched) && m_searched.find('\0') == std::string::npos)
        m_put_entry.bind_null(11);
    else
        m_put_entry.bind_blob(11, folded);
    TRY(m_put_entry.run());
    for (Statement* put : {&m_put_trigrams, &m_put_short}) {
        put->bind(1, row);
        put->bind(2, folded);
        TRY(put->run());
    }
    return {};
}

/// Drops the days no folder is left for, in one transaction.
Result<void> clear_days(Database& db, DayWriter& writer, const std::vector<std::string>& gone) {
    auto tx = TRY(Transaction::begin(db));
    for (auto const& date : gone) {
        if (auto const day = day_number(date))
            TRY(writer.clear_day(*day, date));
    }
    return tx.commit();
}

/// Writes the stale days, kDaysPerTransaction in each transaction, asking `pace` after each
/// batch with more to come: false when it said to stop there.
Result<bool> write_stale_days(Database& db, DayWriter& writer, const std::vector<StaleDay>& stale,
                              const RefreshPace& pace) {
    for (std::size_t first = 0; first < stale.size(); first += kDaysPerTransaction) {
        auto tx = TRY(Transaction::begin(db));
        std::size_t const end = std::min(stale.size(), first + kDaysPerTransaction);
        for (std::size_t i = first; i < end; ++i)
            TRY(writer.write_day(stale[i]));
        TRY(tx.commit());
        if (end < stale.size() && !pace.keep_going())
            return false;
    }
    return true;
}

} // namespace

Result<bool> LogIndex::write_days(const std::string& project, std::vector<StaleDay>& stale,
                                  const std::vector<std::string>& gone, const RefreshPace& pace) {
    if (stale.empty() && gone.empty())
        return true;
    if (stale.size() + gone.size() > pace.most_days)
        return false;
    std::int64_t id = TRY(project_id(project, false));
    if (id < 0) {
        auto tx = TRY(Transaction::begin(m_db));
        id = TRY(project_id(project, true));
        TRY(tx.commit());
    }
    auto writer = TRY(DayWriter::prepare(m_db, {m_root, project, id}));
    TRY(clear_days(m_db, writer, gone));
    return write_stale_days(m_db, writer, stale, pace);
}

} // namespace quietpad::log
