/*
 * Appends each answer to the caller's string as one line of JSON, stored bytes passing through
 * StoredUtf8 before JsonText::appendString writes them as strings.
 */
#include "tool/readingjson.h"

#include "text/jsontext.h"
#include "text/storedutf8.h"

void ReadingCommands::appendSearchJson(std::string_view word, std::string_view translation, std::string &out)
{
    std::string shownWord;
    std::string shownTranslation;
    StoredUtf8::appendWord(word, shownWord);
    StoredUtf8::appendTranslation(translation, shownTranslation);
    out += "{\"word\": ";
    JsonText::appendString(shownWord, out);
    out += ", \"translation\": ";
    JsonText::appendString(shownTranslation, out);
    out += "}\n";
}

void ReadingCommands::appendLookupJson(std::string_view given, const std::vector<std::string> &words,
                                       const std::string *translation, const std::string *foundWord, const char *by,
                                       std::string &out)
{
    out += "{\"query\": ";
    // The query is UTF-8 already, so it skips the conversion that stored words need.
    JsonText::appendString(given, out);
    out += ", \"words\": [";
    for (std::size_t w = 0; w < words.size(); ++w) {
        std::string shown;
        StoredUtf8::appendWord(words[w], shown);
        out += w == 0 ? "" : ", ";
        JsonText::appendString(shown, out);
    }
    out += "], \"translation\": ";
    // lookup() passes null for an empty translation as well as for none, so both come out as null.
    if (translation) {
        std::string shown;
        StoredUtf8::appendTranslation(*translation, shown);
        JsonText::appendString(shown, out);
    } else {
        out += "null";
    }
    out += ", \"found\": ";
    if (foundWord) {
        std::string shown;
        StoredUtf8::appendWord(*foundWord, shown);
        JsonText::appendString(shown, out);
        out += ", \"by\": \"";
        // Goes in unescaped and unchecked: `by` must be non-null whenever foundWord is, and hold
        // no quote or backslash. lookup() sets the two together.
        out += by;
        out += '"';
    } else {
        out += "null, \"by\": null";
    }
    out += "}\n";
}
