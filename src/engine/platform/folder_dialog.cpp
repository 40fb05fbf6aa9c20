#include "engine/platform/folder_dialog.h"

#include <gio/gio.h>

#include <thread>

namespace engine {

namespace {

constexpr const char* kBus = "org.freedesktop.portal.Desktop";
constexpr const char* kPath = "/org/freedesktop/portal/desktop";
constexpr const char* kIface = "org.freedesktop.portal.FileChooser";

std::string Take(GError*& e) {
    std::string s = e && e->message ? e->message : "unknown error";
    g_clear_error(&e);
    return s;
}

struct Wait {
    bool answered = false;
    guint32 response = 2;
    GVariant* results = nullptr;
};

void OnResponse(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*, GVariant* params,
                gpointer data) {
    auto* w = static_cast<Wait*>(data);
    if (w->answered) return;
    g_variant_get(params, "(u@a{sv})", &w->response, &w->results);
    w->answered = true;
}

gboolean Tick(gpointer) { return G_SOURCE_CONTINUE; }

// The request object the portal answers on: the sender's unique name without its colon, dots as
// underscores, and our token.
std::string RequestPath(GDBusConnection* bus, const std::string& token) {
    std::string sender = g_dbus_connection_get_unique_name(bus) ? g_dbus_connection_get_unique_name(bus) : "";
    if (!sender.empty() && sender[0] == ':') sender.erase(0, 1);
    for (char& c : sender)
        if (c == '.') c = '_';
    return std::string(kPath) + "/request/" + sender + "/" + token;
}

}  // namespace

void FolderDialog::Run(const Request& request, Result& result) {
    auto finish = [&result](std::vector<std::string> folders, std::string error) {
        result.folders = std::move(folders);
        result.error = std::move(error);
        result.done = true;
    };
    GError* err = nullptr;
    gchar* address = g_dbus_address_get_for_bus_sync(G_BUS_TYPE_SESSION, nullptr, &err);
    if (!address) return finish({}, "no session bus: " + Take(err));
    // A connection of our own: the shared one would outlive a test bus and keep its address.
    GDBusConnection* bus = g_dbus_connection_new_for_address_sync(address,
                                                                  static_cast<GDBusConnectionFlags>(
                                                                      G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                                                      G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
                                                                  nullptr, nullptr, &err);
    g_free(address);
    if (!bus) return finish({}, "no session bus: " + Take(err));

    GMainContext* context = g_main_context_new();
    g_main_context_push_thread_default(context);
    auto done = [&](std::vector<std::string> folders, std::string error) {
        g_dbus_connection_close_sync(bus, nullptr, nullptr);
        g_object_unref(bus);
        g_main_context_pop_thread_default(context);
        g_main_context_unref(context);
        finish(std::move(folders), std::move(error));
    };

    GVariant* version = g_dbus_connection_call_sync(bus, kBus, kPath, "org.freedesktop.DBus.Properties", "Get",
                                                    g_variant_new("(ss)", kIface, "version"), G_VARIANT_TYPE("(v)"),
                                                    G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, &err);
    if (!version) return done({}, "no desktop portal: " + Take(err));
    GVariant* inner = nullptr;
    g_variant_get(version, "(v)", &inner);
    const guint32 v = inner && g_variant_is_of_type(inner, G_VARIANT_TYPE_UINT32) ? g_variant_get_uint32(inner) : 0;
    if (inner) g_variant_unref(inner);
    g_variant_unref(version);
    if (v < c_minVersion)
        return done({}, "the desktop portal's file chooser is version " + std::to_string(v) + "; folders need " +
                            std::to_string(c_minVersion) + " or later");

    static std::atomic<unsigned> s_count{0};
    const std::string token = "tarrowick" + std::to_string(s_count++);
    const std::string path = RequestPath(bus, token);
    Wait wait;
    const guint sub = g_dbus_connection_signal_subscribe(bus, kBus, "org.freedesktop.portal.Request", "Response",
                                                         path.c_str(), nullptr, G_DBUS_SIGNAL_FLAGS_NONE, OnResponse,
                                                         &wait, nullptr);
    GVariantBuilder options;
    g_variant_builder_init(&options, G_VARIANT_TYPE("a{sv}"));
    g_variant_builder_add(&options, "{sv}", "handle_token", g_variant_new_string(token.c_str()));
    g_variant_builder_add(&options, "{sv}", "directory", g_variant_new_boolean(TRUE));
    g_variant_builder_add(&options, "{sv}", "multiple", g_variant_new_boolean(request.multiple));
    if (v >= 4 && !request.startFolder.empty())
        g_variant_builder_add(&options, "{sv}", "current_folder",
                              g_variant_new_bytestring(request.startFolder.c_str()));
    GVariant* reply = g_dbus_connection_call_sync(bus, kBus, kPath, kIface, "OpenFile",
                                                  g_variant_new("(ssa{sv})", request.parentWindow.c_str(),
                                                                request.title.c_str(), &options),
                                                  G_VARIANT_TYPE("(o)"), G_DBUS_CALL_FLAGS_NONE, 30000, nullptr, &err);
    if (!reply) {
        g_dbus_connection_signal_unsubscribe(bus, sub);
        return done({}, "the folder dialog did not open: " + Take(err));
    }
    g_variant_unref(reply);
    // The player may take their time; a caller that stopped waiting ends the wait.
    GSource* tick = g_timeout_source_new(100);
    g_source_set_callback(tick, Tick, nullptr, nullptr);
    g_source_attach(tick, context);
    while (!wait.answered && !result.abandon && !g_dbus_connection_is_closed(bus))
        g_main_context_iteration(context, TRUE);
    g_source_destroy(tick);
    g_source_unref(tick);
    g_dbus_connection_signal_unsubscribe(bus, sub);
    if (!wait.answered) return done({}, result.abandon ? "abandoned" : "the session bus went away");

    std::vector<std::string> folders;
    std::string error;
    if (wait.response == 0) {
        const gchar** uris = nullptr;
        if (wait.results && g_variant_lookup(wait.results, "uris", "^a&s", &uris) && uris) {
            for (const gchar** u = uris; *u; ++u) {
                if (g_str_has_prefix(*u, "file://")) {
                    if (gchar* file = g_filename_from_uri(*u, nullptr, nullptr)) {
                        folders.emplace_back(file);
                        g_free(file);
                        continue;
                    }
                }
                error = std::string("not a local folder: ") + *u;
                folders.clear();
                break;
            }
            g_free(uris);
        }
    } else if (wait.response != 1) {
        error = "the folder dialog ended without an answer";
    }
    if (wait.results) g_variant_unref(wait.results);
    done(std::move(folders), std::move(error));
}

std::shared_ptr<FolderDialog::Result> FolderDialog::Open(const Request& request) {
    auto result = std::make_shared<Result>();
    std::thread([request, result] { Run(request, *result); }).detach();
    return result;
}

}  // namespace engine
