/*
 * Tests where the settings file is looked for and how its folder is created. A non-empty KRXD_INI
 * is used as it stands. Otherwise an absolute, non-empty XDG_CONFIG_HOME gets "tarvo/krxd.ini"
 * appended, without doubling a trailing slash. Otherwise HOME gets ".config/tarvo/krxd.ini".
 * TEnvironment sets each variable for one case and restores it afterwards.
 */
#include "design/KrxdIni.h"

#include "host/core/Exceptions.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

namespace tarvo {
namespace {

// Sets (or unsets) an environment variable for a scope.
class TEnvironment {
public:
    // Saves the old value, or nullopt when the variable is unset, so the destructor can restore it
    // or unset it again.
    TEnvironment(const char* name, std::optional<std::string> value)
        : FName(name)
    {
        if (const char* old = std::getenv(name))
            FOld = old;
        Set(value);
    }
    ~TEnvironment() { Set(FOld); }
    TEnvironment(const TEnvironment&) = delete;
    TEnvironment& operator=(const TEnvironment&) = delete;

private:
    void Set(const std::optional<std::string>& value)
    {
        // setenv with overwrite 1 replaces any current value.
        if (value)
            setenv(FName, value->c_str(), 1);
        else
            unsetenv(FName);
    }
    // Only the pointer is kept, so the name must outlive the object; the tests pass string
    // literals.
    const char* FName;
    std::optional<std::string> FOld;
};

TEST(KrxdIniTest, TheSettingsFileIsFoundWhereTheEnvironmentSays)
{
    using Value = std::optional<std::string>;
    struct Case {
        const char* name;
        Value krxdIni;
        Value configHome;
        Value home;
        std::string expected;
    };
    const Case cases[] = {
        { "KRXD_INI wins", "/srv/design/krxd.ini", "/cfg", "/home/u", "/srv/design/krxd.ini" },
        { "the configuration folder", std::nullopt, "/cfg", "/home/u", "/cfg/tarvo/krxd.ini" },
        { "with a trailing slash", std::nullopt, "/cfg/", "/home/u", "/cfg/tarvo/krxd.ini" },
        { "an empty KRXD_INI counts as none", "", "/cfg", "/home/u", "/cfg/tarvo/krxd.ini" },
        { "the home folder's default", std::nullopt, std::nullopt, "/home/u", "/home/u/.config/tarvo/krxd.ini" },
        { "an empty configuration folder", std::nullopt, "", "/home/u", "/home/u/.config/tarvo/krxd.ini" },
        { "a relative configuration folder is ignored", std::nullopt, "cfg", "/home/u",
            "/home/u/.config/tarvo/krxd.ini" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // All three variables are set for every case, and the guards restore them in reverse order
        // at the end of each pass.
        TEnvironment krxd("KRXD_INI", c.krxdIni);
        TEnvironment config("XDG_CONFIG_HOME", c.configHome);
        TEnvironment home("HOME", c.home);
        EXPECT_EQ(KrxdIniFileName(), c.expected);
    }
}

TEST(KrxdIniTest, TheFolderIsMadeWhenMissingAndAFailureNamesIt)
{
    test::TempDir dir;
    std::string fileName = dir.File("a/b/tarvo/krxd.ini");
    // Creates every missing level, a, b and tarvo, in one call.
    ForceKrxdIniFolder(fileName);
    EXPECT_TRUE(std::filesystem::is_directory(dir.File("a/b/tarvo")));
    // A second call on an existing folder must not throw.
    ForceKrxdIniFolder(fileName);

    // A plain file named "file" blocks the path, so the folder below it cannot be made.
    dir.Write("file", "x");
    try {
        ForceKrxdIniFolder(dir.File("file/tarvo/krxd.ini"));
        ADD_FAILURE() << "no error";
    } catch (const EFCreateError& e) {
        // The error names the folder, with its trailing slash, rather than the ini file.
        EXPECT_NE(e.Message().find(dir.File("file/tarvo/")), std::string::npos) << e.Message();
    }
}

} // namespace
} // namespace tarvo
