/*
 * Turns stored dictionary bytes into the text of four export formats, appended to a string the
 * caller owns. Each format is a constant holding three functions: one for the start, one for each
 * record, one for the end, with an empty function where there is nothing to write. A record
 * function passes both fields through its format's escaper, which treats the characters special to
 * that format and sends the rest through a byte-to-UTF-8 table. No state is kept between calls, so
 * the caller has to say which record is the first and whether there were none.
 */
#include "tool/exportformat.h"

#include "text/cp1251.h"

#include <array>

namespace {
// The UTF-8 of each byte's character, made once: an export writes every byte of the file.
struct Utf8Table
{
    // Three bytes are enough: a character here is a single UTF-16 unit, and no such unit needs
    // more in UTF-8. Unused bytes stay 0, and length says how many count.
    std::array<std::array<char, 3>, 256> bytes{};
    std::array<unsigned char, 256> length{};

    Utf8Table()
    {
        for (int b = 0; b < 256; ++b) {
            const char16_t ch = Cp1251::decode(static_cast<unsigned char>(b)).unicode();
            auto &out = bytes[static_cast<std::size_t>(b)];
            if (ch < 0x80) {
                out[0] = static_cast<char>(ch);
                length[static_cast<std::size_t>(b)] = 1;
            } else if (ch < 0x800) {
                // Five bits go into the lead byte and six into the next: U+0410 gives 0xC0 | 0x10
                // = D0 and 0x80 | 0x10 = 90.
                out[0] = static_cast<char>(0xC0 | (ch >> 6));
                out[1] = static_cast<char>(0x80 | (ch & 0x3F));
                length[static_cast<std::size_t>(b)] = 2;
            } else {
                // Four, six and six bits: U+20AC gives E2 82 AC.
                out[0] = static_cast<char>(0xE0 | (ch >> 12));
                out[1] = static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
                out[2] = static_cast<char>(0x80 | (ch & 0x3F));
                length[static_cast<std::size_t>(b)] = 3;
            }
        }
    }
};

const Utf8Table &utf8Table()
{
    // Built on the first call, which C++ makes thread-safe, and only read afterwards.
    static const Utf8Table table;
    return table;
}

void appendChar(unsigned char byte, std::string &out)
{
    const Utf8Table &t = utf8Table();
    // The length is passed explicitly, since the bytes have no terminating NUL.
    out.append(t.bytes[byte].data(), t.length[byte]);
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
        // The backslash is escaped too, or a stored backslash followed by n would read back as a
        // line break.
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
    // The length 5 is needed because the set contains a NUL: built from the pointer alone, the
    // view would end before it and a field with a NUL would go out unquoted.
    if (text.find_first_of(std::string_view(",\"\r\n\0", 5)) == std::string_view::npos) {
        Export::appendUtf8(text, out);
        return;
    }
    out += '"';
    for (const char c : text) {
        // The extra quote goes before the stored one, so a"b becomes "a""b".
        if (c == '"')
            out += '"';
        appendChar(static_cast<unsigned char>(c), out);
    }
    out += '"';
}

void appendJson(std::string_view text, std::string &out)
{
    static constexpr char Hex[] = "0123456789abcdef";
    out += '"';
    for (const char c : text) {
        // Plain char may be signed; a byte such as 0xC0 would then be negative and pass the test
        // for control characters below.
        const auto byte = static_cast<unsigned char>(c);
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            // Control characters, and the one byte without a character of its own, which
            // stands for U+0098, as escapes that show in any editor.
            if (byte < 0x20 || byte == 0x7F || byte == 0x98) {
                const char16_t ch = Cp1251::decode(byte).unicode();
                out += "\\u00";
                out += Hex[(ch >> 4) & 0xF];
                out += Hex[ch & 0xF];
            } else {
                appendChar(byte, out);
            }
        }
    }
    out += '"';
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
            // CR LF counts as one line break, so the LF is stepped over; a CR or an LF alone also
            // gives one <br>.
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
    // Runs of ASCII, most of an English word, go over whole.
    std::size_t from = 0;
    for (std::size_t i = 0; i < stored.size(); ++i) {
        const auto byte = static_cast<unsigned char>(stored[i]);
        if (byte < 0x80)
            continue;
        // Writes the waiting ASCII run, from `from` up to i, before the character that ended it,
        // to keep the order. Between two neighbouring non-ASCII bytes the run is empty and nothing
        // is added.
        out.append(stored.data() + from, i - from);
        appendChar(byte, out);
        from = i + 1;
    }
    out.append(stored.data() + from, stored.size() - from);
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

// The comma goes before each record except the first, so nobody has to know which record is the
// last, and no trailing comma, which JSON forbids, is left.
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
    // The last object is left without a line end, so the closing bracket brings one; an empty
    // array already has it from jsonBegin.
    out += empty ? "]\n" : "\n]\n";
}

void ankiBegin(const ExportOptions &options, std::string &out)
{
    // Without a note type and a deck, Anki files the cards under whichever are current.
    out += "#separator:tab\n#html:true\n#notetype:" + options.noteType + "\n#deck:" + options.deck
           + "\n#columns:Front\tBack\n";
}

void ankiRecord(std::string_view word, std::string_view translation, bool, std::string &out)
{
    // A line that begins with # is a comment to Anki's importer.
    if (word.starts_with('#')) {
        // Written here and taken off the word before the escaper runs, which would turn the & of
        // the entity into &amp;. Only the first # matters: ##a becomes &#35;#a.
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
