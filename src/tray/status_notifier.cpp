/*
 * Puts an icon in the desktop's tray over D-Bus with GDBus. `create` connects to the session bus,
 * exports the object, asks for a bus name and then watches for a tray watcher. From there
 * callbacks take over: a watcher appearing starts an asynchronous registration, and its answer or
 * the watcher's departure settles `m_registered` and informs the listener. Trays pull the item's
 * state through `on_property`, so a setter stores the new value first and then emits a bare
 * signal.
 */
#include "tray/status_notifier.h"

#include "tray/icon.h"

#include <unistd.h>

namespace quietpad::tray {

namespace {

constexpr const char* kItemPath = "/StatusNotifierItem";
constexpr const char* kItemInterface = "org.kde.StatusNotifierItem";
constexpr const char* kWatcherName = "org.kde.StatusNotifierWatcher";

// GDBus checks incoming calls against this description before `on_method` or `on_property` runs,
// so a new name must be added here as well as there. No method has an out argument, which is why
// one empty reply fits them all.
constexpr const char* kIntrospection = R"xml(<node>
  <interface name="org.kde.StatusNotifierItem">
    <property name="Category" type="s" access="read"/>
    <property name="Id" type="s" access="read"/>
    <property name="Title" type="s" access="read"/>
    <property name="Status" type="s" access="read"/>
    <property name="WindowId" type="i" access="read"/>
    <property name="IconName" type="s" access="read"/>
    <property name="IconPixmap" type="a(iiay)" access="read"/>
    <property name="ToolTip" type="(sa(iiay)ss)" access="read"/>
    <property name="ItemIsMenu" type="b" access="read"/>
    <property name="Menu" type="o" access="read"/>
    <method name="Activate"><arg name="x" type="i" direction="in"/><arg name="y" type="i" direction="in"/></method>
    <method name="SecondaryActivate"><arg name="x" type="i" direction="in"/><arg name="y" type="i" direction="in"/></method>
    <method name="ContextMenu"><arg name="x" type="i" direction="in"/><arg name="y" type="i" direction="in"/></method>
    <method name="Scroll"><arg name="delta" type="i" direction="in"/><arg name="orientation" type="s" direction="in"/></method>
    <signal name="NewIcon"/>
    <signal name="NewToolTip"/>
    <signal name="NewTitle"/>
    <signal name="NewStatus"><arg name="status" type="s"/></signal>
  </interface>
</node>)xml";

GDBusNodeInfo* introspection() {
    static GDBusNodeInfo* info = g_dbus_node_info_new_for_xml(kIntrospection, nullptr);
    return info;
}

// Takes ownership of `error`: the message is copied out before the error is freed. Null is allowed
// and gives the general text.
std::string take_error(GError* error) {
    std::string text = error ? error->message : "Unknown D-Bus error";
    g_clear_error(&error);
    return text;
}

} // namespace

Result<std::unique_ptr<StatusNotifierItem>>
StatusNotifierItem::create(std::string id, std::string title, std::string menu_path,
                           std::function<void()> activate) {
    GError* error = nullptr;
    GDBusConnection* connection = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
    if (!connection)
        return fail(take_error(error));
    // The constructor is private, which rules out `std::make_unique`. GLib gets this heap address
    // as callback data below, and it stays the same when the unique_ptr moves to the caller.
    std::unique_ptr<StatusNotifierItem> item(new StatusNotifierItem());
    item->m_connection.reset(connection);
    item->m_id = std::move(id);
    item->m_title = std::move(title);
    item->m_menu_path = std::move(menu_path);
    item->m_activate = std::move(activate);
    item->m_icon = icon_argb(false);
    item->m_cancellable.reset(g_cancellable_new());

    static const GDBusInterfaceVTable kVTable = {on_method, on_property, nullptr, {}};
    item->m_object_id =
        g_dbus_connection_register_object(connection, kItemPath, introspection()->interfaces[0],
                                          &kVTable, item.get(), nullptr, &error);
    if (!item->m_object_id)
        return fail(take_error(error));

    // Process 4321 asks for `org.kde.StatusNotifierItem-4321-1`. The request goes out before the
    // watch starts, so on this one connection it precedes any registration that mentions the name.
    item->m_bus_name =
        "org.kde.StatusNotifierItem-" + std::to_string(static_cast<long>(getpid())) + "-1";
    item->m_name_id = g_bus_own_name_on_connection(connection, item->m_bus_name.c_str(),
                                                   G_BUS_NAME_OWNER_FLAGS_NONE, nullptr, nullptr,
                                                   nullptr, nullptr);
    item->m_watch_id = g_bus_watch_name_on_connection(
        connection, kWatcherName, G_BUS_NAME_WATCHER_FLAGS_NONE, on_watcher_appeared,
        on_watcher_vanished, item.get(), nullptr);
    return item;
}

StatusNotifierItem::~StatusNotifierItem() {
    // Pending registration calls hold a pointer to this item; cancelling them first makes
    // their callbacks see the cancellation and leave the item alone.
    g_cancellable_cancel(m_cancellable.get());
    // An id of 0 marks a step that `create` did not reach or that failed, so a half-built item
    // undoes only what was done.
    if (m_watch_id)
        g_bus_unwatch_name(m_watch_id);
    if (m_name_id)
        g_bus_unown_name(m_name_id);
    if (m_object_id)
        g_dbus_connection_unregister_object(m_connection.get(), m_object_id);
}

// Equal bytes are dropped, so repeating a state sends no D-Bus traffic. `NewIcon` carries no
// image: the tray answers it by reading IconPixmap, which must hold the new bytes by then.
void StatusNotifierItem::set_icon(std::vector<std::uint8_t> argb) {
    if (argb == m_icon)
        return;
    m_icon = std::move(argb);
    emit("NewIcon");
}

void StatusNotifierItem::set_tooltip(std::string text) {
    if (text == m_tooltip)
        return;
    m_tooltip = std::move(text);
    emit("NewToolTip");
}

// A null destination broadcasts to whoever listens. The signal goes out without arguments, which
// suits NewIcon and NewToolTip but not NewStatus, declared with a string.
void StatusNotifierItem::emit(const char* signal) {
    g_dbus_connection_emit_signal(m_connection.get(), nullptr, kItemPath, kItemInterface, signal,
                                  nullptr, nullptr);
}

// Builds an array with one (width, height, bytes) entry; 32 by 32 pixels of four bytes make 4096
// bytes. The result is a floating reference, which GDBus takes over from `on_property`.
GVariant* StatusNotifierItem::pixmap() const {
    GVariantBuilder builder;
    g_variant_builder_init(&builder, G_VARIANT_TYPE("a(iiay)"));
    GVariant* bytes = g_variant_new_fixed_array(G_VARIANT_TYPE_BYTE, m_icon.data(), m_icon.size(),
                                                sizeof(std::uint8_t));
    g_variant_builder_add(&builder, "(ii@ay)", kIconSize, kIconSize, bytes);
    return g_variant_builder_end(&builder);
}

void StatusNotifierItem::on_method(GDBusConnection*, const gchar*, const gchar*, const gchar*,
                                   const gchar* method, GVariant*,
                                   GDBusMethodInvocation* invocation, gpointer self) {
    auto* item = static_cast<StatusNotifierItem*>(self);
    // Only a primary click acts; the menu is the tray's own business (through dbusmenu), and
    // scrolling or a middle click mean nothing here.
    g_dbus_method_invocation_return_value(invocation, nullptr);
    // The reply above has used up `invocation`, so the callback runs last and the caller need not
    // wait for it.
    if (g_strcmp0(method, "Activate") == 0 && item->m_activate)
        item->m_activate();
}

GVariant* StatusNotifierItem::on_property(GDBusConnection*, const gchar*, const gchar*,
                                          const gchar*, const gchar* property, GError**,
                                          gpointer self) {
    auto* item = static_cast<StatusNotifierItem*>(self);
    std::string_view name = property;
    if (name == "Category")
        return g_variant_new_string("ApplicationStatus");
    if (name == "Id")
        return g_variant_new_string(item->m_id.c_str());
    if (name == "Title")
        return g_variant_new_string(item->m_title.c_str());
    if (name == "Status")
        return g_variant_new_string("Active");
    if (name == "WindowId")
        return g_variant_new_int32(0);
    if (name == "IconName")
        return g_variant_new_string("");
    if (name == "IconPixmap")
        return item->pixmap();
    if (name == "ToolTip") {
        // An array without elements needs its element type spelled out, as there is nothing to
        // infer it from.
        GVariant* empty = g_variant_new_array(G_VARIANT_TYPE("(iiay)"), nullptr, 0);
        return g_variant_new("(s@a(iiay)ss)", "", empty, item->m_tooltip.c_str(), "");
    }
    if (name == "ItemIsMenu")
        return g_variant_new_boolean(FALSE);
    if (name == "Menu")
        return g_variant_new_object_path(item->m_menu_path.c_str());
    return nullptr;
}

void StatusNotifierItem::on_watcher_appeared(GDBusConnection*, const gchar*, const gchar*,
                                             gpointer self) {
    auto* item = static_cast<StatusNotifierItem*>(self);
    // Counted as shown from here: a close request arriving while the registration call is under
    // way must already hide the window rather than end the application. A refusal undoes it.
    item->set_registered(true);
    item->register_with_watcher();
}

void StatusNotifierItem::on_watcher_vanished(GDBusConnection*, const gchar*, gpointer self) {
    static_cast<StatusNotifierItem*>(self)->set_registered(false);
}

void StatusNotifierItem::register_with_watcher() {
    g_dbus_connection_call(
        m_connection.get(), kWatcherName, "/StatusNotifierWatcher", kWatcherName,
        "RegisterStatusNotifierItem", g_variant_new("(s)", m_bus_name.c_str()), nullptr,
        G_DBUS_CALL_FLAGS_NONE, -1, m_cancellable.get(),
        [](GObject* source, GAsyncResult* result, gpointer self) {
            GError* error = nullptr;
            GVariant* reply =
                g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, &error);
            if (reply) {
                g_variant_unref(reply);
                static_cast<StatusNotifierItem*>(self)->set_registered(true);
                return;
            }
            // Read before the error is cleared. After a cancellation `self` may point to a
            // destroyed item and must not be touched; other failures, such as a refusal or a
            // timeout, take back the early `true` from `on_watcher_appeared`.
            bool cancelled = g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED);
            g_clear_error(&error);
            if (!cancelled)
                static_cast<StatusNotifierItem*>(self)->set_registered(false);
        },
        this);
}

// A watcher appearing and the successful reply after it both report true, yet the listener hears
// of it once. The field is set before the call because the listener may read `registered()` again.
void StatusNotifierItem::set_registered(bool registered) {
    if (registered == m_registered)
        return;
    m_registered = registered;
    if (m_registration_changed)
        m_registration_changed();
}

} // namespace quietpad::tray
