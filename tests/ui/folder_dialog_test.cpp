// Capture-folder rows through the real GIO code against a test portal on a private bus: a folder,
// a cancel, an error, an old portal, a row destroyed before the answer; with no bus at all the
// row warns and nothing changes.
#include <gio/gio.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "engine/platform/folder_dialog.h"
#include "state/gameStateScript.h"
#include "ui/uiSavePathScript.h"
#include "ui_fixture.h"

namespace {

const char* const kXml = R"(<node><interface name="org.freedesktop.portal.FileChooser">
  <method name="OpenFile"><arg type="s" direction="in"/><arg type="s" direction="in"/>
    <arg type="a{sv}" direction="in"/><arg type="o" direction="out"/></method>
  <property name="version" type="u" access="read"/></interface></node>)";

// A desktop portal that answers the way a test asks.
class TestPortal {
public:
    enum class Answer { folder, cancel, error, notLocal, late };
    std::atomic<Answer> answer{Answer::folder};
    std::atomic<unsigned> version{4};
    std::string folder = "/tmp/chosen folder";
    std::atomic<int> calls{0};
    std::string lastTitle, lastStart, lastParent;

    explicit TestPortal(const std::string& address) : m_address(address) {
        m_thread = std::thread([this] { run(); });
        while (!m_ready) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~TestPortal() {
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
        g_variant_get(params, "(&s&s@a{sv})", &parent, &title, &options);
        self->lastParent = parent;
        self->lastTitle = title;
        const gchar* token = "t";
        g_variant_lookup(options, "handle_token", "&s", &token);
        const gchar* start = nullptr;
        if (g_variant_lookup(options, "current_folder", "^&ay", &start) && start) self->lastStart = start;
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
        g_dbus_connection_emit_signal(bus, sender, path.c_str(), "org.freedesktop.portal.Request", "Response",
                                      g_variant_new("(ua{sv})", response, &results), nullptr);
    }
    static GVariant* Property(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*, GError**,
                              gpointer data) {
        return g_variant_new_uint32(static_cast<TestPortal*>(data)->version);
    }
    void run() {
        m_context = g_main_context_new();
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
    GMainContext* m_context = nullptr;
};

class FolderRows : public UiTest {
protected:
    GTestDBus* bus = nullptr;
    std::unique_ptr<TestPortal> portal;
    std::string oldAddress;
    void SetUp() override {
        UiTest::SetUp();
        if (const char* a = std::getenv("DBUS_SESSION_BUS_ADDRESS")) oldAddress = a;
        bus = g_test_dbus_new(G_TEST_DBUS_NONE);
        g_test_dbus_up(bus);
        portal = std::make_unique<TestPortal>(g_test_dbus_get_bus_address(bus));
    }
    void TearDown() override {
        world.reset();  // rows still waiting give up
        portal.reset();
        g_test_dbus_down(bus);
        g_object_unref(bus);
        oldAddress.empty() ? (void)::unsetenv("DBUS_SESSION_BUS_ADDRESS")
                           : (void)::setenv("DBUS_SESSION_BUS_ADDRESS", oldAddress.c_str(), 1);
        UiTest::TearDown();
    }
    uiSavePathScript* Row(const char* kind = "video") {
        Load(
            std::string(
                R"({"objects": [{"name": "Row", "components": [{"type": "RectTransform"}, {"type": "Text", "text": "Videos folder"},
          {"type": "uiSavePathScript", "m_type": ")") +
            kind + R"("}]}]})");
        Step();
        return Get<uiSavePathScript>("Row");
    }
    void Refused(TestPortal::Answer answer, unsigned version, const char* warning);
    // Runs frames until the row's answer came and was taken.
    void Answer(uiSavePathScript* row) {
        for (int i = 0; i < 400; ++i) {
            Step();
            if (row->pending() && row->pending()->done) {
                Step();
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        FAIL() << "no answer";
    }
};

TEST_F(FolderRows, AChosenFolderBecomesTheRowsFolder) {
    const std::string before = gameStateScript::GetPathVideo();
    auto* row = Row();
    row->ChangePath();
    Answer(row);
    EXPECT_EQ(gameStateScript::GetPathVideo(), portal->folder + "/");
    EXPECT_EQ(portal->lastTitle, "Videos folder");
    EXPECT_EQ(portal->lastStart, before);
    row->Reset();
    EXPECT_EQ(gameStateScript::GetPathVideo(), before);
}

// Nothing changes; the warning says why (none for a cancel).
void FolderRows::Refused(TestPortal::Answer answer, unsigned version, const char* warning) {
    portal->answer = answer;
    portal->version = version;
    const std::string before = gameStateScript::GetPathScreenshot();
    auto* row = Row("image");
    engine::LogCapture log;
    row->ChangePath();
    Answer(row);
    EXPECT_EQ(gameStateScript::GetPathScreenshot(), before);
    if (warning) {
        EXPECT_TRUE(log.Contains("path set failed : ", engine::LogLevel::Warning));
        EXPECT_TRUE(log.Contains(warning, engine::LogLevel::Warning));
    } else {
        EXPECT_EQ(log.Count(engine::LogLevel::Warning), 0);
    }
}

TEST_F(FolderRows, ACancelChangesNothing) { Refused(TestPortal::Answer::cancel, 4, nullptr); }
TEST_F(FolderRows, AnErrorIsWarned) { Refused(TestPortal::Answer::error, 4, "the test said no"); }
TEST_F(FolderRows, AnswersOtherThanLocalFoldersAreRefused) {
    Refused(TestPortal::Answer::notLocal, 4, "not a local folder");
}
TEST_F(FolderRows, APortalOlderThanVersionThreeIsRefused) { Refused(TestPortal::Answer::folder, 2, "version 2"); }

TEST_F(FolderRows, ARowDestroyedBeforeTheAnswerNeverTakesIt) {
    portal->answer = TestPortal::Answer::late;
    const std::string before = gameStateScript::GetPathGif();
    auto* row = Row("gif");
    row->ChangePath();
    Step();
    Step();
    const auto pending = row->pending();
    ASSERT_TRUE(pending);
    engine::Destroy(&row->gameObject());
    Step();
    for (int i = 0; i < 300 && !pending->done; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    Step(3);
    EXPECT_EQ(gameStateScript::GetPathGif(), before);
}

class NoBus : public UiTest {};

TEST_F(NoBus, TheRowWarnsAndNothingChanges) {
    const char* old = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    const std::string saved = old ? old : "";
    ::setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + dir + "/no-bus").c_str(), 1);
    const std::string before = gameStateScript::GetPathScreenshot();
    Load(R"({"objects": [{"name": "Row", "components": [{"type": "uiSavePathScript"}]}]})");
    Step();
    auto* row = Get<uiSavePathScript>("Row");
    engine::LogCapture log;
    row->ChangePath();
    for (int i = 0; i < 400 && !(row->pending() && row->pending()->done); ++i) {
        Step();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    Step();
    EXPECT_TRUE(log.Contains("path set failed : no session bus", engine::LogLevel::Warning));
    EXPECT_EQ(gameStateScript::GetPathScreenshot(), before);
    saved.empty() ? (void)::unsetenv("DBUS_SESSION_BUS_ADDRESS")
                  : (void)::setenv("DBUS_SESSION_BUS_ADDRESS", saved.c_str(), 1);
}

}  // namespace
