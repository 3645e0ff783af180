/*
 * Stores the message by move, then turns it into a stderr line and a process status.
 */
#include "failure/failure.h"

#include <cstdio>
#include <utility>

Failure::Failure(std::string message, ExitCode exitCode)
    : m_message(std::move(message))
    , m_exitCode(exitCode)
{
}

int Failure::tell(const char *program) const
{
    std::fprintf(stderr, "%s: %s\n", program, m_message.c_str());
    return exitStatus(m_exitCode);
}
