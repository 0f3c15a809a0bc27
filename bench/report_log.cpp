// Writes the report benchmark's data set into a scratch HOME: ten watched git repositories with
// five years of commits (made with `git fast-import`, so the history is real), and a log of the
// same five years in which every commit has its entry (with the facts block a capture writes)
// between failed commands, notes and agent prompts. The settings file names the data root and the
// watched folders.
//
//   report_log HOME [--projects N] [--years N] [--per-day N]
//
// Days run back from 2026-12-31; weekdays get `--per-day` entries (12 by default) over about
// eight hours, a quarter of them commits; weekends two.
#include "ai/capture_facts.h"
#include "ai/drafting.h"
#include "bench_util.h"
#include "platform/json.h"
#include "storage/entry_file.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace quietpad;
using namespace std::chrono;

// One planned event of a project. `plan` makes these, `make_history` turns the ones of kind 0 into
// git commits, and `draft` turns each of them into a log entry, so the log and the git history
// tell the same story.
struct Capture {
    sys_seconds at;
    int kind; // 0 commit, 1 failed command, 2 note, 3 agent prompt
    std::string text;
    // Counts from 1 within a project and stays 0 for the other kinds. It is the key by which
    // `main` finds the hash git gave this commit.
    int mark = 0; // the commit's fast-import mark
};

[[noreturn]] void die(const std::string& text) {
    std::fprintf(stderr, "report_log: %s\n", text.c_str());
    std::exit(1);
}

std::string two(int n) {
    return (n < 10 ? "0" : "") + std::to_string(n);
}

// The time in UTC as ISO 8601 text. `main` takes the first ten characters as the name of the day's
// folder, so the date must stay in front at this width.
std::string timestamp(sys_seconds at) {
    auto const day = floor<days>(at);
    year_month_day const ymd(day);
    hh_mm_ss const clock(at - day);
    return std::to_string(static_cast<int>(ymd.year())) + "-" +
           two(static_cast<int>(static_cast<unsigned>(ymd.month()))) + "-" +
           two(static_cast<int>(static_cast<unsigned>(ymd.day()))) + "T" +
           two(static_cast<int>(clock.hours().count())) + ":" +
           two(static_cast<int>(clock.minutes().count())) + ":" +
           two(static_cast<int>(clock.seconds().count())) + "+00:00";
}

// The command goes through the shell, which the `<` redirection in `make_history` needs. A
// non-zero status ends the program, so no log is written over a half-made repository.
void run(const std::string& command) {
    if (std::system(command.c_str()) != 0)
        die("failed: " + command);
}

/// The captures of one project, oldest first.
std::vector<Capture> plan(std::mt19937& rng, int years, int per_day) {
    std::vector<Capture> out;
    // A leap day is added for every four years: 5 years give 5 * 365 + 1 = 1826 days, from
    // 2022-01-01 to 2026-12-31, both included.
    int const total_days = years * 365 + years / 4;
    sys_days const last = sys_days(2026y / 12 / 31);
    int mark = 0;
    for (int back = total_days - 1; back >= 0; --back) {
        sys_days const day = last - days(back);
        bool const weekend = weekday(day) == Saturday || weekday(day) == Sunday;
        int const count = weekend ? 2 : per_day;
        sys_seconds at = day + hours(9) + minutes(rng() % 30);
        for (int i = 0; i < count; ++i) {
            // Weekday gaps are 8 to 67 minutes. With 12 entries the last falls at 22:53 at the
            // latest (09:29 plus 12 * 67 minutes), so a day's captures stay on that day and the
            // list stays in time order.
            at += minutes(8 + rng() % (weekend ? 90 : 60));
            // Places 1, 5 and 9 of a weekday's twelve are commits, and the second of a weekend
            // day's two. The others draw a kind from 1 to 3.
            int const kind = i % 4 == 1 ? 0 : static_cast<int>(1 + rng() % 3);
            Capture c{at, kind,
                      bench::random_words(rng, 40, bench::kLogWords, bench::LineBreaks::None)};
            if (kind == 0)
                c.mark = ++mark;
            out.push_back(std::move(c));
        }
    }
    return out;
}

/// Makes the repository's history with fast-import; answers the short hash of every mark.
std::map<int, std::string> make_history(const fs::path& repo, const std::vector<Capture>& plan) {
    fs::create_directories(repo);
    run("git init -q -b main '" + repo.string() + "'");
    // Both scratch files lie inside `.git`, so they never show up as untracked files in the work
    // tree.
    fs::path const stream = repo / ".git" / "history.fi";
    fs::path const marks = repo / ".git" / "history.marks";
    {
        // Binary mode keeps the bytes equal to the sizes announced after `data`. The enclosing
        // block closes the stream, and so flushes it, before git reads the file.
        std::ofstream out(stream, std::ios::binary);
        std::string previous;
        for (auto const& c : plan) {
            if (c.kind != 0)
                continue;
            // The commits take turns over 50 files: mark 51 writes `notes-1.txt` again, so later
            // commits change files as well as add them.
            std::string const file = "notes-" + std::to_string(c.mark % 50) + ".txt";
            std::string const content = c.text + "\n";
            std::string const message = c.text + "\n";
            out << "commit refs/heads/main\nmark :" << c.mark
                << "\ncommitter Dev <dev@example.com> " << c.at.time_since_epoch().count()
                << " +0000\ndata " << message.size() << "\n"
                << message << "\n";
            // The first commit names no parent and becomes the root; each later one names the mark
            // before it, which makes one straight line of history.
            if (!previous.empty())
                out << "from " << previous << "\n";
            out << "M 100644 inline " << file << "\ndata " << content.size() << "\n"
                << content << "\n";
            previous = ":" + std::to_string(c.mark);
        }
    }
    run("git -C '" + repo.string() + "' fast-import --quiet --export-marks='" + marks.string() +
        "' < '" + stream.string() + "'");
    // fast-import writes objects and the branch only. The reset fills the index and the work tree,
    // without which every file would count as deleted.
    run("git -C '" + repo.string() + "' reset -q --hard main");
    std::map<int, std::string> hashes;
    std::ifstream in(marks);
    std::string mark, hash;
    // Each line reads `:12 <full hash>`; the colon is dropped and the first seven digits of the
    // hash are kept.
    while (in >> mark >> hash)
        hashes[std::stoi(mark.substr(1))] = hash.substr(0, 7);
    fs::remove(stream);
    return hashes;
}

storage::EntryDraft draft(const Capture& c, const std::string& hash, const std::string& project) {
    ai::CaptureFacts facts;
    switch (c.kind) {
    case 0:
        facts.commit = hash;
        facts.branch = "main";
        facts.files.push_back({"notes.txt", 1, 0, false});
        return ai::plain_draft(c.text, facts);
    case 1:
        // The first word of the text becomes the script's name. Without a space `find` gives
        // `npos`, and the whole text is taken.
        facts.command = "npm run " + c.text.substr(0, c.text.find(' '));
        facts.exit_status = "1";
        facts.folder = "/work/" + project;
        return ai::plain_draft("shell command failed (exit 1): " + *facts.command, facts);
    case 2:
        return {"decision", "Decided on the " + c.text.substr(0, 30), c.text + "\n\n" + c.text};
    default:
        return {"note", ai::first_characters(c.text), c.text};
    }
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2)
        die("usage: report_log HOME [--projects N] [--years N] [--per-day N]");
    fs::path const home = fs::absolute(argv[1]);
    int projects = 10, years = 5, per_day = 12;
    for (int i = 2; i + 1 < argc; i += 2) {
        std::string const flag = argv[i];
        int const value = std::atoi(argv[i + 1]);
        if (flag == "--projects")
            projects = value;
        else if (flag == "--years")
            years = value;
        else if (flag == "--per-day")
            per_day = value;
        else
            die("unknown argument " + flag);
    }
    fs::path const root = home / "data";
    Json folders = Json::array();
    // The fixed seed makes each run with the same arguments plan the same captures. One generator
    // serves all projects in turn, so their plans differ.
    std::mt19937 rng(7);
    std::size_t entries = 0, commits = 0;
    for (int p = 0; p < projects; ++p) {
        std::string const name = "project-" + two(p);
        fs::path const repo = home / "code" / name;
        folders.push_back(repo.string());
        auto const captures = plan(rng, years, per_day);
        auto const hashes = make_history(repo, captures);
        std::map<std::string, int> numbers;
        for (auto const& c : captures) {
            std::string const date = timestamp(c.at).substr(0, 10);
            fs::path const session = root / name / date / "session-01";
            // Numbers start again at 1 for each date of a project, and the first entry of a date
            // also creates its folder.
            int const number = ++numbers[date];
            if (number == 1)
                fs::create_directories(session);
            // `at` throws when git exported no hash for a mark, so a commit entry is never written
            // without its hash.
            auto const d = draft(c, c.kind == 0 ? hashes.at(c.mark) : "", name);
            char id[64];
            // The same id names the file and goes into the entry, for example
            // `entry-002-bench-decision` for a day's second entry when it is a note.
            std::snprintf(id, sizeof id, "entry-%03d-bench-%s", number, d.tag.c_str());
            std::ofstream(session / (std::string(id) + ".md"), std::ios::binary)
                << storage::format_entry(id, timestamp(c.at), d.tag, d.title, std::nullopt,
                                         d.summary);
            ++entries;
            commits += c.kind == 0;
        }
    }
    fs::create_directories(home / ".config" / "QTPD");
    std::ofstream(home / ".config" / "QTPD" / "config.json")
        << pretty_json(Json{{"dataRoot", root.string()}, {"watchedFolders", folders}});
    std::printf("%zu entries, %zu commits in %d projects over %d years\n", entries, commits,
                projects, years);
    return 0;
}
