/*
 * Walks the data root for markdown entries and tasks.json boards and searches each file's raw text
 * for secrets. What it finds is listed and counted before anything is written, so a dry run
 * reports by the same path as a real one. An entry is then replaced by the redactor's output for
 * its whole text, while a board is parsed and cleaned card by card under its lock.
 */
#include "log/log_redaction.h"

#include "platform/files.h"
#include "platform/paths.h"
#include "redact/privacy.h"
#include "storage/data_root.h"
#include "tasks/task_json.h"
#include "tasks/task_store.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace quietpad::log {

namespace fs = std::filesystem;

namespace {

std::size_t line_of(std::string_view text, std::size_t offset) {
    return 1 + static_cast<std::size_t>(std::count(text.begin(), text.begin() + offset, '\n'));
}

void list_findings(const std::string& file, std::string_view text,
                   const std::vector<redact::Finding>& findings, LogRedaction& out) {
    for (auto const& f : findings)
        out.found.push_back({file, line_of(text, f.begin), f.kind});
}

/// Rewrites a board with its cards' texts cleaned, under the board's lock, reading it again
/// there so a change made since the scan is neither lost nor left uncleaned.
Result<bool> clean_board(const fs::path& path, const redact::Redactor& redactor) {
    auto lock = TRY(platform::FileLock::acquire(path.parent_path() / tasks::kLockFileName));
    auto text = TRY(platform::read_regular_file(path));
    if (!text)
        return false;
    auto cards = tasks::parse_board(*text);
    if (!cards)
        return false;
    bool changed = false;
    for (auto& card : *cards)
        for (auto* member : {&card.title, &card.description, &card.tag}) {
            auto cleaned = redactor.apply(*member);
            // A text without findings is left alone, so a board where no card matches is neither
            // reformatted nor counted as changed.
            if (!cleaned.findings.empty()) {
                *member = std::move(cleaned.text);
                changed = true;
            }
        }
    if (changed)
        TRY(platform::write_file_atomic(path, tasks::format_board(*cards)));
    return changed;
}

} // namespace

Result<LogRedaction> redact_log(bool dry_run) {
    auto const root = TRY(storage::data_root());
    auto const redactor = TRY(redact::Redactor::with_rules(redact::read_privacy().rules));
    LogRedaction out;
    redact::Counts counts;

    std::error_code ec;
    // Links are not followed: the pass rewrites files, and only those the log itself holds.
    fs::recursive_directory_iterator it(root, fs::directory_options::skip_permission_denied, ec);
    if (ec)
        return fail(ec.message());
    for (; it != fs::recursive_directory_iterator(); it.increment(ec)) {
        if (ec)
            return fail(ec.message());
        auto const& path = it->path();
        // is_regular_file follows a link to its target, so a link to a file passes that test and
        // needs the second one to be left out.
        if (!it->is_regular_file(ec) || it->is_symlink(ec))
            continue;
        auto const name = path.filename().native();
        bool const entry = path.extension() == ".md";
        bool const board = name == "tasks.json";
        if (!entry && !board)
            continue;
        auto text = platform::read_regular_file(path);
        if (!text || !*text)
            continue;
        auto const findings = redactor.find(**text);
        if (findings.empty())
            continue;
        // Line numbers refer to the text as scanned, before any replacement.
        auto const shown = platform::display(fs::relative(path, root, ec));
        list_findings(shown, **text, findings, out);
        for (auto const& f : findings)
            ++counts[f.kind];
        if (dry_run)
            continue;
        if (board) {
            if (TRY(clean_board(path, redactor)))
                ++out.files_changed;
            continue;
        }
        TRY(platform::write_file_atomic(path, redactor.apply(**text).text));
        ++out.files_changed;
    }
    // The result is dropped, so a failure to store the counts does not fail a pass whose files are
    // already rewritten.
    if (!dry_run)
        (void)redact::add_to_today(counts);
    // Directory order is unspecified; sorting by file, then line, groups each file's findings. Two
    // on the same line compare equal and may come in either order.
    std::sort(out.found.begin(), out.found.end(), [](const FoundSecret& a, const FoundSecret& b) {
        return a.file != b.file ? a.file < b.file : a.line < b.line;
    });
    return out;
}

} // namespace quietpad::log
