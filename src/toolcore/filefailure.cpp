/*
 * Builds the Failure a command ends with from a lower-level error, putting what failed first, then
 * the error's message and any detail.
 */
#include "toolcore/filefailure.h"

#include <cerrno>
#include <sys/stat.h>
#include <utility>

namespace FileFailure {
Failure ofDictionary(const std::string &path, const DictIoError &failure)
{
    struct stat st;
    // The folder check runs only after AccessDenied; if stat itself fails, the general message
    // below is told.
    if (failure.code() == DictIoError::AccessDenied && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
        return Failure(path + ": is a folder, not a dictionary file");
    std::string message = path + ": " + failure.message();
    if (!failure.detail().empty())
        message += ": " + failure.detail();
    // Only WriterBusy gives TryAgain, so a caller can tell a wait worth repeating from other
    // failures.
    return Failure(std::move(message),
                   failure.code() == DictIoError::WriterBusy ? ExitCode::TryAgain : ExitCode::Failed);
}

Failure ofStandardOutput(int err)
{
    // A descriptor the shell closed (`>&-`), or held closed by StandardStreams.
    if (err == EBADF)
        return Failure(std::string("standard output is closed: nothing could be printed"));
    return Failure("standard output: " + DictIoError::fromErrno(err).message());
}
} // namespace FileFailure
