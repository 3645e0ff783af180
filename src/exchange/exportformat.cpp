/*
 * Turns stored bytes into UTF-8 through the CP1251 table, and supplies the do-nothing begin and
 * end for a FormatWriter.
 */
#include "exchange/exportformat.h"

#include "text/cp1251table.h"

void Export::appendUtf8(std::string_view stored, std::string &out)
{
    Cp1251Table::appendUtf8(stored, out);
}

void Export::appendCharacter(unsigned char byte, std::string &out)
{
    out.append(Cp1251Table::utf8(byte));
}

void Export::nothingBefore(const ExportOptions &, std::string &) {}

void Export::nothingAfter(bool, std::string &) {}
