/*
 * Turns a dictionary error or an errno of standard output into a Failure with a readable message,
 * marking a busy writer as worth another try.
 */
#include "tool/filefailure.h"

#include <sys/stat.h>
#include <utility>

namespace FileFailure {
Failure ofDictionary(const std::string &path, const DictIoError &failure)
{
    struct stat st;
    // The file system is asked only after access was denied; if stat fails, the general message is
    // used.
    if (failure.code() == DictIoError::AccessDenied && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
        return Failure(path + ": is a folder, not a dictionary file");
    std::string message = path + ": " + failure.message();
    if (!failure.detail().empty())
        message += ": " + failure.detail();
    return Failure(std::move(message), failure.code() == DictIoError::WriterBusy ? TryAgain : Failed);
}

Failure ofStandardOutput(int err)
{
    return Failure("standard output: " + DictIoError::fromErrno(err).message());
}
} // namespace FileFailure
