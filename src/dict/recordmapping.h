#pragma once

// The dictionary file mapped into memory for reading, so that a scan that tests only the words
// reads the words alone, where a read copies all 302 bytes of every record. The mapping is
// shared with the system's cache of the file, so it shows every write to the file as soon as
// the write returns, like a read does; a program that scans the file at every keystroke keeps
// it from one scan to the next (keptFor), and so maps a file only when it changes.
//
// Another program may shrink the file while it is mapped, and the system then answers a touch
// of a page past the new end with SIGBUS; so does a read of the mapping that fails (a bad
// block). Every touch of the mapping runs inside `guarded`, which turns that signal into a
// false return; the caller then reads the file from there on, which finds the new end or
// raises the failure. A SIGBUS anywhere else ends the program as before.

#include "dict/dictfile.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <type_traits>
#include <utility>

class RecordMapping
{
public:
    ~RecordMapping();
    RecordMapping(const RecordMapping &) = delete;
    RecordMapping &operator=(const RecordMapping &) = delete;

    // A mapping of `file`'s first `records` records at least: the one kept from the last call
    // when it maps the same file (device and inode) that far, otherwise a new one, which is
    // then kept instead. Nothing when the file cannot be mapped (a file system without
    // mappings, no room for one); the scan then reads the file. The file's handle may be
    // closed while the mapping lives on.
    static std::shared_ptr<const RecordMapping> keptFor(const DictFile &file, std::int64_t records);

    // How many records it maps.
    std::int64_t records() const noexcept { return static_cast<std::int64_t>(m_length / DictEntry::RecordSize); }
    // The record at `place`'s bytes: touched only inside `guarded`.
    const unsigned char *record(std::int64_t place) const noexcept
    {
        return m_bytes + static_cast<std::size_t>(place) * DictEntry::RecordSize;
    }

    // A mapping longer than this (a huge or sparse file) is not read in whole when it is made,
    // and each scan lets go of the pages it has tested (release), so that the program holds a
    // few passes' pages of it at a time rather than all of it: the system's cache keeps the
    // file's pages as it sees fit, and a touch maps a page again from there.
    static constexpr std::size_t HeldWhole = std::size_t(256) << 20;

    // Lets go of the pages of records [first, first + count) when the mapping is longer than
    // HeldWhole; a later touch maps them again. Called outside `guarded`.
    void release(std::int64_t first, std::int64_t count) const;

    // Runs work(context) on this thread, and returns true when it returns, false when a touch
    // of this mapping inside it raised SIGBUS; work stops at that touch. It must hold nothing
    // that an end at any moment would leave unfreed or half-changed (no allocation, no lock,
    // no exception), and call nothing that could block: a plain loop over the bytes. This is
    // the one statement of that rule: whatever runs inside names it (ScanRule::testWord), and
    // is noexcept, which the compiler checks of the work itself and of what a scan calls in it.
    bool guarded(void (*work)(void *context) noexcept, void *context) const;

    // Runs `work` as the function above does.
    template <typename Work>
    bool guarded(Work &&work) const
    {
        static_assert(std::is_nothrow_invocable_v<Work &>, "what runs inside the guard is noexcept");
        return guarded([](void *context) noexcept { (*static_cast<Work *>(context))(); }, &work);
    }

private:
    RecordMapping(const unsigned char *bytes, std::size_t length, std::pair<std::uint64_t, std::uint64_t> identity);

    const unsigned char *m_bytes;
    std::size_t m_length;
    std::pair<std::uint64_t, std::uint64_t> m_identity;
};
