#pragma once

#include "platform/result.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace quietpad::state {

/// What the commands may ask of the running window and tray. Tool processes and tests leave the
/// members empty (or fill in doubles); the desktop shell fills them in.
struct AppContext {
    /// Lets the window read files below a folder, recursively (screenshots in the data root).
    std::function<void(const std::filesystem::path&)> allow_readable_folder;
    /// Follows a change of the data root setting (the entries of the new root are watched).
    std::function<void()> data_root_changed;
    /// Brings the tray icon and menu in step with the watch state.
    std::function<void()> tray_sync;
    /// Asks the user for one folder; none when cancelled.
    std::function<std::optional<std::string>(const std::string& title)> pick_folder;
    /// Whether the application starts at login.
    std::function<bool()> login_item_enabled;
    /// Switches start at login on or off.
    std::function<Result<void>(bool enabled)> set_login_item;
    /// The application's version text.
    std::string version;
};

} // namespace quietpad::state
