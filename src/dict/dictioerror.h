#pragma once

// The failure of a dictionary file operation: a code and the message the user is shown.

#include <exception>
#include <string>

class DictIoError : public std::exception
{
public:
    // Codes of the file layer's own checks.
    static constexpr int ReadBeyondEnd = 100;
    static constexpr int DiskFull = 101;
    static constexpr int NotOpen = 103;

    explicit DictIoError(int code);

    // The code for an operating-system error number. Numbers that mean "no such file",
    // "bad name", "too many files", "access denied" and "disk full" get the codes whose
    // messages say so; any other number gets a code that no message of the table uses,
    // so the user never reads a wrong cause.
    static int codeForErrno(int err);
    static DictIoError fromErrno(int err) { return DictIoError(codeForErrno(err)); }

    static std::string messageFor(int code);

    int Code() const { return m_code; }
    const std::string &Message() const { return m_message; }
    const char *what() const noexcept override { return m_message.c_str(); }

private:
    int m_code;
    std::string m_message;
};
