/*
 * Finds the editors' settings file from environment variables, falling back to the home folder,
 * and makes its folder on demand.
 */
#include "design/KrxdIni.h"

#include "host/core/Exceptions.h"
#include "host/core/FileUtils.h"

#include <cstdlib>
#include <pwd.h>
#include <unistd.h>

namespace tarvo {

namespace {

std::string Environment(const char* name)
{
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

std::string HomeFolder()
{
    std::string home = Environment("HOME");
    if (!home.empty())
        return home;
    // When HOME is empty, the password entry of the real user id supplies the folder; if that
    // fails too, the result is empty and the settings path starts at /.config.
    if (const passwd* entry = getpwuid(getuid()); entry && entry->pw_dir)
        return entry->pw_dir;
    return std::string();
}

} // namespace

std::string KrxdIniFileName()
{
    if (std::string explicitName = Environment("KRXD_INI"); !explicitName.empty())
        return explicitName;
    std::string config = Environment("XDG_CONFIG_HOME");
    // A relative value such as config is ignored, and ~/.config is used instead.
    if (config.empty() || config[0] != '/')
        config = HomeFolder() + "/.config";
    return IncludeTrailingPathDelimiter(config) + "tarvo/krxd.ini";
}

void ForceKrxdIniFolder(const std::string& fileName)
{
    std::string folder = ExtractFilePath(fileName);
    if (folder.empty() || DirectoryExists(folder))
        return;
    if (!ForceDirectories(folder))
        throw EFCreateError(msg::FCreateError(fileName, "Its folder " + folder + " cannot be made."));
}

} // namespace tarvo
