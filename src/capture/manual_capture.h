#pragma once

#include "ai/call_options.h"
#include "platform/result.h"
#include "state/app_state.h"
#include "storage/records.h"

#include <optional>
#include <string>
#include <string_view>

namespace quietpad::capture {

/// The note of a manual capture made without one, also its event detail.
inline constexpr std::string_view kDefaultManualNote = "manual capture";

/// A capture asked for in the window: drafts the project's uncommitted diff with the note (or
/// "manual capture" when there is none; an empty note stays empty) into an entry of the
/// project's current session, then records the "manual" capture event with the note as detail
/// and sends it to `sink`. Answers the written entry. Fails with "\"<project>\" is not a watched
/// project", the session's or the entry write's error; no event is recorded then. Blocking:
/// waits for the model.
[[nodiscard]] Result<storage::SessionEntry>
manual_capture(state::AppState& state, const state::EventSink& sink, const std::string& project,
               const std::optional<std::string>& note, const ai::CallOptions& options = {});

} // namespace quietpad::capture
