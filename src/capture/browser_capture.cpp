#include "capture/browser_capture.h"

#include "capture/pipeline.h"

namespace quietpad::capture {

Result<void> capture_from_native_host(const BrowserMessage& message,
                                      const ai::CallOptions& options) {
    // One reading of the settings serves the whole capture.
    auto settings = storage::Settings::read();
    CaptureSpec spec;
    spec.locate = [&] { return folder_of_current_directory(settings); };
    spec.note = [&](const std::filesystem::path&) -> Result<std::string> {
        return message.note.value_or(std::string(kDefaultBrowserNote));
    };
    spec.facts = [&](const std::filesystem::path&) {
        ai::CaptureFacts facts;
        if (message.note)
            facts.page = ai::page_of_browser_note(*message.note);
        return facts;
    };
    // A screenshot that does not parse is dropped; the capture goes on without it.
    if (message.screenshot)
        spec.screenshot = parse_image_data_url(*message.screenshot);
    auto const written = run_capture(settings, std::move(spec), options);
    if (!written)
        return fail(written.error());
    return {};
}

} // namespace quietpad::capture
