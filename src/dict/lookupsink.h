#pragma once

#include "dict/dictentry.h"

#include <cstdint>
#include <string_view>

// What a look-up, or any scan by a rule (ScanRule), finds, handed over record by record in
// file order.
class LookupSink
{
public:
    virtual ~LookupSink();
    // A record whose word equals the prefix (that the rule hands over whole); called before
    // `matched` for the same record.
    virtual void exactMatch(const DictEntry &entry) = 0;
    // The stored word of a record that begins with the prefix (that the rule matches).
    virtual void matched(std::string_view word) = 0;

    // A sink that needs something of each word that can be worked out apart from the others
    // (the word list's sort key) says so here; the scan then has `prepare` run where it reads
    // the word, on the scan's threads, several at once, and hands its result over with the
    // word to `matchedPrepared` instead of `matched`.
    virtual bool prepares() const { return false; }
    virtual std::uint64_t prepare(std::string_view word) const;
    virtual void matchedPrepared(std::string_view word, std::uint64_t prepared);

    // What the scans call for every match, with the record's place (counted from 0) and what
    // `prepare` gave for its word (0 for a sink that does not prepare). A sink that keeps the
    // places takes them here; by default the word goes on to `matchedPrepared`, or to
    // `matched` for a sink that does not prepare.
    virtual void matchedAt(std::string_view word, std::uint64_t prepared, std::int64_t place);

    // Whether what the sink does with a match may change the file (a handler that writes to
    // it, or shrinks it). A scan then asks for the file's end before each run it hands over,
    // as a scan on one thread reads it; a sink that only keeps what it is handed says no.
    virtual bool mayChangeFile() const { return true; }
};
