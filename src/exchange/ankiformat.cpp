/*
 * Writes each record as one line of a tab-separated text file whose fields are HTML. `ankiBegin`
 * puts the header lines first, `ankiRecord` adds a line for each word and translation, and nothing
 * follows the last one. Both fields pass through `appendAnki`, which keeps raw tabs and line
 * breaks out of them, since those end a field or a record.
 */
#include "exchange/ankiformat.h"

namespace {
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
            // CRLF is one line break: the LF is skipped here, or "a\r\nb" would give two <br>.
            if (i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
            break;
        case '\n':
            out += "<br>";
            break;
        case '\0':
            break;
        default:
            Export::appendCharacter(static_cast<unsigned char>(c), out);
        }
    }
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
        // Written straight to `out` and taken off `word`, because `appendAnki` would turn its &
        // into &amp;. "#1" becomes "&#35;1".
        out += "&#35;";
        word.remove_prefix(1);
    }
    appendAnki(word, out);
    out += '\t';
    appendAnki(translation, out);
    out += '\n';
}
} // namespace

const FormatWriter AnkiFormat::Writer = {ankiBegin, ankiRecord, Export::nothingAfter};
