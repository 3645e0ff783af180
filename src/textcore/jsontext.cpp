/*
 * Writes text as one quoted JSON string in a single pass over its bytes. A byte that needs an
 * escape first sends the plain run before it to the output, then its own escape; the last run
 * follows the loop.
 */
#include "textcore/jsontext.h"

void JsonText::appendString(std::string_view utf8, std::string &out)
{
    static constexpr char Hex[] = "0123456789abcdef";
    const auto escape = [&out](unsigned code) {
        out += "\\u00";
        out += Hex[(code >> 4) & 0xF];
        out += Hex[code & 0xF];
    };
    out += '"';
    // Runs of characters that need no escape go over whole.
    std::size_t from = 0;
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const auto byte = static_cast<unsigned char>(utf8[i]);
        // A C1 control is C2 80 to C2 9F in UTF-8.
        const bool c1 = byte == 0xC2 && i + 1 < utf8.size() && static_cast<unsigned char>(utf8[i + 1]) >= 0x80
                        && static_cast<unsigned char>(utf8[i + 1]) <= 0x9F;
        if (byte >= 0x20 && byte != '"' && byte != '\\' && byte != 0x7F && !c1)
            continue;
        out.append(utf8.data() + from, i - from);
        from = i + 1;
        switch (byte) {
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
            if (c1) {
                escape(static_cast<unsigned char>(utf8[i + 1]));
                from = ++i + 1;
            } else {
                escape(byte);
            }
        }
    }
    out.append(utf8.data() + from, utf8.size() - from);
    out += '"';
}
