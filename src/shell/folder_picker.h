#pragma once

#include <functional>
#include <gtk/gtk.h>
#include <optional>
#include <string>

namespace quietpad::shell {

/// What the folder picker answers: the chosen folder, or none when cancelled.
using PickedFolder = std::function<void(std::optional<std::string>)>;

/// Asks the user for one folder with a native dialog titled `title` over `parent`, and answers
/// `done` on the main thread once the dialog closes. Under automation
/// (QUIETPAD_AUTOMATION=1) no dialog opens: the answer is the first line of the file named by
/// QUIETPAD_TEST_PICK_FILE, else QUIETPAD_TEST_PICK_FOLDER; none when that is empty or unset.
void pick_folder(GtkWindow* parent, const std::string& title, PickedFolder done);

/// Whether the process runs under test automation (QUIETPAD_AUTOMATION=1).
bool automation_enabled();

} // namespace quietpad::shell
