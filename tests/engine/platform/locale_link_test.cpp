// The locale the environment names, and the link opener started without a shell.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include "engine/core/log.h"
#include "engine/platform/locale.h"
#include "engine/platform/open_link.h"

namespace {

// Sets environment variables for one test and puts the old values back.
class Env {
public:
    // A null value unsets the variable. The old value is copied before the change, because the
    // pointer from getenv may not survive setenv. The name is kept as a bare pointer and has to
    // outlive this object.
    void Set(const char* name, const char* value) {
        const char* old = getenv(name);
        m_saved.push_back({name, old ? std::optional<std::string>(old) : std::nullopt});
        value ? setenv(name, value, 1) : unsetenv(name);
    }
    ~Env() {
        // Newest first, so a variable set twice gets its oldest value back last.
        for (auto it = m_saved.rbegin(); it != m_saved.rend(); ++it)
            it->second ? (void)setenv(it->first, it->second->c_str(), 1) : (void)unsetenv(it->first);
    }

private:
    std::vector<std::pair<const char*, std::optional<std::string>>> m_saved;
};

TEST(SystemLocale, LcAllThenLcMessagesThenLang) {
    struct Case {
        const char *all, *messages, *lang, *expected;
    };
    const Case cases[] = {
        {"fr_FR.UTF-8", "de_DE", "ja_JP", "fr_FR.UTF-8"},
        {nullptr, "de_DE", "ja_JP", "de_DE"},
        {"", "", "ja_JP", "ja_JP"},  // empty counts as unset
        {nullptr, nullptr, "C", "C"},
        {nullptr, nullptr, nullptr, ""},
    };
    for (const auto& c : cases) {
        Env env;
        // All three variables are set or unset in every case, so the machine's own locale cannot
        // decide the result. Env lives for one case and restores them before the next.
        env.Set("LC_ALL", c.all);
        env.Set("LC_MESSAGES", c.messages);
        env.Set("LANG", c.lang);
        EXPECT_EQ(engine::SystemLocale(), c.expected);
    }
}

TEST(OpenLink, TheAddressReachesTheOpenerAsOneUntouchedArgument) {
    // A writable array, since mkdtemp puts the real name in place of the X's.
    char tmpl[] = "/tmp/tarrowick_link_XXXXXX";
    const std::string dir = mkdtemp(tmpl);
    const std::string opener = std::string(TARROWICK_TEST_DATA) + "/platform/record-args", out = dir + "/args";
    Env env;
    env.Set("TARROWICK_ARGS_OUT", out.c_str());
    // The spaces, "&", ";" and "$(...)" would split the address or run touch if a shell read it.
    // The two files that must not exist would show that.
    const std::string url = "https://example.org/a b?x=1&y=$(touch " + dir + "/pwned);touch " + dir + "/pwned2";
    ASSERT_TRUE(engine::OpenLink(url, opener, true));
    std::ifstream in(out);
    std::stringstream got;
    got << in.rdbuf();
    // The recorder's output is the argument count, then the argument.
    EXPECT_EQ(got.str(), "1\n" + url + "\n");
    EXPECT_FALSE(std::filesystem::exists(dir + "/pwned"));
    EXPECT_FALSE(std::filesystem::exists(dir + "/pwned2"));

    engine::LogCapture log;
    // A missing opener and an empty address both return false, with one warning each.
    EXPECT_FALSE(engine::OpenLink(url, dir + "/no-such-opener", true));
    EXPECT_FALSE(engine::OpenLink("", opener, true));
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 2);
    std::filesystem::remove_all(dir);
}

}  // namespace
