/*
 * Asks the desktop portal over D-Bus for one or more folders without blocking the caller. Open
 * hands back a shared Result at once and starts a detached thread, where Run connects to the
 * session bus, checks the portal's version, subscribes to the answer, sends the request and then
 * turns its own main context until the answer comes, the caller abandons the wait or the bus
 * closes. Every way out of Run fills folders and error first and sets done last. GLib and GIO
 * functions are reached through a table filled at run time, so Run checks that table before
 * anything else.
 */
#include "engine/platform/folder_dialog.h"

#include <gio/gio.h>

#include <string_view>
#include <thread>

#include "engine/core/lazy_library.h"

namespace engine {

namespace {

// GIO is opened at the dialog's first use, not at the process's start: loading it and the
// libraries it brings (GLib, GObject and theirs) took a millisecond and more of every start, for a
// dialog most sessions never open. Its functions are called through this table.
#define TARROWICK_GIO_FUNCTIONS(X)          \
    X(clear_error)                          \
    X(dbus_address_get_for_bus_sync)        \
    X(dbus_connection_call_sync)            \
    X(dbus_connection_close_sync)           \
    X(dbus_connection_get_unique_name)      \
    X(dbus_connection_is_closed)            \
    X(dbus_connection_new_for_address_sync) \
    X(dbus_connection_signal_subscribe)     \
    X(dbus_connection_signal_unsubscribe)   \
    X(filename_from_uri)                    \
    X(free)                                 \
    X(main_context_iteration)               \
    X(main_context_new)                     \
    X(main_context_pop_thread_default)      \
    X(main_context_push_thread_default)     \
    X(main_context_unref)                   \
    X(object_unref)                         \
    X(source_attach)                        \
    X(source_destroy)                       \
    X(source_set_callback)                  \
    X(source_unref)                         \
    X(timeout_source_new)                   \
    X(variant_builder_add)                  \
    X(variant_builder_init)                 \
    X(variant_get)                          \
    X(variant_get_uint32)                   \
    X(variant_is_of_type)                   \
    X(variant_lookup)                       \
    X(variant_new)                          \
    X(variant_new_boolean)                  \
    X(variant_new_bytestring)               \
    X(variant_new_string)                   \
    X(variant_unref)                        \
    X(variant_type_checked_)

// One pointer per name in the list above, each typed from the GLib header's own declaration.
// decltype does not evaluate its operand, so naming the functions here creates no link-time need
// for the library.
struct GioApi {
#define TARROWICK_GIO_MEMBER(name) decltype(&::g_##name) name = nullptr;
    TARROWICK_GIO_FUNCTIONS(TARROWICK_GIO_MEMBER)
#undef TARROWICK_GIO_MEMBER
    std::string failure;  // why the table is not whole (empty when it is)
};

// The table, opened on the first call (on any thread).
const GioApi& Gio() {
    // A function-local static is initialised once even when several threads arrive together. A
    // failure is kept too: later calls see the same text and do not try to open the library again.
    static const GioApi api = [] {
        // Static as well, so the library object outlives the lambda whose table points into it.
        static LazyLibrary lib("libgio-2.0.so.0");
        GioApi a;
        if (!lib.handle()) {
            a.failure = lib.failure();
            return a;
        }
// For the list entry free this looks up "g_free". Only the first missing name is recorded; the
// search still goes through the rest.
#define TARROWICK_GIO_FIND(name)                                       \
    a.name = reinterpret_cast<decltype(a.name)>(lib.find("g_" #name)); \
    if (!a.name && a.failure.empty()) a.failure = "libgio-2.0.so.0 has no g_" #name;
        TARROWICK_GIO_FUNCTIONS(TARROWICK_GIO_FIND)
#undef TARROWICK_GIO_FIND
        return a;
    }();
    return api;
}

// The checked form of the type macro calls into GLib too.
#undef G_VARIANT_TYPE
#define G_VARIANT_TYPE(type_string) (Gio().variant_type_checked_(type_string))

constexpr const char* kBus = "org.freedesktop.portal.Desktop";
constexpr const char* kPath = "/org/freedesktop/portal/desktop";
constexpr const char* kIface = "org.freedesktop.portal.FileChooser";

// Copies the message before clear_error frees it. Clearing also sets the caller's pointer back to
// null, which GLib requires before the same variable is passed to another call.
std::string Take(GError*& e) {
    std::string s = e && e->message ? e->message : "unknown error";
    Gio().clear_error(&e);
    return s;
}

// What the signal handler leaves for Run. It lives on Run's stack, so the subscription that points
// to it has to be removed before Run returns.
struct Wait {
    bool answered = false;
    guint32 response = 2;
    GVariant* results = nullptr;
};

void OnResponse(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*, GVariant* params,
                gpointer data) {
    auto* w = static_cast<Wait*>(data);
    // Only the first answer counts: a second one would overwrite results and lose the reference
    // held there.
    if (w->answered) return;
    // The @ form hands out the dictionary as a new reference, so it stays valid after the signal's
    // params are gone; Run releases it at its end.
    Gio().variant_get(params, "(u@a{sv})", &w->response, &w->results);
    w->answered = true;
}

// Does nothing by itself: its firing wakes the blocking loop in Run. It has to return CONTINUE,
// since a source that removed itself would wake the loop only once.
gboolean Tick(gpointer) { return G_SOURCE_CONTINUE; }

// The request object the portal answers on: the sender's unique name without its colon, dots as
// underscores, and our token.
std::string RequestPath(GDBusConnection* bus, const std::string& token) {
    // For the unique name ":1.42" and the token "tarrowick0" the result is
    // "/org/freedesktop/portal/desktop/request/1_42/tarrowick0". A connection without a name gives
    // an empty sender part.
    std::string sender = Gio().dbus_connection_get_unique_name(bus) ? Gio().dbus_connection_get_unique_name(bus) : "";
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
    // Has to come first: with an incomplete table, the calls below could go through a null
    // pointer.
    if (!Gio().failure.empty()) return finish({}, "no folder dialog: " + Gio().failure);
    GError* err = nullptr;
    gchar* address = Gio().dbus_address_get_for_bus_sync(G_BUS_TYPE_SESSION, nullptr, &err);
    if (!address) return finish({}, "no session bus: " + Take(err));
    // A connection of our own: the shared one would outlive a test bus and keep its address.
    GDBusConnection* bus = Gio().dbus_connection_new_for_address_sync(
        address,
        static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                          G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, &err);
    Gio().free(address);
    if (!bus) return finish({}, "no session bus: " + Take(err));

    // Signals are delivered in the context that is the thread's default at the time of
    // subscribing. Pushing a private one before that makes OnResponse run on this thread, inside
    // the loop below, so Wait needs no lock.
    GMainContext* context = Gio().main_context_new();
    Gio().main_context_push_thread_default(context);
    // The way out once the context is pushed; the earlier returns use finish directly. The pop has
    // to happen on the thread that pushed.
    auto done = [&](std::vector<std::string> folders, std::string error) {
        Gio().dbus_connection_close_sync(bus, nullptr, nullptr);
        Gio().object_unref(bus);
        Gio().main_context_pop_thread_default(context);
        Gio().main_context_unref(context);
        finish(std::move(folders), std::move(error));
    };

    GVariant* version = Gio().dbus_connection_call_sync(bus, kBus, kPath, "org.freedesktop.DBus.Properties", "Get",
                                                        Gio().variant_new("(ss)", kIface, "version"),
                                                        G_VARIANT_TYPE("(v)"), G_DBUS_CALL_FLAGS_NONE, 5000, nullptr,
                                                        &err);
    if (!version) return done({}, "no desktop portal: " + Take(err));
    GVariant* inner = nullptr;
    Gio().variant_get(version, "(v)", &inner);
    // A version property of another type counts as 0 and is left to the check below.
    const guint32 v = inner && Gio().variant_is_of_type(inner, G_VARIANT_TYPE_UINT32) ? Gio().variant_get_uint32(inner)
                                                                                      : 0;
    if (inner) Gio().variant_unref(inner);
    Gio().variant_unref(version);
    if (v < c_minVersion)
        return done({}, "the desktop portal's file chooser is version " + std::to_string(v) + "; folders need " +
                            std::to_string(c_minVersion) + " or later");

    static std::atomic<unsigned> s_count{0};
    // The counter gives each dialog of the process its own token ("tarrowick0", "tarrowick1"), and
    // so its own request path to listen on.
    const std::string token = "tarrowick" + std::to_string(s_count++);
    const std::string path = RequestPath(bus, token);
    Wait wait;
    // Subscribed before OpenFile is sent, so that an answer arriving right after the call cannot
    // slip by. The path can be worked out beforehand because the token is passed along as
    // handle_token.
    const guint sub = Gio().dbus_connection_signal_subscribe(bus, kBus, "org.freedesktop.portal.Request", "Response",
                                                             path.c_str(), nullptr, G_DBUS_SIGNAL_FLAGS_NONE,
                                                             OnResponse, &wait, nullptr);
    GVariantBuilder options;
    Gio().variant_builder_init(&options, G_VARIANT_TYPE("a{sv}"));
    Gio().variant_builder_add(&options, "{sv}", "handle_token", Gio().variant_new_string(token.c_str()));
    Gio().variant_builder_add(&options, "{sv}", "directory", Gio().variant_new_boolean(TRUE));
    Gio().variant_builder_add(&options, "{sv}", "multiple", Gio().variant_new_boolean(request.multiple));
    // Sent as a byte string because a file name need not be valid UTF-8, which a D-Bus string has
    // to be.
    if (v >= 4 && !request.startFolder.empty())
        Gio().variant_builder_add(&options, "{sv}", "current_folder",
                                  Gio().variant_new_bytestring(request.startFolder.c_str()));
    // The 30 seconds limit only the call that returns the request's handle, not the time taken to
    // choose a folder. Building the arguments consumes the options builder, so it is not cleared
    // separately.
    GVariant* reply = Gio().dbus_connection_call_sync(bus, kBus, kPath, kIface, "OpenFile",
                                                      Gio().variant_new("(ssa{sv})", request.parentWindow.c_str(),
                                                                        request.title.c_str(), &options),
                                                      G_VARIANT_TYPE("(o)"), G_DBUS_CALL_FLAGS_NONE, 30000, nullptr,
                                                      &err);
    if (!reply) {
        Gio().dbus_connection_signal_unsubscribe(bus, sub);
        return done({}, "the folder dialog did not open: " + Take(err));
    }
    Gio().variant_unref(reply);
    // The player may take their time; a caller that stopped waiting ends the wait.
    GSource* tick = Gio().timeout_source_new(100);
    Gio().source_set_callback(tick, Tick, nullptr, nullptr);
    Gio().source_attach(tick, context);
    // Each iteration blocks until some source is ready. The 100 ms tick bounds that wait, so
    // abandon and a closed bus are noticed even when no signal comes.
    while (!wait.answered && !result.abandon && !Gio().dbus_connection_is_closed(bus))
        Gio().main_context_iteration(context, TRUE);
    Gio().source_destroy(tick);
    Gio().source_unref(tick);
    Gio().dbus_connection_signal_unsubscribe(bus, sub);
    // The answer is tested first: one that arrived together with an abandon is still used.
    if (!wait.answered) return done({}, result.abandon ? "abandoned" : "the session bus went away");

    std::vector<std::string> folders;
    std::string error;
    // The portal answers 0 for a choice and 1 for a cancel. A cancel leaves both folders and error
    // empty, which tells it apart from a failure.
    if (wait.response == 0) {
        const gchar** uris = nullptr;
        // This format allocates the array but borrows its strings from results. Hence only the
        // array is freed below, and results is released after the loop.
        if (wait.results && Gio().variant_lookup(wait.results, "uris", "^a&s", &uris) && uris) {
            for (const gchar** u = uris; *u; ++u) {
                if (std::string_view(*u).starts_with("file://")) {
                    if (gchar* file = Gio().filename_from_uri(*u, nullptr, nullptr)) {
                        folders.emplace_back(file);
                        Gio().free(file);
                        continue;
                    }
                }
                error = std::string("not a local folder: ") + *u;
                folders.clear();
                break;
            }
            Gio().free(uris);
        }
    } else if (wait.response != 1) {
        error = "the folder dialog ended without an answer";
    }
    if (wait.results) Gio().variant_unref(wait.results);
    done(std::move(folders), std::move(error));
}

std::shared_ptr<FolderDialog::Result> FolderDialog::Open(const Request& request) {
    auto result = std::make_shared<Result>();
    // The thread holds its own copy of the request and a share of the result, so both stay valid
    // if the caller drops its pointer while the dialog is open.
    std::thread([request, result] { Run(request, *result); }).detach();
    return result;
}

}  // namespace engine
