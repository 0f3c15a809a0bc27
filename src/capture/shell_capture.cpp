#include "capture/shell_capture.h"

#include "capture/git_facts.h"
#include "capture/pipeline.h"

namespace quietpad::capture {

std::string shell_error_note(std::string_view command, std::string_view exit_status) {
    std::string note = "shell command failed (exit ";
    note += exit_status;
    note += "): ";
    note += command;
    return note;
}

Result<void> capture_from_shell_error(std::string_view command, std::string_view exit_status,
                                      const ai::CallOptions& options) {
    // One reading of the settings serves the whole capture.
    auto settings = storage::Settings::read();
    CaptureSpec spec;
    spec.locate = [&] { return folder_of_current_directory(settings); };
    spec.note = [note = shell_error_note(command, exit_status)](
                    const std::filesystem::path&) -> Result<std::string> { return note; };
    spec.facts = [&](const std::filesystem::path& folder) {
        ai::CaptureFacts facts = working_tree_facts(folder);
        facts.command = std::string(command);
        facts.exit_status = std::string(exit_status);
        // The hook runs this mode in the shell's own directory, which may lie below the watched
        // folder.
        std::error_code ec;
        auto const here = std::filesystem::current_path(ec);
        facts.folder = (ec ? folder : here).string();
        return facts;
    };
    auto const written = run_capture(settings, std::move(spec), options);
    if (!written)
        return fail(written.error());
    return {};
}

} // namespace quietpad::capture
