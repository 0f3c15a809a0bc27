#include "capture/shell_capture.h"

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
    CaptureSpec spec;
    spec.locate = folder_of_current_directory;
    spec.note = [note = shell_error_note(command, exit_status)](
                    const std::filesystem::path&) -> Result<std::string> { return note; };
    auto const written = run_capture(std::move(spec), options);
    if (!written)
        return fail(written.error());
    return {};
}

} // namespace quietpad::capture
