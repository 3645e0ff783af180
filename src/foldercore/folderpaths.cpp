/*
 * Works out the folder from the environment or the password database and tests paths with stat and
 * access, keeping no state between calls. The path found is only text: userFolder neither creates
 * it nor checks it.
 */
#include "foldercore/folderpaths.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
std::optional<std::string> homeFolder()
{
    if (const char *home = std::getenv("HOME"); home && home[0] == '/')
        return std::string(home);
    if (const passwd *entry = ::getpwuid(::getuid()); entry && entry->pw_dir && entry->pw_dir[0] == '/')
        return std::string(entry->pw_dir);
    return std::nullopt;
}
} // namespace

std::optional<std::string> FolderPaths::userFolder()
{
    // A relative or empty XDG_DATA_HOME is not a data folder, and the default stands in.
    if (const char *dataHome = std::getenv("XDG_DATA_HOME"); dataHome && dataHome[0] == '/')
        return std::string(dataHome) + "/tarlodictionary";
    if (const std::optional<std::string> home = homeFolder())
        return *home + "/.local/share/tarlodictionary";
    return std::nullopt;
}

bool FolderPaths::exists(const std::string &path)
{
    struct stat st
    {};
    // stat follows symbolic links, so a dangling link counts as absent, as does a path below a
    // folder that cannot be searched.
    return ::stat(path.c_str(), &st) == 0;
}

std::optional<Failure> FolderPaths::whyNotEnterable(const std::string &folder)
{
    struct stat st
    {};
    if (::stat(folder.c_str(), &st) != 0)
        return Failure("the dictionary folder " + folder + " does not exist");
    // Tested before access, since an executable file would pass X_OK too.
    if (!S_ISDIR(st.st_mode))
        return Failure("cannot enter the dictionary folder " + folder + ": it is a file, not a folder");
    // On a folder X_OK means search permission, which chdir needs.
    if (::access(folder.c_str(), X_OK) != 0)
        return Failure("cannot enter the dictionary folder " + folder + ": " + std::strerror(errno));
    return std::nullopt;
}
