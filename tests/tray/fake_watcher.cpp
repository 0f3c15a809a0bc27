// A stand-in for a desktop's tray host: owns org.kde.StatusNotifierWatcher on the session bus,
// accepts RegisterStatusNotifierItem and prints "registered <service>" on standard output for
// each registration. Prints "ready" once it owns the name. Runs until terminated.
#include <cstdio>
#include <gio/gio.h>

namespace {

constexpr const char* kIntrospection = R"xml(<node>
  <interface name="org.kde.StatusNotifierWatcher">
    <method name="RegisterStatusNotifierItem"><arg name="service" type="s" direction="in"/></method>
    <method name="RegisterStatusNotifierHost"><arg name="service" type="s" direction="in"/></method>
    <property name="IsStatusNotifierHostRegistered" type="b" access="read"/>
    <property name="ProtocolVersion" type="i" access="read"/>
  </interface>
</node>)xml";

void on_method(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* method,
               GVariant* parameters, GDBusMethodInvocation* invocation, gpointer) {
    // Both declared methods end in the same empty reply, which frees a waiting caller; a host
    // registration just prints nothing.
    if (g_strcmp0(method, "RegisterStatusNotifierItem") == 0) {
        const gchar* service = nullptr;
        // The & makes service point into parameters instead of a copy, so it needs no free but is
        // valid only while parameters lives.
        g_variant_get(parameters, "(&s)", &service);
        std::printf("registered %s\n", service);
        // Output to a pipe is buffered in blocks, so without the flush a reading test would wait
        // for the line.
        std::fflush(stdout);
    }
    g_dbus_method_invocation_return_value(invocation, nullptr);
}

GVariant* on_property(GDBusConnection*, const gchar*, const gchar*, const gchar*,
                      const gchar* property, GError**, gpointer) {
    if (g_strcmp0(property, "ProtocolVersion") == 0)
        return g_variant_new_int32(0);
    // GDBus lets through only properties declared in the XML, so this answers
    // IsStatusNotifierHostRegistered.
    return g_variant_new_boolean(TRUE);
}

// Set in main before the name is requested, because on_bus takes the interface from it.
GDBusNodeInfo* g_info = nullptr;

void on_bus(GDBusConnection* connection, const gchar*, gpointer) {
    static const GDBusInterfaceVTable kVTable = {on_method, on_property, nullptr, {}};
    // GIO calls on_bus before it requests the name, so the object is already there for clients
    // that see the name appear.
    g_dbus_connection_register_object(connection, "/StatusNotifierWatcher", g_info->interfaces[0],
                                      &kVTable, nullptr, nullptr, nullptr);
}

void on_name(GDBusConnection*, const gchar*, gpointer) {
    std::puts("ready");
    std::fflush(stdout);
}

// Also runs when the bus can't be reached or another process holds the name.
void on_lost(GDBusConnection*, const gchar*, gpointer loop) {
    std::fputs("lost the watcher name\n", stderr);
    g_main_loop_quit(static_cast<GMainLoop*>(loop));
}

} // namespace

int main() {
    g_info = g_dbus_node_info_new_for_xml(kIntrospection, nullptr);
    GMainLoop* loop = g_main_loop_new(nullptr, FALSE);
    guint owner =
        g_bus_own_name(G_BUS_TYPE_SESSION, "org.kde.StatusNotifierWatcher",
                       G_BUS_NAME_OWNER_FLAGS_NONE, on_bus, on_name, on_lost, loop, nullptr);
    g_main_loop_run(loop);
    g_bus_unown_name(owner);
    g_main_loop_unref(loop);
    g_dbus_node_info_unref(g_info);
    // Only on_lost quits the loop, so getting here means failure.
    return 1;
}
