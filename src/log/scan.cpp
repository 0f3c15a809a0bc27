#include "log/scan.h"

#include "log/query.h"
#include "platform/folder.h"
#include "platform/text.h"
#include "platform/utf8.h"
#include "storage/data_root.h"
#include "storage/entry_file.h"
#include "storage/entry_order.h"
#include "storage/sessions.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>

namespace quietpad::log {

namespace fs = std::filesystem;

namespace {

// More threads than this only contend for the disk and the page cache.
constexpr unsigned kMaxSearchThreads = 4;

/// What a search looks for, lower-cased once.
struct Needle {
    std::string text;
    bool ascii = false;
    /// An ASCII needle without a line break can be looked for in the raw file before the entry is
    /// parsed: every title, tag and summary line is a piece of one line of the file, so a needle
    /// that fits in one line and is absent from the file is absent from the entry.
    bool prefilter = false;
};

/// The hits of one day, in order and at most kMaxSearchHits, and the error that stopped its
/// search after them, if any.
struct DayResult {
    std::vector<storage::SearchHit> hits;
    std::optional<std::string> error;
};

/// Scratch space one thread reuses for every file, so a file costs no allocation.
struct Scratch {
    std::string file;
    std::string folded;
    std::string haystack;
};

// ASCII lower-casing stands in for ICU when the text has no character ICU maps to ASCII: then the
// ASCII runs of both lower-casings are the same, and an ASCII needle can only match ASCII runs.
Result<bool> entry_matches(const storage::SessionEntry& entry, const Needle& needle,
                           bool exact_ascii, Scratch& scratch) {
    std::string& haystack = scratch.haystack;
    searched_text_into(entry, haystack);
    if (needle.ascii && exact_ascii) {
        platform::ascii_lower_into(haystack, scratch.folded);
        return scratch.folded.find(needle.text) != std::string::npos;
    }
    auto lower = platform::to_lower(haystack);
    if (!lower)
        return fail(lower.error());
    return lower->find(needle.text) != std::string::npos;
}

// One session's hits, newest first (the last written first); at most `room`.
Result<void> search_session(const fs::path& dir, const std::string& date,
                            const std::string& session_id, const Needle& needle, std::size_t room,
                            Scratch& scratch, std::vector<storage::SearchHit>& out) {
    auto folder = platform::Folder::open(dir);
    if (!folder) {
        // A missing session, or one that is not a folder, has no entries; a folder that exists
        // but cannot be read is an error.
        std::error_code ec;
        if (!fs::is_directory(dir, ec))
            return {};
        return fail(folder.error());
    }
    std::vector<storage::SearchHit> hits;
    while (char const* const name = folder->next_name()) {
        if (!storage::is_entry_file_name(name))
            continue;
        auto text = folder->read_file_into(name, scratch.file);
        if (!text)
            continue;
        bool const exact_ascii = needle.ascii && platform::ascii_lowering_is_exact(*text);
        if (needle.prefilter && exact_ascii) {
            platform::ascii_lower_into(*text, scratch.folded);
            if (scratch.folded.find(needle.text) == std::string::npos)
                continue;
        }
        if (!platform::is_valid_utf8(*text))
            continue;
        auto entry = storage::parse_entry(*text, dir / name);
        auto const matches = entry_matches(entry, needle, exact_ascii, scratch);
        if (!matches)
            return fail(matches.error());
        if (*matches)
            hits.push_back({date, session_id, std::move(entry)});
    }
    // Folder order is arbitrary; the search answers newest first, so within a session the entry
    // written last comes first.
    std::stable_sort(hits.begin(), hits.end(), [](const auto& a, const auto& b) {
        return storage::written_before(b.entry.id, a.entry.id);
    });
    std::size_t const take = std::min(room, hits.size());
    std::move(hits.begin(), hits.begin() + static_cast<std::ptrdiff_t>(take),
              std::back_inserter(out));
    return {};
}

Result<void> search_day(const fs::path& root, const std::string& project, const std::string& date,
                        const Needle& needle, Scratch& scratch,
                        std::vector<storage::SearchHit>& out,
                        const std::atomic<std::size_t>& settled, std::size_t index) {
    // Only the names matter here; counting each session's entries would list it twice.
    auto sessions = TRY(storage::list_session_ids(root, project, date));
    // Newest first within the day as well: the session opened last comes first.
    std::stable_sort(sessions.begin(), sessions.end(),
                     [](const auto& a, const auto& b) { return storage::opened_before(b, a); });
    for (auto const& session_id : sessions) {
        // A session folder made by hand can carry a name no session address accepts; it has no
        // readable entries.
        if (!storage::is_valid_session_id(session_id))
            continue;
        if (out.size() == kMaxSearchHits || settled.load(std::memory_order_relaxed) < index)
            return {};
        auto dir = TRY(storage::session_dir(root, project, date, session_id));
        TRY(search_session(dir, date, session_id, needle, kMaxSearchHits - out.size(), scratch,
                           out));
    }
    return {};
}

/// Hands out the days in order to the search threads and notes when the days finished so far
/// settle the answer: those up to some day hold the full hundred hits, or end in an error.
/// Later days are then not started, and one started already stops at its next session.
class DayQueue {
public:
    explicit DayQueue(std::size_t days) : m_done(days, false), m_counts(days, 0) {}

    /// The next day to search; none when all are taken or the answer is settled before it.
    std::optional<std::size_t> take() {
        std::size_t const day = m_next.fetch_add(1, std::memory_order_relaxed);
        if (day >= m_done.size() || day > m_settled.load(std::memory_order_relaxed))
            return std::nullopt;
        return day;
    }

    /// Records a searched day: its hit count and whether an error ended it.
    void finish(std::size_t day, std::size_t hits, bool failed) {
        std::lock_guard lock(m_mutex);
        m_done[day] = true;
        m_counts[day] = failed ? kMaxSearchHits : hits;
        while (m_prefix < m_done.size() && m_done[m_prefix] &&
               m_settled.load(std::memory_order_relaxed) == kOpen) {
            m_prefix_hits += m_counts[m_prefix];
            if (m_prefix_hits >= kMaxSearchHits)
                m_settled.store(m_prefix, std::memory_order_relaxed);
            ++m_prefix;
        }
    }

    /// The last day the answer needs; kOpen while that is not yet known.
    const std::atomic<std::size_t>& settled() const { return m_settled; }

    static constexpr std::size_t kOpen = static_cast<std::size_t>(-1);

private:
    std::atomic<std::size_t> m_next{0};
    std::atomic<std::size_t> m_settled{kOpen};
    std::mutex m_mutex;
    std::vector<bool> m_done;
    std::vector<std::size_t> m_counts;
    std::size_t m_prefix = 0;
    std::size_t m_prefix_hits = 0;
};

} // namespace

Result<std::vector<storage::SearchHit>> scan_search(const std::string& project,
                                                    const std::string& query) {
    Needle needle;
    needle.text = TRY(fold_query(query));
    needle.ascii = platform::is_ascii(needle.text);
    needle.prefilter = needle.ascii && needle.text.find('\n') == std::string::npos;
    std::vector<storage::SearchHit> hits;
    if (needle.text.empty())
        return hits;

    auto root = TRY(storage::data_root());
    auto const dates = TRY(storage::list_dates(root, project));

    // The days are searched by a few threads at once, each taking the next day in order, and the
    // results are joined in day order afterwards, so the answer is the one a single pass gives.
    std::vector<DayResult> days(dates.size());
    DayQueue queue(dates.size());
    auto work = [&] {
        Scratch scratch;
        while (auto const day = queue.take()) {
            DayResult& result = days[*day];
            auto searched = search_day(root, project, dates[*day], needle, scratch, result.hits,
                                       queue.settled(), *day);
            if (!searched)
                result.error = std::move(searched).error();
            queue.finish(*day, result.hits.size(), result.error.has_value());
        }
    };
    unsigned const cores = std::max(1u, std::thread::hardware_concurrency());
    std::size_t const helpers =
        std::min<std::size_t>(std::min(cores, kMaxSearchThreads) - 1, dates.size() / 2);
    {
        std::vector<std::jthread> threads;
        for (std::size_t i = 0; i < helpers; ++i) {
            try {
                threads.emplace_back(work);
            } catch (const std::system_error&) {
                break; // fewer threads search; the answer is the same
            }
        }
        work();
    }

    for (auto& day : days) {
        for (auto& hit : day.hits) {
            hits.push_back(std::move(hit));
            if (hits.size() == kMaxSearchHits)
                return hits;
        }
        if (day.error)
            return fail(*day.error);
    }
    return hits;
}

} // namespace quietpad::log
