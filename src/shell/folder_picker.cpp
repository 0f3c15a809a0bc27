#include "shell/folder_picker.h"

#include "platform/gptr.h"
#include "shell/main_thread.h"

#include <cstdlib>
#include <fstream>
#include <string_view>

namespace quietpad::shell {

bool automation_enabled() {
    const char* value = std::getenv("QUIETPAD_AUTOMATION");
    return value && std::string_view(value) == "1";
}

namespace {

/// Under automation: the answer file's first line when QUIETPAD_TEST_PICK_FILE names one (an
/// empty or missing file is a cancelled dialog), else QUIETPAD_TEST_PICK_FOLDER. The title asked
/// for is appended to "<answer file>.titles", one per line, so tests can check it.
std::optional<std::string> automation_answer(const std::string& title) {
    if (const char* file = std::getenv("QUIETPAD_TEST_PICK_FILE"); file && *file) {
        std::ofstream(std::string(file) + ".titles", std::ios::app) << title << '\n';
        std::ifstream in(file);
        std::string line;
        if (in && std::getline(in, line) && !line.empty())
            return line;
        return std::nullopt;
    }
    const char* answer = std::getenv("QUIETPAD_TEST_PICK_FOLDER");
    if (answer && *answer)
        return std::string(answer);
    return std::nullopt;
}

struct PendingPick {
    platform::GPtr<GtkFileChooserNative> dialog;
    PickedFolder done;
};

void on_response(GtkNativeDialog* dialog, gint response, gpointer data) {
    auto* pending = static_cast<PendingPick*>(data);
    std::optional<std::string> folder;
    if (response == GTK_RESPONSE_ACCEPT) {
        if (gchar* name = gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(dialog))) {
            folder = name;
            g_free(name);
        }
    }
    g_signal_handlers_disconnect_by_data(dialog, pending);
    auto done = std::move(pending->done);
    // The pending pick holds our only reference to the dialog; it goes once it has answered.
    delete pending;
    done(std::move(folder));
}

} // namespace

void pick_folder(GtkWindow* parent, const std::string& title, PickedFolder done) {
    if (automation_enabled()) {
        auto folder = automation_answer(title);
        post_to_main([done = std::move(done), folder] { done(folder); });
        return;
    }
    GtkFileChooserNative* dialog = gtk_file_chooser_native_new(
        title.c_str(), parent, GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER, "_Select", "_Cancel");
    gtk_file_chooser_set_select_multiple(GTK_FILE_CHOOSER(dialog), FALSE);
    gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(dialog), TRUE);
    auto* pending = new PendingPick{platform::GPtr<GtkFileChooserNative>(dialog), std::move(done)};
    g_signal_connect(dialog, "response", G_CALLBACK(on_response), pending);
    gtk_native_dialog_show(GTK_NATIVE_DIALOG(dialog));
}

} // namespace quietpad::shell
