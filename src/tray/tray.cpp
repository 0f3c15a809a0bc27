#include "tray/tray.h"

#include "tray/icon.h"
#include "tray/status_notifier.h"

#include <libdbusmenu-glib/client.h>
#include <libdbusmenu-glib/menuitem.h>
#include <libdbusmenu-glib/server.h>
#include <memory>
#include <string>

namespace quietpad::tray {

namespace {

constexpr const char* kMenuPath = "/MenuBar";
constexpr const char* kItemKey = "qtpd-menu-id";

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

class Tray {
public:
    explicit Tray(Actions actions) : m_actions(std::move(actions)) {}

    ~Tray() {
        for (DbusmenuMenuitem* item : m_items)
            g_signal_handlers_disconnect_by_data(item, this);
        if (m_root)
            g_object_unref(m_root);
        if (m_server)
            g_object_unref(m_server);
    }

    Tray(const Tray&) = delete;
    Tray& operator=(const Tray&) = delete;

    Result<void> start() {
        auto item = StatusNotifierItem::create(kTrayId, "Quietpad", kMenuPath,
                                               [this] { run(m_actions.open_review); });
        if (!item)
            return fail(item.error());
        m_item = std::move(*item);
        m_item->set_tooltip("Quietpad — idle");

        m_server = dbusmenu_server_new(kMenuPath);
        m_root = dbusmenu_menuitem_new();
        for (const auto& entry : kMenu) {
            DbusmenuMenuitem* item = dbusmenu_menuitem_new();
            dbusmenu_menuitem_property_set(item, DBUSMENU_MENUITEM_PROP_LABEL, entry.label);
            dbusmenu_menuitem_property_set_bool(item, DBUSMENU_MENUITEM_PROP_ENABLED, TRUE);
            dbusmenu_menuitem_property_set_bool(item, DBUSMENU_MENUITEM_PROP_VISIBLE, TRUE);
            g_object_set_data(G_OBJECT(item), kItemKey, const_cast<char*>(entry.id));
            g_signal_connect(item, DBUSMENU_MENUITEM_SIGNAL_ITEM_ACTIVATED,
                             G_CALLBACK(on_item_activated), this);
            dbusmenu_menuitem_child_append(m_root, item);
            m_items.push_back(item);
            g_object_unref(item);
        }
        dbusmenu_server_set_root(m_server, m_root);
        return {};
    }

    StatusNotifierItem& item() { return *m_item; }

private:
    static void run(const std::function<void()>& action) {
        if (action)
            action();
    }

    static void on_item_activated(DbusmenuMenuitem* item, guint, gpointer self) {
        auto* tray = static_cast<Tray*>(self);
        std::string_view id = static_cast<const char*>(g_object_get_data(G_OBJECT(item), kItemKey));
        if (id == "open-review")
            run(tray->m_actions.open_review);
        else if (id == "start-watching")
            run(tray->m_actions.start_watching);
        else if (id == "stop-watching")
            run(tray->m_actions.stop_watching);
        else if (id == "quit")
            run(tray->m_actions.quit);
    }

    Actions m_actions;
    std::unique_ptr<StatusNotifierItem> m_item;
    DbusmenuServer* m_server = nullptr;
    DbusmenuMenuitem* m_root = nullptr;
    std::vector<DbusmenuMenuitem*> m_items;
};

// The one tray icon of the process, found by its identifier as the tray refresh asks.
std::unique_ptr<Tray> g_tray;

Tray* find_tray(std::string_view id) {
    return g_tray && g_tray->item().id() == id ? g_tray.get() : nullptr;
}

} // namespace

Result<void> init(Actions actions) {
    auto tray = std::make_unique<Tray>(std::move(actions));
    auto started = tray->start();
    if (!started)
        return started;
    g_tray = std::move(tray);
    return {};
}

void shutdown() {
    g_tray.reset();
}

void sync(commands::Application& app) {
    bool watching = app.state.watch.with([](const state::WatchStateHolder& holder) {
        return holder.state == state::WatchState::Watching;
    });
    Tray* tray = find_tray(kTrayId);
    if (!tray)
        return;
    tray->item().set_icon(icon_argb(watching));
    tray->item().set_tooltip(watching ? "Quietpad — watching" : "Quietpad — idle");
}

bool shown() {
    return g_tray && g_tray->item().registered();
}

void show_review_window(const std::function<GtkWindow*(std::string_view label)>& find_window) {
    GtkWindow* window = find_window ? find_window(kReviewWindow) : nullptr;
    if (!window)
        return;
    gtk_widget_show(GTK_WIDGET(window));
    gtk_window_present(window);
}

} // namespace quietpad::tray
