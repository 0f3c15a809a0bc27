#pragma once

// A log of three projects over two weeks with known captures, written as the captures write
// their entry files (the facts block under each summary), for the report tests.

#include <filesystem>
#include <string>
#include <vector>

namespace quietpad::testing {

/// One capture of the fortnight.
struct KnownCapture {
    std::string project;
    std::string folder_date; ///< the day folder it is stored in
    std::string timestamp;   ///< its header timestamp
    enum Kind { Commit, Failed, Browser, Prompt, Note } kind;
    std::string text;  ///< a commit's subject, a command, an error, a prompt, a note's title
    std::string extra; ///< a commit's hash, a command's exit status, a browser error's page
};

/// The fortnight: Monday 2026-11-30 to Monday 2026-12-14, in projects "alpha", "beta" and
/// "gamma" (gamma only in the first week). Times are in +01:00.
const std::vector<KnownCapture>& fortnight();

/// Writes every capture of `captures` as an entry file under `root`, numbered in order within
/// its session ("session-01"), and answers the files written.
std::vector<std::filesystem::path> write_captures(const std::filesystem::path& root,
                                                  const std::vector<KnownCapture>& captures);

} // namespace quietpad::testing
