#pragma once

// dicdat: another Dic.dat, read by the import only: its records in file order, stray bytes at
// its end left out, a damaged record (DictEntry::isDamaged) counted and left out; refused when
// it holds bytes but not one whole record, or when more than half of its records are damaged.

#include "exchange/importsource.h"

namespace DicDatFormat {
void read(const QString &path, const ReadOptions &options, const EntrySink &sink);
} // namespace DicDatFormat
