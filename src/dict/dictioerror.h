#pragma once

// The failure of a dictionary file operation: a code and the message the user is shown.

#include <exception>
#include <string>

class DictIoError : public std::exception
{
public:
    // Codes with a message of their own. The first four stand for operating-system errors
    // (see codeForErrno), the others for the file layer's own checks.
    enum Code {
        FileNotFound = 2,
        InvalidFilename = 3,
        TooManyOpenFiles = 4,
        AccessDenied = 5,
        ReadBeyondEnd = 100, // fewer than a whole record left to read
        DiskFull = 101,      // fewer than a whole record could be written
        NotOpen = 103,
        InvalidNumericInput = 106,
        // Another program held the writers' lock for longer than a writer waits.
        WriterBusy = 200,
        // The name leads to something other than a regular file: a named pipe, a device, a
        // socket. (A folder keeps the system's own answer, AccessDenied.)
        NotRegularFile = 201,
        // The name is a symbolic link in a folder that others may write, made by someone who
        // is neither the user nor the folder's owner (CheckedPath): it is not followed.
        PlantedLink = 202,
    };
    // Operating-system errors without a message of their own get this plus their number, a
    // code that no message uses, so the user never reads a wrong cause ("I/O error 1005").
    static constexpr int UnmappedErrnoBase = 1000;

    explicit DictIoError(int code);
    // With the figures behind the failure, for a front end that has room to tell them: the
    // message stays the code's own.
    DictIoError(int code, std::string detail);

    // The code for an operating-system error number.
    static int codeForErrno(int err);
    static DictIoError fromErrno(int err) { return DictIoError(codeForErrno(err)); }

    static std::string messageFor(int code);

    int code() const { return m_code; }
    const std::string &message() const { return m_message; }
    // Empty for most failures; for a refused replacement, the room it needs and the room free.
    const std::string &detail() const { return m_detail; }
    const char *what() const noexcept override { return m_message.c_str(); }

private:
    int m_code;
    std::string m_message;
    std::string m_detail;
};
