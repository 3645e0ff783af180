/*
 * Builds the exception for a failed dictionary file operation: an errno value is first reduced to
 * a code, and the constructor then looks up that code's text once and stores it.
 */
#include "dict/dictioerror.h"

#include <cerrno>
#include <utility>

DictIoError::DictIoError(int code)
    : m_code(code)
    , m_message(messageFor(code))
{
}

DictIoError::DictIoError(int code, std::string detail)
    : m_code(code)
    , m_message(messageFor(code))
    , m_detail(std::move(detail))
{
}

// Zero is not treated as success: it would give 1000, so this is for use after a failure.
int DictIoError::codeForErrno(int err)
{
    switch (err) {
    case ENOENT:
        return FileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
        return InvalidFilename;
    case EMFILE:
    case ENFILE:
        return TooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case ETXTBSY:
        return AccessDenied;
    // A quota or file size limit also reads as a full disk, even while the disk has free blocks.
    case ENOSPC:
    case EFBIG:
    case EDQUOT:
        return DiskFull;
    default:
        // Without the base, errno 5 would be taken for AccessDenied; with it the code is 1005.
        return UnmappedErrnoBase + err;
    }
}

std::string DictIoError::messageFor(int code)
{
    switch (code) {
    case FileNotFound:
        return "File not found";
    case InvalidFilename:
        return "Invalid filename";
    case TooManyOpenFiles:
        return "Too many open files";
    case AccessDenied:
        return "File access denied";
    case ReadBeyondEnd:
        return "Read beyond end of file";
    case DiskFull:
        return "Disk full";
    case InvalidNumericInput:
        return "Invalid numeric input";
    case WriterBusy:
        return "Another program is writing the dictionary. Please try again";
    case NotRegularFile:
        return "not a regular file";
    case PlantedLink:
        return "a symbolic link that another user made in a folder others may write; it is not followed";
    default:
        // The number shown includes the base, so 1005 means errno 5.
        return "I/O error " + std::to_string(code);
    }
}
