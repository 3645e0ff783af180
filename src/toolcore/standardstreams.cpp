/*
 * Fills closed standard descriptors; it must run before the tool opens other files.
 */
#include "toolcore/standardstreams.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

void StandardStreams::holdClosed()
{
    // Rising order matters: with 0 and 1 closed, open returns 0 first.
    for (int stream = STDIN_FILENO; stream <= STDERR_FILENO; ++stream) {
        if (::fcntl(stream, F_GETFD) != -1 || errno != EBADF)
            continue;
        // The lowest free number is the closed one's.
        const int held = ::open("/dev/null", O_RDONLY);
        if (held >= 0 && held != stream)
            ::close(held);
    }
}
