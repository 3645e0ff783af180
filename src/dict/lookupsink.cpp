/*
 * Gives sinks their out-of-line destructor and a default preparation of zeroed bytes.
 */
#include "dict/lookupsink.h"

LookupSink::~LookupSink() = default;

LookupSink::Prepared LookupSink::prepare(std::string_view) const
{
    return {};
}
