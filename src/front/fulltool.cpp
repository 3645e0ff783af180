#include "front/fulltool.h"

#include "failure/failure.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <string>
#include <unistd.h>

namespace {
constexpr const char *Name = "tarlodict-full";

// The folder of this program's file, with its slash, or nothing when it cannot be found.
std::string ownFolder()
{
    char path[PATH_MAX];
    const ssize_t length = ::readlink("/proc/self/exe", path, sizeof path);
    if (length <= 0 || static_cast<std::size_t>(length) >= sizeof path)
        return std::string();
    const std::string self(path, static_cast<std::size_t>(length));
    return self.substr(0, self.rfind('/') + 1);
}
} // namespace

void FullTool::run(char *const *argv)
{
    const std::string folder = ownFolder();
    int err = ENOENT;
    if (!folder.empty()) {
        // Beside the front in the build folder, else where an installation puts it.
        for (const std::string &candidate : {folder + Name, folder + TARLO_FULL_TOOL_FROM_FRONT}) {
            ::execv(candidate.c_str(), argv);
            err = errno;
            if (err != ENOENT)
                break;
        }
    }
    throw Failure(std::string("cannot run ") + Name + ": " + std::strerror(err));
}
