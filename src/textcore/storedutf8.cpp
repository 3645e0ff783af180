/*
 * Turns stored bytes into UTF-8 run by run: the loops look only for the bytes to be replaced, and
 * the stretches between them go through the code page's table.
 */
#include "textcore/storedutf8.h"

#include "textcore/storedcp1251.h"

void StoredUtf8::appendWord(std::string_view stored, std::string &out)
{
    // Runs of characters as they are, each control character as U+FFFD.
    std::size_t from = 0;
    for (std::size_t i = 0; i < stored.size(); ++i) {
        if (static_cast<unsigned char>(stored[i]) >= 0x20)
            continue;
        StoredCp1251::appendUtf8(stored.substr(from, i - from), out);
        out += "\xEF\xBF\xBD";
        from = i + 1;
    }
    StoredCp1251::appendUtf8(stored.substr(from), out);
}

void StoredUtf8::appendTranslation(std::string_view stored, std::string &out)
{
    std::size_t from = 0;
    for (std::size_t i = 0; i < stored.size(); ++i) {
        if (stored[i] != '\r')
            continue;
        StoredCp1251::appendUtf8(stored.substr(from, i - from), out);
        out += '\n';
        // The LF of a CR LF pair is passed over, so 13 10 gives one break; a lone LF travels
        // inside a run.
        if (i + 1 < stored.size() && stored[i + 1] == '\n')
            ++i;
        from = i + 1;
    }
    StoredCp1251::appendUtf8(stored.substr(from), out);
}
