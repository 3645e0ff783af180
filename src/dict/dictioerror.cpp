#include "dictioerror.h"

#include <cerrno>

namespace {
// Error numbers without a message of their own are shown as "I/O error" with this offset
// added, which keeps them apart from the codes that do have one (2..5, 100..106).
constexpr int UnmappedErrnoBase = 1000;
} // namespace

DictIoError::DictIoError(int code)
    : m_code(code)
    , m_message(messageFor(code))
{
}

int DictIoError::codeForErrno(int err)
{
    switch (err) {
    case ENOENT:
        return 2;
    case ENOTDIR:
    case ENAMETOOLONG:
        return 3;
    case EMFILE:
    case ENFILE:
        return 4;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case ETXTBSY:
        return 5;
    case ENOSPC:
    case EFBIG:
    case EDQUOT:
        return DiskFull;
    default:
        return UnmappedErrnoBase + err;
    }
}

std::string DictIoError::messageFor(int code)
{
    switch (code) {
    case 2:
        return "File not found";
    case 3:
        return "Invalid filename";
    case 4:
        return "Too many open files";
    case 5:
        return "File access denied";
    case ReadBeyondEnd:
        return "Read beyond end of file";
    case DiskFull:
        return "Disk full";
    case 106:
        return "Invalid numeric input";
    default:
        return "I/O error " + std::to_string(code);
    }
}
