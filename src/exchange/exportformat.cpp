#include "exchange/exportformat.h"

#include "textcore/jsontext.h"
#include "textcore/storedcp1251.h"

namespace {
void appendChar(unsigned char byte, std::string &out)
{
    out.append(StoredCp1251::utf8(byte));
}

void appendTsv(std::string_view text, std::string &out)
{
    for (const char c : text) {
        switch (c) {
        case '\t':
            out += "\\t";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\0':
            out += "\\0";
            break;
        case '\\':
            out += "\\\\";
            break;
        default:
            appendChar(static_cast<unsigned char>(c), out);
        }
    }
}

void appendCsv(std::string_view text, std::string &out)
{
    if (text.find_first_of(std::string_view(",\"\r\n\0", 5)) == std::string_view::npos) {
        Export::appendUtf8(text, out);
        return;
    }
    out += '"';
    for (const char c : text) {
        if (c == '"')
            out += '"';
        appendChar(static_cast<unsigned char>(c), out);
    }
    out += '"';
}

void appendJson(std::string_view text, std::string &out)
{
    std::string utf8;
    StoredCp1251::appendUtf8(text, utf8);
    JsonText::appendString(utf8, out);
}

void appendAnki(std::string_view text, std::string &out)
{
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        switch (c) {
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '&':
            out += "&amp;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\t':
            out += ' ';
            break;
        case '\r':
            out += "<br>";
            if (i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
            break;
        case '\n':
            out += "<br>";
            break;
        case '\0':
            break;
        default:
            appendChar(static_cast<unsigned char>(c), out);
        }
    }
}
} // namespace

void Export::appendUtf8(std::string_view stored, std::string &out)
{
    StoredCp1251::appendUtf8(stored, out);
}

namespace {
void nothing(const ExportOptions &, std::string &) {}

void nothingAfter(bool, std::string &) {}

void tsvRecord(std::string_view word, std::string_view translation, bool, std::string &out)
{
    appendTsv(word, out);
    out += '\t';
    appendTsv(translation, out);
    out += '\n';
}

void csvRecord(std::string_view word, std::string_view translation, bool, std::string &out)
{
    appendCsv(word, out);
    out += ',';
    appendCsv(translation, out);
    out += "\r\n";
}

void jsonBegin(const ExportOptions &, std::string &out)
{
    out += "[\n";
}

void jsonRecord(std::string_view word, std::string_view translation, bool first, std::string &out)
{
    if (!first)
        out += ",\n";
    out += "{\"word\": ";
    appendJson(word, out);
    out += ", \"translation\": ";
    appendJson(translation, out);
    out += '}';
}

void jsonEnd(bool empty, std::string &out)
{
    out += empty ? "]\n" : "\n]\n";
}

void ankiBegin(const ExportOptions &options, std::string &out)
{
    // Without a note type and a deck, Anki files the cards under whichever are current.
    out += "#separator:tab\n#html:true\n#notetype:" + options.noteType + "\n#deck:" + options.deck + "\n";
    if (!options.tags.empty())
        out += "#tags:" + options.tags + "\n";
    out += "#columns:Front\tBack\n";
}

void ankiRecord(std::string_view word, std::string_view translation, bool, std::string &out)
{
    // A line that begins with # is a comment to Anki's importer.
    if (word.starts_with('#')) {
        out += "&#35;";
        word.remove_prefix(1);
    }
    appendAnki(word, out);
    out += '\t';
    appendAnki(translation, out);
    out += '\n';
}
} // namespace

const FormatWriter Export::Tsv = {nothing, tsvRecord, nothingAfter};
const FormatWriter Export::Csv = {nothing, csvRecord, nothingAfter};
const FormatWriter Export::Json = {jsonBegin, jsonRecord, jsonEnd};
const FormatWriter Export::Anki = {ankiBegin, ankiRecord, nothingAfter};
