/*
 * Runs the log redaction, or only a search with "--dry-run", and prints one line per finding and
 * then the totals. The report is built as one string after the pass has succeeded, so a bad
 * argument or a failed pass prints nothing here.
 */
#include "log/log_redaction.h"
#include "modes/modes.h"

#include <cstdio>
#include <string>

namespace quietpad::modes {

Result<void> redact_cli(const std::vector<std::string>& args) {
    bool dry_run = false;
    for (auto const& arg : args) {
        if (arg != "--dry-run")
            return fail("Unknown argument: " + arg +
                        " (usage: quietpad --qtpd-redact [--dry-run])");
        dry_run = true;
    }
    auto const pass = TRY(log::redact_log(dry_run));
    std::string text;
    for (auto const& f : pass.found)
        text += f.file + ":" + std::to_string(f.line) + ": " + f.kind + "\n";
    std::size_t files = 0;
    // Counts a file whenever the name differs from the finding before it, so findings of one file
    // must be adjacent: a, a, b gives 2, but a, b, a would give 3.
    for (std::size_t i = 0; i < pass.found.size(); ++i)
        if (i == 0 || pass.found[i].file != pass.found[i - 1].file)
            ++files;
    auto const secrets = std::to_string(pass.found.size()) +
                         (pass.found.size() == 1 ? " secret in " : " secrets in ") +
                         std::to_string(files) + (files == 1 ? " file" : " files");
    if (dry_run)
        text += secrets + "; nothing changed (dry run)\n";
    else
        text += secrets + "; replaced in " + std::to_string(pass.files_changed) +
                (pass.files_changed == 1 ? " file\n" : " files\n");
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
    return {};
}

} // namespace quietpad::modes
