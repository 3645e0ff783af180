#pragma once

// Another program that writes the dictionary: an open of the file of its own, on which it
// takes the writers' lock (the exclusive flock) as every cooperating writer does. flock locks
// belong to an open of the file, not to a process, so one held here holds the program's own
// commands back just as one held by another process would.

class OtherWriter
{
public:
    // Opens the file for reading and writing; a file that cannot be opened ends the test program.
    explicit OtherWriter(const char *name = "Dic.dat");
    ~OtherWriter();
    OtherWriter(const OtherWriter &) = delete;
    OtherWriter &operator=(const OtherWriter &) = delete;

    // Takes the lock without waiting; false when another open of the file holds it.
    bool lock();
    // Gives the lock up; safe to call from any thread.
    void unlock();

    // Whether a writer could take the lock on the file `name` names now: a fresh open of it
    // tries the lock and gives it up again at once.
    static bool lockIsFree(const char *name = "Dic.dat");

private:
    int m_fd;
};
