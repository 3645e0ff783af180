#include "exchange/exportformat.h"

#include "textcore/storedcp1251.h"

void Export::appendUtf8(std::string_view stored, std::string &out)
{
    StoredCp1251::appendUtf8(stored, out);
}

void Export::appendCharacter(unsigned char byte, std::string &out)
{
    out.append(StoredCp1251::utf8(byte));
}

void Export::nothingBefore(const ExportOptions &, std::string &) {}

void Export::nothingAfter(bool, std::string &) {}
