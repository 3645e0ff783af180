#pragma once

// Files that a program removes again if SIGINT, SIGTERM or SIGHUP ends it while it writes
// them: a new file not yet renamed into place, a file it made and would remove on a failure.
// Each Entry names one such file for as long as it lives; install() sets the handlers, which
// remove every file named at that moment and then let the signal end the program as it would
// have. Plain POSIX and async-signal-safe, for the dictionary layer and the programs on it.
// A program that never calls install() keeps its signals as they are; what SIGKILL or a crash
// leaves, the next writer removes (FileReplacement).

#include <csignal>
#include <string>

class RemovalOnSignal
{
public:
    // Sets the handlers of SIGINT, SIGTERM and SIGHUP, where they are not ignored.
    static void install();

    class Entry
    {
    public:
        // Names `path` until the entry is dropped or released. A path given relative is
        // resolved against the current folder when the signal comes.
        explicit Entry(std::string path);
        ~Entry() { release(); }
        Entry(const Entry &) = delete;
        Entry &operator=(const Entry &) = delete;
        // The file is no longer to be removed: it was renamed into place, or removed already.
        void release() noexcept;

    private:
        std::string m_path;
        int m_slot = -1;
    };

    // Holds SIGINT, SIGTERM and SIGHUP back while it lives, on this thread and, where the
    // handlers are installed, on every other thread too, so that a file made and then named
    // by an Entry is never left between the two, and a write in place is never cut short: a
    // signal that comes in between is taken when the last deferral ends.
    class Deferral
    {
    public:
        Deferral();
        ~Deferral();
        Deferral(const Deferral &) = delete;
        Deferral &operator=(const Deferral &) = delete;

    private:
        sigset_t m_previous;
    };
};
