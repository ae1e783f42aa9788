/*
 * Checks the order in which ResolveDataDir picks the save folder: the option as given, then an
 * absolute XDG_DATA_HOME, then HOME, and a last fallback when neither variable is set. ScopedEnv
 * guards build the environment of each case and put the old one back before the next case starts.
 */
#include "app/DataDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace {

// Sets or clears an environment variable for the life of the object, then puts it back.
class ScopedEnv {
public:
    // The old value is copied into a string first, because setenv or unsetenv may invalidate the
    // pointer getenv returned. An empty string sets the variable to empty, while nullopt removes
    // it; the table below needs both.
    ScopedEnv(const char* name, std::optional<std::string> value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value)
            setenv(name, value->c_str(), 1);
        else
            unsetenv(name);
    }
    ~ScopedEnv() {
        if (old_)
            setenv(name_, old_->c_str(), 1);
        else
            unsetenv(name_);
    }

private:
    const char* name_;
    std::optional<std::string> old_;
};

} // namespace

TEST(DataDir, OptionThenXdgDataHomeThenHome) {
    struct Case {
        const char* name;
        std::string option;
        std::optional<std::string> xdg;
        std::optional<std::string> home;
        std::string expected;
    };
    const Case cases[] = {
        {"option wins", "/srv/save", "/xdg", "/home/ann", "/srv/save"},
        {"relative option kept as given", "saves/here", "/xdg", "/home/ann", "saves/here"},
        {"XDG_DATA_HOME", "", "/xdg/data", "/home/ann", "/xdg/data/knockabout"},
        {"empty XDG_DATA_HOME is ignored", "", "", "/home/ann", "/home/ann/.local/share/knockabout"},
        {"relative XDG_DATA_HOME is ignored", "", "rel/data", "/home/ann",
         "/home/ann/.local/share/knockabout"},
        {"no XDG_DATA_HOME", "", std::nullopt, "/home/ann", "/home/ann/.local/share/knockabout"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScopedEnv xdg("XDG_DATA_HOME", c.xdg);
        ScopedEnv home("HOME", c.home);
        EXPECT_EQ(ResolveDataDir(c.option), std::filesystem::path(c.expected));
    }
}

TEST(DataDir, WithoutHomeThePasswordDatabaseGivesTheHomeFolder) {
    ScopedEnv xdg("XDG_DATA_HOME", std::nullopt);
    ScopedEnv home("HOME", std::nullopt);
    std::filesystem::path dir = ResolveDataDir("");
    // The account's home differs from machine to machine, so only the fixed end, share/knockabout,
    // is compared.
    EXPECT_TRUE(dir.is_absolute()) << dir;
    EXPECT_EQ(dir.filename(), "knockabout");
    EXPECT_EQ(dir.parent_path().filename(), "share");
}
