#pragma once

#include "dict/dictentry.h"

#include <cstdint>
#include <cstring>
#include <string_view>
#include <type_traits>

// What a sink may work out of a word on the scan's threads (LookupSink::prepare): a value of a
// few bytes without a destructor, which the scan keeps as bytes until the find is handed over.
template <typename Value>
constexpr bool FitsPrepared = sizeof(Value) <= sizeof(std::uint64_t) && alignof(Value) <= alignof(std::uint64_t);
template <typename Value>
concept PreparedValue =
    std::is_trivially_copyable_v<Value> && std::is_default_constructible_v<Value> && FitsPrepared<Value>;

// What a look-up, or any scan by a rule (ScanRule), finds, handed over record by record in
// file order, one call a record (found).
class LookupSink
{
public:
    // What a sink worked out of a word on the scan's threads (prepare), kept by the scan until
    // the find is handed over. Its meaning is the sink's alone: a sink makes it of a value of
    // its own type and reads it back as that type (PreparingSink), so a sort key is never read
    // as a distance.
    class Prepared
    {
    public:
        Prepared() = default;
        template <PreparedValue Value>
        static Prepared of(const Value &value) noexcept
        {
            Prepared prepared;
            std::memcpy(prepared.m_bytes, &value, sizeof value);
            return prepared;
        }
        template <PreparedValue Value>
        Value as() const noexcept
        {
            Value value;
            std::memcpy(&value, m_bytes, sizeof value);
            return value;
        }

    private:
        alignas(std::uint64_t) unsigned char m_bytes[sizeof(std::uint64_t)] = {};
    };

    // One record that the rule matched.
    struct Find
    {
        std::string_view word; // its stored word
        std::int64_t place;    // counted from 0
        // The whole record, when the rule hands it over whole (ScanRule::Match::Record: the
        // look-up's record whose word equals the prefix); else null.
        const DictEntry *record;
        // What `prepare` gave for the word, for a sink that prepares.
        Prepared prepared;
    };

    virtual ~LookupSink();
    // Every find, in file order. What it points to lasts until it returns.
    virtual void found(const Find &find) = 0;

    // A sink that needs something of each word that can be worked out apart from the others
    // (the word list's sort key) says so here; the scan then has `prepare` run where it reads
    // the word, on the scan's threads, several at once, and hands its result over in the find.
    // A sink does this through PreparingSink, which keeps the value's type.
    virtual bool prepares() const { return false; }
    virtual Prepared prepare(std::string_view word) const;

    // Whether what the sink does with a match may change the file (a handler that writes to
    // it, or shrinks it). A scan then asks for the file's end before each run it hands over,
    // as a scan on one thread reads it; a sink that only keeps what it is handed says no.
    virtual bool mayChangeFile() const { return true; }
};

// A sink that prepares a `Value` of each word (LookupSink::prepares): `prepareWord` works it out
// on the scan's threads, and each find comes to `foundWith` with it, in place of `found`.
template <PreparedValue Value>
class PreparingSink : public LookupSink
{
public:
    virtual Value prepareWord(std::string_view word) const = 0;
    virtual void foundWith(const Find &find, Value value) = 0;

    bool prepares() const final { return true; }
    Prepared prepare(std::string_view word) const final { return Prepared::of(prepareWord(word)); }
    void found(const Find &find) final { foundWith(find, find.prepared.as<Value>()); }
};
