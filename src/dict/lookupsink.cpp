#include "dict/lookupsink.h"

LookupSink::~LookupSink() = default;

std::uint64_t LookupSink::prepare(std::string_view) const
{
    return 0;
}

void LookupSink::matchedPrepared(std::string_view word, std::uint64_t)
{
    matched(word);
}

void LookupSink::matchedAt(std::string_view word, std::uint64_t prepared, std::int64_t)
{
    if (prepares())
        matchedPrepared(word, prepared);
    else
        matched(word);
}
