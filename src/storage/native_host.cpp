/*
 * Answers framed JSON messages from a browser by storing a note and an optional screenshot as an
 * entry. serve_native_host turns each frame into a BrowserMessage, hands it to the capture
 * callback and sends the outcome back as a reply. capture_from_native_host does the storing: it
 * finds the project, gathers the diff, gets the draft and the image description, and then creates
 * the session and writes the entry.
 */
#include "storage/native_host.h"

#include "ai/drafting.h"
#include "ai/screenshot.h"
#include "platform/base64.h"
#include "storage/git.h"
#include "storage/native_host_frame.h"
#include "storage/projects.h"
#include "storage/sessions.h"

namespace quietpad::storage {

namespace {

struct ImageType {
    std::string_view media_type;
    std::string_view extension;
};

// The accepted media types, each with the file extension its image is stored under; a type not
// listed here makes the data URL unreadable.
constexpr ImageType kImageTypes[] = {
    {"image/png", "png"},
    {"image/jpeg", "jpg"},
    {"image/webp", "webp"},
};

std::optional<std::string> text_member(const Json& message, const char* key) {
    if (!message.is_object())
        return std::nullopt;
    auto it = message.find(key);
    if (it == message.end() || !it->is_string())
        return std::nullopt;
    return it->get<std::string>();
}

} // namespace

std::optional<ParsedScreenshot> parse_image_data_url(std::string_view text) {
    constexpr std::string_view kScheme = "data:";
    if (!text.starts_with(kScheme))
        return std::nullopt;
    text.remove_prefix(kScheme.size());
    auto const comma = text.find(',');
    if (comma == std::string_view::npos)
        return std::nullopt;
    std::string_view const header = text.substr(0, comma);
    std::string_view const payload = text.substr(comma + 1);
    // The media type ends at the first semicolon: "image/png;base64" gives "image/png". With no
    // semicolon the whole header is taken.
    std::string_view const media_type = header.substr(0, header.find(';'));
    if (header.find("base64") == std::string_view::npos)
        return std::nullopt;

    for (auto const& type : kImageTypes) {
        if (media_type != type.media_type)
            continue;
        auto bytes = platform::decode_base64(payload);
        if (!bytes)
            return std::nullopt;
        // The payload is kept beside the decoded bytes because the vision model is sent the base64
        // text, while the entry stores the bytes.
        return ParsedScreenshot{std::move(*bytes), std::string(type.extension),
                                std::string(payload), std::string(type.media_type)};
    }
    return std::nullopt;
}

BrowserMessage browser_message_from_json(const Json& message) {
    return BrowserMessage{text_member(message, "note"), text_member(message, "screenshot")};
}

Result<void> capture_from_native_host(const BrowserMessage& message,
                                      const ai::CallOptions& options) {
    auto const folder = folder_for_cwd();
    if (!folder)
        return fail("No watched folder configured");
    auto const project = TRY(project_name(*folder));
    std::string const diff = working_tree_diff(*folder);
    std::string const note = message.note.value_or(std::string(kDefaultBrowserNote));

    // A view into diff, so diff has to outlive the summarizing call.
    std::optional<std::string_view> const context = present_diff(diff);
    std::optional<ParsedScreenshot> screenshot;
    if (message.screenshot)
        screenshot = parse_image_data_url(*message.screenshot);

    ai::EntryDraft draft = ai::summarize_capture(note, context, options);
    if (screenshot) {
        auto const description =
            ai::describe_screenshot(screenshot->media_type, screenshot->base64, options);
        // Without a description the drafted summary stands as it is, and the image is still
        // stored.
        if (description)
            draft.summary += "\n\n**Screen at capture:** " + *description;
    }

    // The session is created after the model calls, so a folder or project name failure above
    // leaves no session behind.
    auto const session = TRY(create_session(project));
    std::optional<Screenshot> image;
    // The decoded bytes are moved out, so screenshot->bytes must not be read after this line.
    if (screenshot)
        image = Screenshot{std::move(screenshot->bytes), screenshot->extension};
    auto const written = write_entry(project, session.date, session.session_id, draft.tag,
                                     draft.title, draft.summary, image);
    if (!written)
        return fail(written.error());
    return {};
}

std::string native_host_reply(const Result<void>& outcome) {
    OrderedJson reply = OrderedJson::object();
    if (!outcome)
        reply["error"] = outcome.error();
    reply["ok"] = outcome.has_value();
    return compact_json(reply);
}

Result<void> serve_native_host(int in, int out, const BrowserCapture& capture) {
    for (;;) {
        auto const frame = TRY(read_frame(in));
        // No frame means that the input ended between messages, which is the loop's normal way
        // out.
        if (!frame)
            return {};
        // A body that is not JSON leaves the loop here, before any reply is written.
        auto const message = TRY(parse_json(*frame));
        auto const outcome = capture(browser_message_from_json(message));
        // The outcome is sent whether the capture worked or not, and before the next frame is
        // read, so replies keep the order of the messages.
        auto const written = write_frame(out, native_host_reply(outcome));
        if (!written)
            return written;
    }
}

} // namespace quietpad::storage
