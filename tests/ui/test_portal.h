/*
 * Plays the desktop's folder chooser on a private message bus, from a thread of its own, so the
 * code being tested can call it over D-Bus as usual. PortalBus starts the bus, then builds a
 * TestPortal on its address and stops the two in reverse order. A request is answered in two
 * parts: the call returns an object path, and the choice follows as a Response signal from that
 * path. A test sets the answer before a request and reads the counter and last strings after it;
 * the strings have no lock, so leave them alone while a request is being served.
 */
#pragma once
// A desktop folder portal on a private session bus, answering the way a test asks: a folder, a
// cancel, an error, an answer that is not a local folder, or a late one. `PortalBus` brings the bus
// up and points the session address at it for the test's life.
#include <gio/gio.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>

namespace test_portal {

// GDBus checks incoming calls against this description, and Method unpacks the same types: two
// strings and an options map in, an object path out. A change here needs the matching change
// there.
inline const char* const kXml = R"(<node><interface name="org.freedesktop.portal.FileChooser">
  <method name="OpenFile"><arg type="s" direction="in"/><arg type="s" direction="in"/>
    <arg type="a{sv}" direction="in"/><arg type="o" direction="out"/></method>
  <property name="version" type="u" access="read"/></interface></node>)";

// A desktop portal that answers the way a test asks.
class TestPortal {
public:
    // An error fails the call itself, so no signal follows. A cancel sends response 1 with no
    // addresses, notLocal sends a web address, and late sends the same as folder after 300
    // milliseconds.
    enum class Answer { folder, cancel, error, notLocal, late };
    std::atomic<Answer> answer{Answer::folder};
    std::atomic<unsigned> version{4};
    std::string folder = "/tmp/chosen folder";
    std::atomic<int> calls{0};
    std::string lastTitle, lastStart, lastParent;

    explicit TestPortal(const std::string& address) : m_address(address) {
        // Started in the body, when all members are initialised. The wait that follows lasts until
        // the name has been requested, so a client can call as soon as the constructor returns.
        m_thread = std::thread([this] { run(); });
        while (!m_ready) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~TestPortal() {
        // The flag is set before the wakeup because the loop sleeps until something happens; woken
        // without it, the loop would go back to sleep and the join would hang.
        m_stop = true;
        if (m_context) g_main_context_wakeup(m_context);
        m_thread.join();
    }

private:
    static void Method(GDBusConnection* bus, const gchar* sender, const gchar*, const gchar*, const gchar*,
                       GVariant* params, GDBusMethodInvocation* call, gpointer data) {
        auto* self = static_cast<TestPortal*>(data);
        ++self->calls;
        const gchar *parent = nullptr, *title = nullptr;
        GVariant* options = nullptr;
        // The two strings are borrowed from params, while options is a new reference that has to
        // be released. The token and start folder read from it point into its data, so both are
        // copied before the unref.
        g_variant_get(params, "(&s&s@a{sv})", &parent, &title, &options);
        self->lastParent = parent;
        self->lastTitle = title;
        // Stays "t" when the client sends no token, since a failed lookup leaves the variable as
        // it was.
        const gchar* token = "t";
        g_variant_lookup(options, "handle_token", "&s", &token);
        const gchar* start = nullptr;
        if (g_variant_lookup(options, "current_folder", "^&ay", &start) && start) self->lastStart = start;
        // A sender such as ":1.42" loses its colon and becomes "1_42", giving a path that ends in
        // request/1_42/t. A client can work this out beforehand and listen before it calls.
        std::string who = sender + 1;
        for (char& c : who)
            if (c == '.') c = '_';
        const std::string path = "/org/freedesktop/portal/desktop/request/" + who + "/" + token;
        g_variant_unref(options);
        if (self->answer == Answer::error) {
            g_dbus_method_invocation_return_dbus_error(call, "org.freedesktop.portal.Error.Failed", "the test said no");
            return;
        }
        g_dbus_method_invocation_return_value(call, g_variant_new("(o)", path.c_str()));
        // Sleeps on the portal's own thread after the call has returned, so other calls and
        // property reads wait as well.
        if (self->answer == Answer::late) std::this_thread::sleep_for(std::chrono::milliseconds(300));
        GVariantBuilder results;
        g_variant_builder_init(&results, G_VARIANT_TYPE("a{sv}"));
        guint32 response = 0;
        if (self->answer == Answer::cancel) {
            response = 1;
        } else {
            const std::string uri = self->answer == Answer::notLocal
                                        ? "https://example.invalid/x"
                                        : "file://" +
                                              std::string(g_uri_escape_string(self->folder.c_str(), "/", FALSE));
            const gchar* uris[] = {uri.c_str(), nullptr};
            g_variant_builder_add(&results, "{sv}", "uris", g_variant_new_strv(uris, -1));
        }
        // Sent to the caller alone, from the path it was given. Building the message also uses up
        // the results builder, so nothing is left to free.
        g_dbus_connection_emit_signal(bus, sender, path.c_str(), "org.freedesktop.portal.Request", "Response",
                                      g_variant_new("(ua{sv})", response, &results), nullptr);
    }
    static GVariant* Property(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*, GError**,
                              gpointer data) {
        return g_variant_new_uint32(static_cast<TestPortal*>(data)->version);
    }
    void run() {
        m_context = g_main_context_new();
        // Objects registered below are served by the context that is the thread's default at that
        // moment, so this has to come before the connection and the registration.
        g_main_context_push_thread_default(m_context);
        GDBusConnection* bus = g_dbus_connection_new_for_address_sync(
            m_address.c_str(),
            static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                              G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
            nullptr, nullptr, nullptr);
        GDBusNodeInfo* info = g_dbus_node_info_new_for_xml(kXml, nullptr);
        static const GDBusInterfaceVTable vtable = {Method, Property, nullptr, {}};
        g_dbus_connection_register_object(bus, "/org/freedesktop/portal/desktop", info->interfaces[0], &vtable, this,
                                          nullptr, nullptr);
        // The object is registered before the name is claimed, so a client that finds the name
        // also finds the interface behind it.
        GVariant* r = g_dbus_connection_call_sync(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                  "org.freedesktop.DBus", "RequestName",
                                                  g_variant_new("(su)", "org.freedesktop.portal.Desktop", 4u), nullptr,
                                                  G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr);
        if (r) g_variant_unref(r);
        m_ready = true;
        while (!m_stop) g_main_context_iteration(m_context, TRUE);
        g_dbus_node_info_unref(info);
        g_dbus_connection_close_sync(bus, nullptr, nullptr);
        g_object_unref(bus);
        g_main_context_pop_thread_default(m_context);
        g_main_context_unref(m_context);
    }
    std::string m_address;
    std::thread m_thread;
    std::atomic<bool> m_ready{false}, m_stop{false};
    // Written by the portal's thread before m_ready is set and read by the destructor after the
    // constructor has seen m_ready, which is why it needs no atomic.
    GMainContext* m_context = nullptr;
};

// The private bus with the portal on it; the old session address comes back at the end.
class PortalBus {
public:
    PortalBus() {
        // Copied before the bus comes up, because bringing it up overwrites this variable with the
        // private address.
        if (const char* a = std::getenv("DBUS_SESSION_BUS_ADDRESS")) m_oldAddress = a;
        m_bus = g_test_dbus_new(G_TEST_DBUS_NONE);
        g_test_dbus_up(m_bus);
        portal = std::make_unique<TestPortal>(g_test_dbus_get_bus_address(m_bus));
    }
    ~PortalBus() {
        // The portal goes first, while the bus its thread is connected to still runs. The
        // environment is put back last; an address that was empty at the start is treated as
        // unset.
        portal.reset();
        g_test_dbus_down(m_bus);
        g_object_unref(m_bus);
        m_oldAddress.empty() ? (void)::unsetenv("DBUS_SESSION_BUS_ADDRESS")
                             : (void)::setenv("DBUS_SESSION_BUS_ADDRESS", m_oldAddress.c_str(), 1);
    }
    std::unique_ptr<TestPortal> portal;

private:
    GTestDBus* m_bus = nullptr;
    std::string m_oldAddress;
};

}  // namespace test_portal
