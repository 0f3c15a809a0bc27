// The native host's input: length-prefixed frames read from a descriptor, their bodies parsed
// as JSON and taken apart into browser messages. The input is the byte stream the browser
// sends. The frames it should give are worked out here independently, and the host's reading,
// the messages it hands on and the replies it writes are checked against them.

#include "fuzz_support.h"
#include "platform/files.h"
#include "platform/json.h"
#include "capture/data_url.h"
#include "capture/native_host.h"
#include "capture/native_host_frame.h"

#include <cstring>
#include <sys/mman.h>
#include <unistd.h>

namespace {

using namespace quietpad;

// A small limit for the frame reader on its own, so that refused lengths are common.
constexpr std::size_t kSmallLimit = 300;

enum class End { clean, too_long, cut };

struct Framing {
    std::vector<std::string_view> bodies;
    End end = End::clean;
    std::uint32_t refused_length = 0;
};

// The frames in the bytes: a length in native order, then its body. Fewer than four bytes left
// is the end of input between messages.
Framing frames_of(std::string_view bytes, std::size_t limit) {
    Framing framing;
    while (bytes.size() >= sizeof(std::uint32_t)) {
        std::uint32_t length = 0;
        std::memcpy(&length, bytes.data(), sizeof length);
        bytes.remove_prefix(sizeof length);
        if (length > limit) {
            framing.end = End::too_long;
            framing.refused_length = length;
            return framing;
        }
        if (bytes.size() < length) {
            framing.end = End::cut;
            return framing;
        }
        framing.bodies.push_back(bytes.substr(0, length));
        bytes.remove_prefix(length);
    }
    return framing;
}

// A descriptor holding the bytes, positioned at their start. A memory file needs no reader
// thread however long the input is.
platform::UniqueFd memory_file(std::string_view bytes) {
    platform::UniqueFd fd(::memfd_create("qtpd-fuzz", 0));
    FUZZ_CHECK(fd);
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t const n = ::write(fd.get(), bytes.data() + done, bytes.size() - done);
        FUZZ_CHECK(n > 0);
        done += static_cast<std::size_t>(n);
    }
    FUZZ_CHECK(::lseek(fd.get(), 0, SEEK_SET) == 0);
    return fd;
}

std::string contents(int fd) {
    std::string out;
    FUZZ_CHECK(::lseek(fd, 0, SEEK_SET) == 0);
    char buffer[4096];
    for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;)
        out.append(buffer, static_cast<std::size_t>(n));
    return out;
}

std::string limit_error(std::uint32_t length, std::size_t limit) {
    return "Message of " + std::to_string(length) + " bytes exceeds the limit of " +
           std::to_string(limit) + " bytes";
}

// The frame reader alone, with a small limit.
void check_frames(std::string_view bytes) {
    Framing const want = frames_of(bytes, kSmallLimit);
    auto const in = memory_file(bytes);
    for (auto const body : want.bodies) {
        auto const frame = capture::read_frame(in.get(), kSmallLimit);
        FUZZ_CHECK(frame && *frame && **frame == body);
    }
    auto const last = capture::read_frame(in.get(), kSmallLimit);
    switch (want.end) {
    case End::clean:
        FUZZ_CHECK(last && !*last);
        break;
    case End::too_long:
        FUZZ_CHECK(!last && last.error() == limit_error(want.refused_length, kSmallLimit));
        break;
    case End::cut:
        FUZZ_CHECK(!last && last.error() == "Input ended inside a message body");
        break;
    }
}

// The member's text when the JSON value is an object and the member a string, read without
// the host's helpers.
std::optional<std::string> text_of(const Json& value, const char* key) {
    if (value.is_object() && value.contains(key) && value[key].is_string())
        return value[key].get<std::string>();
    return std::nullopt;
}

// The whole host loop with the real limit. The capture fails for notes that begin with "!",
// with the note as its text, so both kinds of reply are written.
void check_host(std::string_view bytes) {
    Framing const want = frames_of(bytes, capture::kMaxFrameBytes);
    auto const in = memory_file(bytes);
    auto const out = memory_file({});
    std::vector<capture::BrowserMessage> seen;
    auto const served = capture::serve_native_host(
        in.get(), out.get(), [&](const capture::BrowserMessage& message) -> Result<void> {
            seen.push_back(message);
            if (message.screenshot)
                (void)capture::parse_image_data_url(*message.screenshot);
            if (message.note && message.note->starts_with('!'))
                return fail(*message.note);
            return {};
        });

    // Messages are handled up to the first body that is not JSON, which ends the host.
    std::size_t handled = 0;
    std::optional<std::string> json_error;
    for (auto const body : want.bodies) {
        auto const parsed = parse_json(body);
        if (!parsed) {
            json_error = parsed.error();
            break;
        }
        FUZZ_CHECK(handled < seen.size());
        FUZZ_CHECK(seen[handled].note == text_of(*parsed, "note"));
        FUZZ_CHECK(seen[handled].screenshot == text_of(*parsed, "screenshot"));
        ++handled;
    }
    FUZZ_CHECK(seen.size() == handled);
    if (json_error)
        FUZZ_CHECK(!served && served.error() == *json_error);
    else if (want.end == End::clean)
        FUZZ_CHECK(served.has_value());
    else if (want.end == End::too_long)
        FUZZ_CHECK(!served &&
                   served.error() == limit_error(want.refused_length, capture::kMaxFrameBytes));
    else
        FUZZ_CHECK(!served && served.error() == "Input ended inside a message body");

    // One reply frame per handled message, in order.
    std::string const replies = contents(out.get());
    Framing const written = frames_of(replies, capture::kMaxFrameBytes);
    FUZZ_CHECK(written.end == End::clean && written.bodies.size() == handled);
    std::size_t reply_bytes = 0;
    for (std::size_t i = 0; i < handled; ++i) {
        reply_bytes += sizeof(std::uint32_t) + written.bodies[i].size();
        auto const reply = parse_json(written.bodies[i]);
        FUZZ_CHECK(reply && reply->is_object());
        bool const failed = seen[i].note && seen[i].note->starts_with('!');
        FUZZ_CHECK(reply->contains("ok") && reply->at("ok") == Json(!failed));
        FUZZ_CHECK(reply->size() == (failed ? 2u : 1u));
        if (failed)
            FUZZ_CHECK(text_of(*reply, "error") == seen[i].note);
    }
    FUZZ_CHECK(reply_bytes == replies.size());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto const bytes = fuzz::as_text(data, size);
    check_frames(bytes);
    check_host(bytes);
    return 0;
}
