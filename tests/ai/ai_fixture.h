/*
 * Gives the ai tests a settings file to point at a model server, short time limits and the exact
 * text they expect to be sent. A test writes its endpoints and models with configure, passes
 * options from limit or quick to the call, and can compare the request with expected_text_body.
 * That body is put together from strings by json_quote, so an error in the JSON library can't hide
 * by appearing on both sides. The prompt constants are copies for the same reason: a changed
 * prompt in the sources has to be changed here too.
 */
#pragma once

// Shared by the ai tests: a temporary HOME, a fake model server, settings written into the real
// config file, and the prompts spelled out independently of the sources under test.

#include "ai/call_options.h"
#include "support/fake_model_server.h"
#include "support/temp_home.h"

#include <chrono>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace quietpad::testing {

using namespace std::chrono_literals;

/// A JSON string literal written by hand (quotes, backslashes and control characters escaped,
/// everything else raw), to spell out expected request bodies without the library under test.
inline std::string json_quote(std::string_view text) {
    std::string out = "\"";
    for (char c : text) {
        // The characters with a short escape come first; the remaining control characters fall
        // through to the numeric form in the default branch.
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\b':
            out += "\\b";
            break;
        case '\f':
            out += "\\f";
            break;
        default:
            // Without the cast, a signed char would make each byte of a multi-byte character
            // negative and so less than 0x20, and UTF-8 text would be escaped instead of copied
            // raw.
            if (static_cast<unsigned char>(c) < 0x20) {
                char buffer[8];
                std::snprintf(buffer, sizeof buffer, "\\u%04x", static_cast<unsigned char>(c));
                out += buffer;
            } else {
                out += c;
            }
        }
    }
    return out + "\"";
}

/// The compact body of a text request, members in name order.
inline std::string expected_text_body(std::string_view model, std::string_view system,
                                      std::string_view user, bool json_mode) {
    // Name order applies at both levels: content before role inside a message, and messages before
    // model outside. For the model "m", system "s" and user "u" without JSON mode the result is
    // {"messages":[{"content":"s","role":"system"},{"content":"u","role":"user"}],"model":"m","temperature":0.2}.
    std::string body = R"({"messages":[{"content":)" + json_quote(system) +
                       R"(,"role":"system"},{"content":)" + json_quote(user) +
                       R"(,"role":"user"}],"model":)" + json_quote(model);
    // The member has to be added here, between model and temperature, to keep the name order.
    // Without JSON mode it is absent, not null.
    if (json_mode)
        body += R"(,"response_format":{"type":"json_object"})";
    return body + R"(,"temperature":0.2})";
}

// The server is a member, so each test has its own, created after the TempHome base and destroyed
// before it. Nothing connects the two by itself: a test has to call configure with an endpoint
// before the code under test can find one in the settings.
class AiTest : public TempHome {
protected:
    /// Writes the "ai" object of the settings file by hand.
    void configure(const std::string& endpoint, const std::string& model = "",
                   const std::string& vision_endpoint = "", const std::string& vision_model = "") {
        // All four members are written even when left at their defaults, so an unset model appears
        // as an empty string and not as a missing member. The settings hold nothing besides "ai".
        nlohmann::json settings = {{"ai",
                                    {{"endpoint", endpoint},
                                     {"model", model},
                                     {"visionEndpoint", vision_endpoint},
                                     {"visionModel", vision_model}}}};
        write_config_text(settings.dump(2));
    }

    /// Short limits so that no test waits the real 45 or 60 seconds.
    static ai::CallOptions limit(std::chrono::milliseconds timeout) {
        // Starts from the default options and replaces only the timeout, so the other members keep
        // the values real calls get.
        ai::CallOptions options;
        options.timeout = timeout;
        return options;
    }
    // The ten seconds convert to 10000 milliseconds without loss, which is why the literal can be
    // passed directly.
    static ai::CallOptions quick() { return limit(10s); }

    FakeModelServer server;
};

// --- the prompts, character for character ------------------------------------------------------

inline constexpr std::string_view kDraftingPrompt =
    "You are a documentation assistant for a solo developer. Given a code diff (and sometimes a "
    "short note from the developer), reconstruct what actually happened \u2014 do not just repeat "
    "the note verbatim, the diff is the real evidence. NEVER invent file names, function names, "
    "or specifics that are not visible in the diff or note below \u2014 if there is no diff and "
    "the note is thin or missing, say plainly that there isn't enough information, do not guess "
    "or fabricate a plausible-sounding story. Reply with ONLY a JSON object with exactly these "
    "keys:\n"
    "\"tag\": one of \"bugfix\", \"feature\", \"refactor\", \"performance\", \"ui\", "
    "\"configuration\", \"experiment\", \"decision\", \"question\", \"note\", \"update\" (use "
    "\"update\" only when nothing else fits).\n"
    "\"title\": a short one-line title, under 60 characters.\n"
    "\"summary\": a markdown string, each section 1-3 sentences, omitting a section only if it "
    "genuinely doesn't apply. If tag is \"decision\", use:\n"
    "\"**Decision:** what was decided, stated plainly.\n"
    "\"**Reason:** why, inferred ONLY from the diff or note.\n"
    "For every other tag, use:\n"
    "\"**Problem:** what was broken or missing, inferred ONLY from the diff.\n"
    "\"**Fix:** what the diff actually changed to address it.\n"
    "\"**Reasoning:** the likely thought process behind that specific fix.\n"
    "\"**Suggestion:** (optional) one concrete follow-up idea, only if genuinely useful.\n"
    "No text outside the JSON object.";

inline constexpr std::string_view kVisionPrompt =
    "You describe screenshots of a developer's own web app, captured at the moment a browser "
    "error occurred. Describe only what is actually visible: visible error text, blank or broken "
    "regions, general UI state, layout problems. NEVER invent content, error messages, or details "
    "that are not visible in the image. Only quote text you can actually read in the image; if "
    "the image contains no readable text, say that plainly \u2014 do not make any up. Reply with "
    "2-4 plain sentences, no preamble.";

// Asks for markdown, so the reply is free text with no keys to look up. The headings stand in
// single quotes, which JSON does not escape.
inline constexpr std::string_view kPostmortemPrompt =
    "Write a plain-language postmortem in markdown from the dev-log entries the user gives you "
    "(each already has a problem/fix/reasoning breakdown). Use a '# Session postmortem' heading, "
    "one subsection per entry, and a short closing 'What I'd do differently' section only if the "
    "entries actually suggest something. Do not invent details not present in the entries "
    "below.";

inline constexpr std::string_view kTaskTrackingPrompt =
    "You are a task-tracking assistant for a solo developer's Kanban board. Given a git commit "
    "and a list of open task cards, decide whether the commit clearly advances or completes "
    "exactly one of them. Be conservative: only match when the commit's actual content (not just "
    "wording) clearly relates to a specific card. If nothing clearly matches, say so. Valid "
    "columns are \"todo\", \"doing\", \"done\" \u2014 only ever move a card forward (todo -> "
    "doing -> done), never backward. Reply with ONLY a JSON object: either {\"taskId\": \"...\", "
    "\"column\": \"doing\"|\"done\"} for a clear match, or {\"taskId\": \"\", \"column\": \"\"} "
    "if nothing matches. No text outside the JSON object.";

} // namespace quietpad::testing
