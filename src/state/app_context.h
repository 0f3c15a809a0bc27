#pragma once

#include <filesystem>
#include <functional>

namespace quietpad::state {

/// What the commands may ask of the running desktop. Tool processes and tests leave the members
/// empty (or fill in doubles); the desktop's core fills in `data_root_changed`, its window the
/// others. What only the window
/// itself uses (the folder dialog, start at login, the version) stays in the window module.
struct AppContext {
    /// Lets the window read files below a folder, recursively (screenshots in the data root).
    std::function<void(const std::filesystem::path&)> allow_readable_folder;
    /// Follows a change of the data root setting (the entries of the new root are watched).
    std::function<void()> data_root_changed;
    /// Brings the tray icon and menu in step with the watch state.
    std::function<void()> tray_sync;
};

} // namespace quietpad::state
