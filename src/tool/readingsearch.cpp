#include "tool/readingcommands.h"

#include "text/caselessrules.h"
#include "text/storedutf8.h"
#include "tool/readingjson.h"
#include "tool/readingsinks.h"
#include "tool/russiansearch.h"

#include <algorithm>

int ReadingCommands::search(Dictionary dictionary, const SearchRequest &request, const Output &output)
{
    if (!request.text.stored) {
        output.err("tarlodict: search: \"" + request.text.given
                   + "\" holds a character the dictionary cannot store: nothing found\n");
        return 1;
    }
    // A Russian text is looked for by its forms too.
    if (!request.inWords && holdsCyrillic(request.text.given))
        return russianSearch(std::move(dictionary), request, output);
    dictionary.setScanWindow(SearchScanWindow);
    const ContainsRule rule(*request.text.stored,
                            request.inWords ? ContainsRule::Field::Word : ContainsRule::Field::Translation);
    using Shown = MatchedLinesSink::Shown;
    MatchedLinesSink matches(rule,
                             request.json ? Shown::Whole : (request.inWords ? Shown::FirstLine : Shown::LineHolding));
    DictFile file = dictionary.openForReading();
    dictionary.scan(file, rule, matches);
    file.close();
    if (matches.found.empty())
        return 1;
    std::vector<MatchedLinesSink::Found> &found = matches.found;
    // The word list's order, equal words in the file's order: the matches are kept in file
    // order, so their place in the buffer decides between equal words, and the order is
    // total. With a limit below the matches, only the first `limit` are put in order.
    const auto before = [&](const MatchedLinesSink::Found &a, const MatchedLinesSink::Found &b) {
        if (a.key != b.key)
            return a.key < b.key;
        const std::string_view wordA = matches.word(a), wordB = matches.word(b);
        if (WordOrder::lessThan(wordA, wordB))
            return true;
        return !WordOrder::lessThan(wordB, wordA) && a.word < b.word;
    };
    if (request.limit > 0 && static_cast<std::size_t>(request.limit) < found.size()) {
        std::partial_sort(found.begin(), found.begin() + request.limit, found.end(), before);
        found.resize(static_cast<std::size_t>(request.limit));
    } else {
        std::sort(found.begin(), found.end(), before);
    }
    std::string out;
    out.reserve(OutputPiece * 2);
    for (const MatchedLinesSink::Found &f : found) {
        if (request.json) {
            appendSearchJson(matches.word(f), matches.text(f), out);
        } else {
            StoredUtf8::appendWord(matches.word(f), out);
            out += '\t';
            StoredUtf8::appendWord(matches.text(f), out);
            out += '\n';
        }
        flushFull(out, output);
    }
    output.out(out);
    return 0;
}
