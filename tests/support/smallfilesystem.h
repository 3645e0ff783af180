#pragma once

// A real, small file system for full-disk tests: a tmpfs of a given size mounted on a new
// folder for as long as the object lives, then unmounted and the folder removed. Mounting
// needs root (and a system that lets it mount); where it cannot be done, mounted() is false
// and reason() says why, for the test to skip with.

#include <QString>

#include <cstdint>

class SmallFilesystem
{
public:
    SmallFilesystem(const QString &folder, std::int64_t bytes);
    ~SmallFilesystem();
    SmallFilesystem(const SmallFilesystem &) = delete;
    SmallFilesystem &operator=(const SmallFilesystem &) = delete;

    bool mounted() const { return m_mounted; }
    const QString &reason() const { return m_reason; }

    // Fills the file system with a file `name` in it until `free` bytes are left, rounded up
    // to whole pages, which tmpfs counts in. False when it cannot.
    bool fillLeaving(std::int64_t free, const char *name = "filler");

private:
    QString m_folder;
    bool m_mounted = false;
    QString m_reason;
};
