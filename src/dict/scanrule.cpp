/*
 * Gives scan rules their default part size, keeping lookupscan.h out of scanrule.h.
 */
#include "dict/scanrule.h"

#include "dict/lookupscan.h"

ScanRule::~ScanRule() = default;

std::int64_t ScanRule::partRecords() const
{
    return LookupScan::MinPartRecords;
}
