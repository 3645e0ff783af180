#pragma once

// The export's writers of the files other readers read: a StarDict dictionary (NAME.ifo,
// NAME.idx, NAME.dict.dz) and a dictd database (NAME.index, NAME.dict.dz), the records' text
// as UTF-8.

#include "exchange/formats.h"

namespace ReaderFiles {
std::vector<std::string> starDict(const RecordSource &records, const QString &name);
std::vector<std::string> dictd(const RecordSource &records, const QString &name);
} // namespace ReaderFiles
