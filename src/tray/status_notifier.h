#pragma once

#include "platform/gptr.h"
#include "platform/result.h"

#include <cstdint>
#include <functional>
#include <gio/gio.h>
#include <memory>
#include <string>
#include <vector>

namespace quietpad::tray {

/// A tray icon on the StatusNotifierItem D-Bus protocol: exported at /StatusNotifierItem on the
/// session bus under "org.kde.StatusNotifierItem-<pid>-1", and registered with the
/// StatusNotifierWatcher every time one appears. Main thread only.
class StatusNotifierItem {
public:
    /// Exports the item with its id, title and the object path of its dbusmenu menu; `activate`
    /// runs on a primary click (Activate). Fails with GLib's error text when the session bus or
    /// the export fails. The item appears in a tray only once a watcher takes it.
    static Result<std::unique_ptr<StatusNotifierItem>> create(std::string id, std::string title,
                                                              std::string menu_path,
                                                              std::function<void()> activate);
    ~StatusNotifierItem();
    StatusNotifierItem(const StatusNotifierItem&) = delete;
    StatusNotifierItem& operator=(const StatusNotifierItem&) = delete;

    /// Replaces the icon (32 by 32 ARGB, big-endian) and tells the tray.
    void set_icon(std::vector<std::uint8_t> argb);
    /// Replaces the tooltip's title and tells the tray.
    void set_tooltip(std::string text);
    /// Whether a StatusNotifierWatcher is there and has not refused the item.
    bool registered() const { return m_registered; }
    /// The item's id.
    const std::string& id() const { return m_id; }
    /// Runs `changed` whenever `registered()` changes.
    void on_registration_changed(std::function<void()> changed) {
        m_registration_changed = std::move(changed);
    }

private:
    StatusNotifierItem() = default;
    /// Activate shows the window; the other methods are accepted and ignored.
    static void on_method(GDBusConnection*, const gchar*, const gchar*, const gchar*,
                          const gchar* method, GVariant*, GDBusMethodInvocation*, gpointer self);
    /// The item's properties by name.
    static GVariant* on_property(GDBusConnection*, const gchar*, const gchar*, const gchar*,
                                 const gchar* property, GError**, gpointer self);
    /// A watcher appeared: register with it.
    static void on_watcher_appeared(GDBusConnection*, const gchar*, const gchar*, gpointer self);
    /// The watcher left: the item is in no tray.
    static void on_watcher_vanished(GDBusConnection*, const gchar*, gpointer self);
    /// Calls RegisterStatusNotifierItem with the item's bus name.
    void register_with_watcher();
    /// Records whether a watcher holds the item and tells the listener of a change.
    void set_registered(bool registered);
    /// Emits one of the item's change signals.
    void emit(const char* signal);
    /// IconPixmap: the one 32 by 32 image.
    GVariant* pixmap() const;

    std::string m_id, m_title, m_menu_path, m_bus_name, m_tooltip;
    std::vector<std::uint8_t> m_icon;
    std::function<void()> m_activate, m_registration_changed;
    platform::GPtr<GDBusConnection> m_connection;
    platform::GPtr<GCancellable> m_cancellable;
    guint m_object_id = 0, m_name_id = 0, m_watch_id = 0;
    bool m_registered = false;
};

} // namespace quietpad::tray
