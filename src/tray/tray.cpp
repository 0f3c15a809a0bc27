/*
 * Puts one tray icon and its menu on the desktop over D-Bus and, on X11, through a GtkStatusIcon
 * while no watcher holds the D-Bus item. Both menus are built from the same table, and a chosen
 * entry carries its id back to a single dispatcher, which runs the caller's action. Watching state
 * flows the other way: it is stored once, then painted on whichever icons exist. Callbacks hold a
 * raw pointer to the icon object, so its teardown disconnects them before the objects go.
 */
#include "tray/tray.h"

#include "platform/gptr.h"
#include "tray/icon.h"
#include "tray/status_notifier.h"

#include <gdk/gdk.h>
#ifdef GDK_WINDOWING_X11
#include <gdk/gdkx.h>
#endif
#include <libdbusmenu-glib/client.h>
#include <libdbusmenu-glib/menuitem.h>
#include <libdbusmenu-glib/server.h>
#include <memory>
#include <string>

namespace quietpad::tray {

namespace {

// Given both to the D-Bus item and to the menu server; the two must agree, or a tray would look
// for the menu where none is exported.
constexpr const char* kMenuPath = "/MenuBar";
// Key under which a menu item of either kind keeps its entry id as GObject data.
constexpr const char* kItemKey = "qtpd-menu-id";

// The id is what act() compares, so a new entry also needs a branch there; the label is only
// shown. Both point at string literals, which is why the ids can be attached to items without a
// copy or a destroy function.
struct MenuEntry {
    const char* id;
    const char* label;
};

// The order matters: some trays open the menu on a primary click, so the window comes first.
constexpr MenuEntry kMenu[] = {
    {"open-review", "Open Review Window"},
    {"start-watching", "Start Watching"},
    {"stop-watching", "Stop Watching"},
    {"quit", "Quit Quietpad"},
};

} // namespace

class Tray::Icon {
public:
    explicit Icon(Actions actions) : m_actions(std::move(actions)) {}

    // Works on a half-started object too: unset pointers are skipped and m_items may be empty. The
    // body runs before members are destroyed, so m_root still keeps the items in m_items alive
    // here.
    ~Icon() {
        if (m_status_icon)
            g_signal_handlers_disconnect_by_data(m_status_icon.get(), this);
        if (m_fallback_menu) {
            g_signal_handlers_disconnect_by_data(m_fallback_menu.get(), this);
            gtk_widget_destroy(m_fallback_menu.get());
        }
        for (DbusmenuMenuitem* item : m_items)
            g_signal_handlers_disconnect_by_data(item, this);
    }

    // The registered callbacks hold this object's address, so it must not be copied.
    Icon(const Icon&) = delete;
    Icon& operator=(const Icon&) = delete;

    // Must succeed before any other method is used, since those dereference m_item unchecked.
    Result<void> start() {
        auto item = StatusNotifierItem::create(kTrayId, "Quietpad", kMenuPath,
                                               [this] { run(m_actions.open_review); });
        if (!item)
            return fail(item.error());
        m_item = std::move(*item);
        m_item->set_tooltip("Quietpad — idle");

        m_server.reset(dbusmenu_server_new(kMenuPath));
        m_root.reset(dbusmenu_menuitem_new());
        for (const auto& entry : kMenu) {
            platform::GPtr<DbusmenuMenuitem> owned(dbusmenu_menuitem_new());
            DbusmenuMenuitem* item = owned.get();
            dbusmenu_menuitem_property_set(item, DBUSMENU_MENUITEM_PROP_LABEL, entry.label);
            dbusmenu_menuitem_property_set_bool(item, DBUSMENU_MENUITEM_PROP_ENABLED, TRUE);
            dbusmenu_menuitem_property_set_bool(item, DBUSMENU_MENUITEM_PROP_VISIBLE, TRUE);
            // Set before the signal is connected, because the handler turns this pointer into a
            // string_view, which must not be null.
            g_object_set_data(G_OBJECT(item), kItemKey, const_cast<char*>(entry.id));
            g_signal_connect(item, DBUSMENU_MENUITEM_SIGNAL_ITEM_ACTIVATED,
                             G_CALLBACK(on_item_activated), this);
            // The root holds the item from here on; m_items only names it.
            dbusmenu_menuitem_child_append(m_root.get(), item);
            m_items.push_back(item);
        }
        // The root is handed over only once its children are attached, so the server starts with
        // the complete menu.
        dbusmenu_server_set_root(m_server.get(), m_root.get());

        // The listener reports changes only, so the direct call settles the state that holds right
        // now.
        m_item->on_registration_changed([this] { update_fallback(); });
        update_fallback();
        return {};
    }

    StatusNotifierItem& item() { return *m_item; }

    /// Shows the state on the icon, on the D-Bus item and on the fallback icon alike.
    void show_state(bool watching) {
        // Stored even when there is no fallback icon, so that one created later is painted with
        // the current state.
        m_watching = watching;
        auto tooltip = watching ? "Quietpad — watching" : "Quietpad — idle";
        m_item->set_icon(icon_argb(watching));
        m_item->set_tooltip(tooltip);
        if (m_status_icon)
            paint_fallback();
    }

    /// Whether the D-Bus item is in a tray, or else the fallback icon is.
    bool shown() const {
        G_GNUC_BEGIN_IGNORE_DEPRECATIONS
        return m_item->registered() ||
               (m_status_icon && gtk_status_icon_is_embedded(m_status_icon.get()));
        G_GNUC_END_IGNORE_DEPRECATIONS
    }

private:
    // A build with X11 support can still run under Wayland, so the display is checked at run time;
    // no display counts as not X11.
    static bool on_x11() {
#ifdef GDK_WINDOWING_X11
        GdkDisplay* display = gdk_display_get_default();
        return display && GDK_IS_X11_DISPLAY(display);
#else
        return false;
#endif
    }

    // An unset action is skipped; calling an empty std::function would throw, here from inside a
    // GLib callback.
    static void run(const std::function<void()>& action) {
        if (action)
            action();
    }

    static void on_item_activated(DbusmenuMenuitem* item, guint, gpointer self) {
        static_cast<Icon*>(self)->act(
            static_cast<const char*>(g_object_get_data(G_OBJECT(item), kItemKey)));
    }

    // Desktops without a StatusNotifierWatcher may still have an XEmbed tray; the old
    // GtkStatusIcon serves there until a watcher takes the D-Bus item. XEmbed exists only on
    // X11: under Wayland the status icon cannot be made at all (GTK complains on every try).
    void update_fallback() {
        G_GNUC_BEGIN_IGNORE_DEPRECATIONS
        bool wanted = !m_item->registered() && on_x11();
        // Created at most once. Later calls only show or hide it as a watcher leaves or takes the
        // D-Bus item.
        if (wanted && !m_status_icon) {
            m_status_icon.reset(gtk_status_icon_new());
            gtk_status_icon_set_title(m_status_icon.get(), "Quietpad");
            gtk_status_icon_set_name(m_status_icon.get(), kTrayId);
            g_signal_connect(m_status_icon.get(), "activate", G_CALLBACK(on_fallback_activate),
                             this);
            g_signal_connect(m_status_icon.get(), "popup-menu", G_CALLBACK(on_fallback_menu), this);
            paint_fallback();
        }
        if (m_status_icon)
            gtk_status_icon_set_visible(m_status_icon.get(), wanted);
        G_GNUC_END_IGNORE_DEPRECATIONS
    }

    void paint_fallback() {
        G_GNUC_BEGIN_IGNORE_DEPRECATIONS
        auto argb = icon_argb(m_watching);
        std::vector<guint8> rgba(argb.size());
        // Moves alpha from first to last in each pixel, as GdkPixbuf expects RGBA: the watching
        // red A, 239, 35, 60 becomes 239, 35, 60, A.
        for (std::size_t i = 0; i < argb.size(); i += 4) {
            rgba[i] = argb[i + 1];
            rgba[i + 1] = argb[i + 2];
            rgba[i + 2] = argb[i + 3];
            rgba[i + 3] = argb[i];
        }
        // Copies the pixels, and the pixbuf takes its own reference, so the local one can be
        // dropped below. A row is 32 * 4 = 128 bytes.
        GBytes* bytes = g_bytes_new(rgba.data(), rgba.size());
        platform::GPtr<GdkPixbuf> pixbuf(gdk_pixbuf_new_from_bytes(
            bytes, GDK_COLORSPACE_RGB, TRUE, 8, kIconSize, kIconSize, kIconSize * 4));
        gtk_status_icon_set_from_pixbuf(m_status_icon.get(), pixbuf.get());
        gtk_status_icon_set_tooltip_text(m_status_icon.get(),
                                         m_watching ? "Quietpad — watching" : "Quietpad — idle");
        g_bytes_unref(bytes);
        G_GNUC_END_IGNORE_DEPRECATIONS
    }

    static void on_fallback_activate(GtkStatusIcon*, gpointer self) {
        run(static_cast<Icon*>(self)->m_actions.open_review);
    }

    static void on_fallback_menu(GtkStatusIcon*, guint, guint, gpointer self) {
        auto* tray = static_cast<Icon*>(self);
        // Built on the first request and kept for later ones.
        if (!tray->m_fallback_menu) {
            tray->m_fallback_menu = platform::adopt_sunk(gtk_menu_new());
            for (const auto& entry : kMenu) {
                GtkWidget* item = gtk_menu_item_new_with_label(entry.label);
                g_object_set_data(G_OBJECT(item), kItemKey, const_cast<char*>(entry.id));
                g_signal_connect(item, "activate", G_CALLBACK(on_fallback_item), tray);
                gtk_menu_shell_append(GTK_MENU_SHELL(tray->m_fallback_menu.get()), item);
            }
            gtk_widget_show_all(tray->m_fallback_menu.get());
        }
        // The null event makes GTK use the event being handled.
        gtk_menu_popup_at_pointer(GTK_MENU(tray->m_fallback_menu.get()), nullptr);
    }

    static void on_fallback_item(GtkMenuItem* item, gpointer self) {
        auto* tray = static_cast<Icon*>(self);
        tray->act(static_cast<const char*>(g_object_get_data(G_OBJECT(item), kItemKey)));
    }

    // Shared by both menus; an unknown id does nothing.
    void act(std::string_view id) {
        if (id == "open-review")
            run(m_actions.open_review);
        else if (id == "start-watching")
            run(m_actions.start_watching);
        else if (id == "stop-watching")
            run(m_actions.stop_watching);
        else if (id == "quit")
            run(m_actions.quit);
    }

    Actions m_actions;
    bool m_watching = false;
    platform::GPtr<GtkStatusIcon> m_status_icon;
    platform::GPtr<GtkWidget> m_fallback_menu;
    std::unique_ptr<StatusNotifierItem> m_item;
    platform::GPtr<DbusmenuServer> m_server;
    platform::GPtr<DbusmenuMenuitem> m_root;
    // Borrowed pointers, valid while m_root holds the items; needed only to disconnect their
    // handlers.
    std::vector<DbusmenuMenuitem*> m_items;
};

// A failed start destroys the icon and returns the error, so a Tray never exists without a started
// icon.
Result<std::unique_ptr<Tray>> Tray::create(Actions actions) {
    auto icon = std::make_unique<Icon>(std::move(actions));
    TRY(icon->start());
    return std::unique_ptr<Tray>(new Tray(std::move(icon)));
}

Tray::Tray(std::unique_ptr<Icon> icon) : m_icon(std::move(icon)) {}

Tray::~Tray() = default;

void Tray::sync(bool watching) {
    m_icon->show_state(watching);
}

bool Tray::shown() const {
    return m_icon->item().registered();
}

// Does nothing when the finder is empty or returns null.
void show_review_window(const std::function<GtkWindow*(std::string_view label)>& find_window) {
    GtkWindow* window = find_window ? find_window(kReviewWindow) : nullptr;
    if (!window)
        return;
    gtk_widget_show(GTK_WIDGET(window));
    gtk_window_present(window);
}

} // namespace quietpad::tray
