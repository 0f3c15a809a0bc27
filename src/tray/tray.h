#pragma once

#include "platform/result.h"

#include <functional>
#include <gtk/gtk.h>
#include <memory>
#include <string_view>

namespace quietpad::tray {

/// The tray icon's identifier.
inline constexpr const char* kTrayId = "qtpd-tray";
/// The window the tray shows.
inline constexpr std::string_view kReviewWindow = "main";

/// What a primary click and the four menu items do; each runs on the main thread.
struct Actions {
    std::function<void()> open_review;
    std::function<void()> start_watching;
    std::function<void()> stop_watching;
    std::function<void()> quit;
};

/// The tray icon "qtpd-tray" and its menu, the one of the process, owned by the window.
class Tray {
public:
    /// Creates the tray icon in the idle look, with the tooltip "Quietpad — idle" and the menu
    /// "Open Review Window", "Start Watching", "Stop Watching", "Quit Quietpad". Fails with the
    /// D-Bus error text when the session bus cannot be reached. The icon is a
    /// StatusNotifierItem, registered with every StatusNotifierWatcher that appears; while none
    /// has taken it, an XEmbed status icon stands in (see `shown`).
    [[nodiscard]] static Result<std::unique_ptr<Tray>> create(Actions actions);

    /// Removes the tray icon.
    ~Tray();
    Tray(const Tray&) = delete;
    Tray& operator=(const Tray&) = delete;

    /// Sets the icon and tooltip matching the watch state. Main thread only.
    void sync(bool watching);

    /// Whether a tray shows the icon now: a StatusNotifierWatcher has taken it.
    bool shown() const;

    class Icon;

private:
    explicit Tray(std::unique_ptr<Icon> icon);
    std::unique_ptr<Icon> m_icon;
};

/// Finds the window labelled "main"; when there is one, shows it and gives it the keyboard
/// focus. Does not restore a minimised window.
void show_review_window(const std::function<GtkWindow*(std::string_view label)>& find_window);

} // namespace quietpad::tray
