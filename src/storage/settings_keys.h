#pragma once

#include <string_view>

namespace quietpad::storage::settings {

/// The members of the settings file, by name. Every module reads and writes them through these
/// names (and, where there is one, through the typed accessor in storage/settings.h).

/// The watched folders: an array of absolute paths.
inline constexpr std::string_view kWatchedFolders = "watchedFolders";
/// The project names of watched folders whose own folder name another watched folder had taken:
/// an object from the folder's path to its name. Folders not in it are named after themselves.
inline constexpr std::string_view kProjectNames = "projectNames";
/// The one watched folder of older settings files, read when "watchedFolders" is missing.
inline constexpr std::string_view kWatchedFolder = "watchedFolder";
/// The folder the log is kept in.
inline constexpr std::string_view kDataRoot = "dataRoot";
/// Where exported documents go.
inline constexpr std::string_view kOutputFolder = "outputFolder";
/// Which coding agent's prompts are logged: "codex", "claude-code" or "none".
inline constexpr std::string_view kAgentCaptureSource = "agentCaptureSource";
/// Whether the watched repositories get the post-commit hook.
inline constexpr std::string_view kGitHookEnabled = "gitHookEnabled";
/// Whether closing the window keeps the application in the tray.
inline constexpr std::string_view kRunInBackground = "runInBackground";
/// Whether the home view offers capturing a note by hand ("Log now").
inline constexpr std::string_view kManualTrigger = "manualTrigger";
/// The companion browser extension allowed to start the native host.
inline constexpr std::string_view kBrowserExtensionId = "browserExtensionId";
/// This machine's short random name ("[0-9a-z]", six characters), created once. Entry files carry
/// it, so that machines sharing the data root through a sync engine never write the same name.
inline constexpr std::string_view kMachineId = "machineId";
/// The model servers: an object of the four members `ai::kAiConfigFields` names.
inline constexpr std::string_view kAi = "ai";
/// What is done about secrets: an object of "redaction" (true unless false), "patterns" (the
/// user's own regular expressions) and "allowed" (texts never replaced).
inline constexpr std::string_view kPrivacy = "privacy";
/// Reports: captures less than this many minutes apart belong to one stretch of active time.
inline constexpr std::string_view kReportGapMinutes = "reportGapMinutes";
/// Reports: the minutes of work counted before the first capture of a stretch.
inline constexpr std::string_view kReportLeadInMinutes = "reportLeadInMinutes";

} // namespace quietpad::storage::settings
