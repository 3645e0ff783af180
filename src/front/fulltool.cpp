#include "front/fulltool.h"

#include "failure/failure.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <string>
#include <sys/mman.h>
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
// Puts `bytes` in place of standard input: a file in memory, read from its start.
bool asStandardInput(const std::string &bytes)
{
    const int fd = ::memfd_create("standard input", MFD_CLOEXEC);
    if (fd < 0)
        return false;
    for (std::size_t done = 0; done < bytes.size();) {
        const ssize_t wrote = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (wrote < 0 && errno == EINTR)
            continue;
        if (wrote <= 0) {
            ::close(fd);
            return false;
        }
        done += static_cast<std::size_t>(wrote);
    }
    const bool placed = ::lseek(fd, 0, SEEK_SET) == 0 && ::dup2(fd, STDIN_FILENO) == STDIN_FILENO;
    ::close(fd);
    return placed;
}
} // namespace

void FullTool::run(char *const *argv, const std::optional<std::string> &input)
{
    if (input && !asStandardInput(*input))
        throw Failure(std::string("cannot run ") + Name + ": " + std::strerror(errno));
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
