#pragma once

#include <filesystem>
#include <functional>

namespace quietpad::commands {

/// What the commands may ask of the running application. Tool processes and tests leave the
/// members empty; the desktop shell fills them in.
struct AppContext {
    /// Lets the window read files below a folder, recursively (screenshots in the data root).
    std::function<void(const std::filesystem::path&)> allow_readable_folder;
};

} // namespace quietpad::commands
