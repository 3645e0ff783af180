#include "tool/readingcommands.h"

#include "forms/reachedwords.h"
#include "text/articles.h"
#include "text/storedutf8.h"
#include "text/wordorder.h"
#include "tool/readingjson.h"
#include "tool/readingrules.h"
#include "tool/readingsinks.h"
#include "tool/readingsuggestions.h"

#include <algorithm>

namespace ReadingCommands {
namespace {
// From this many records (about 30 MB) a look-up of one word finds its near words in its own
// scan.
constexpr std::int64_t NearInTheSameScanFrom = 100000;

// The finds of every query. With `near`, in a file of NearInTheSameScanFrom records or more, the
// one query's words near it too (PrefixOrNearRule), in `nearWords`.
std::vector<Finds> findAll(const Dictionary &dictionary, const ReadingCommands::LookupRequest &request,
                           const NearWordRule *near = nullptr, std::optional<NearWordsSink> *nearWords = nullptr)
{
    const std::vector<ReadingCommands::Query> &queries = request.queries;
    std::vector<Finds> finds(queries.size());
    DictFile file = dictionary.openForReading();
    if (near && file.count() >= NearInTheSameScanFrom) {
        PrefixOrNearSink sink(*queries.front().stored, finds.front(), *near);
        dictionary.scan(file, PrefixOrNearRule(*queries.front().stored, *near), sink);
        nearWords->emplace(std::move(sink.near()));
    } else if (queries.size() == 1) {
        // One word needs no table.
        if (queries.front().stored) {
            FoundWordsSink sink(*queries.front().stored, finds.front());
            if (request.ignoreCase)
                dictionary.scan(file, CaselessPrefixRule(*queries.front().stored), sink);
            else
                dictionary.lookUp(file, *queries.front().stored, sink);
        }
    } else {
        // Several words in one scan, case aside too.
        const BatchWords words(queries, request.ignoreCase ? &CaseFolding::table() : nullptr);
        if (!words.empty()) {
            BatchSink sink(words, queries, finds);
            dictionary.scan(file, AnyPrefixRule(words), sink);
        }
    }
    file.close();
    // Stable, as equal words are byte for byte the same and so keep the file's order.
    for (Finds &found : finds)
        std::stable_sort(found.words.begin(), found.words.end(), WordOrder::lessThan);
    return finds;
}
} // namespace
} // namespace ReadingCommands

std::optional<std::string> ReadingCommands::article(DictFile &file, std::string_view word)
{
    std::optional<std::string> text;
    std::int64_t next = -1; // the place of the record that may go on the article
    DictSearch::forEachRun(file, [&](std::int64_t first, const DictEntry *run, std::size_t read) {
        for (std::size_t i = 0; i < read; ++i) {
            const std::int64_t place = first + static_cast<std::int64_t>(i);
            const std::string_view stored = run[i].word();
            if (stored == word) {
                text = std::string(run[i].translation());
                next = place + 1;
            } else if (place == next && Articles::isPartOf(stored, word)) {
                Articles::appendPart(*text, run[i].translation());
                next = place + 1;
            }
        }
    });
    return text;
}

int ReadingCommands::lookup(const Dictionary &dictionary, const LookupRequest &request, const Output &output)
{
    const std::vector<Query> &queries = request.queries;
    const bool one = queries.size() == 1 && !request.several;
    if (one && !queries.front().stored) {
        output.err("tarlodict: lookup: \"" + oneLine(queries.front().given)
                   + "\" holds a character the dictionary cannot store: nothing found\n");
        if (!request.json)
            return 1;
    }
    // A miss of one word is offered the words near it. In a big file they are found in the same
    // scan, until a record begins with the word: reading it twice costs a miss more than the
    // distances cost a hit. A smaller file, read on one thread in a millisecond, is read again
    // for a miss, so that a hit, the usual case, works out no distances.
    std::optional<NearWordRule> near;
    if (one && !request.json && request.suggest && !request.ignoreCase && queries.front().stored)
        near.emplace(*queries.front().stored);
    std::optional<NearWordsSink> nearWords;
    const std::vector<Finds> finds = findAll(dictionary, request, near ? &*near : nullptr, &nearWords);

    // A word that no stored word equals (case aside with -i) is looked up as a reader means it:
    // the stored word its forms reach, for all such words in one more reading of the file.
    const auto equalStored = [&](std::size_t i) { return finds[i].exact || (request.ignoreCase && finds[i].last); };
    std::vector<std::optional<Reached>> reached(queries.size());
    {
        std::vector<std::size_t> unequal;
        std::vector<std::string_view> texts;
        for (std::size_t i = 0; i < queries.size(); ++i) {
            if (queries[i].stored && !equalStored(i)) {
                unequal.push_back(i);
                texts.push_back(*queries[i].stored);
            }
        }
        if (!unequal.empty()) {
            DictFile file = dictionary.openForReading();
            std::vector<std::optional<Reached>> found = ReachedWords::find(dictionary, file, texts, Stemmer::english());
            file.close();
            for (std::size_t k = 0; k < unequal.size(); ++k)
                reached[unequal[k]] = std::move(found[k]);
        }
    }
    const auto hasText = [](const std::optional<std::string> &text) { return text && !text->empty(); };

    // A miss of one word: no word begins with it, and none of its forms reaches one. (Words
    // that begin with it are listed, as the window lists them.)
    const bool oneMisses = one && queries.front().stored && finds.front().words.empty()
                           && !(reached.front() && (!request.translationOnly || hasText(reached.front()->translation)));
    if (oneMisses && !request.json && request.suggest) {
        if (!nearWords) {
            // A small file, or case aside, where the look-up's own rule is not the prefix's:
            // the words near are found in a scan of their own.
            if (!near)
                near.emplace(*queries.front().stored);
            nearWords.emplace(*near, *queries.front().stored);
            DictFile file = dictionary.openForReading();
            dictionary.scan(file, *near, *nearWords);
            file.close();
        }
        suggest(queries.front(), *nearWords, reached.front() ? &reached.front()->word : nullptr, output);
    }

    bool anyFound = false;
    std::string out;
    for (std::size_t i = 0; i < queries.size(); ++i) {
        const Finds &found = finds[i];
        const std::optional<Reached> &form = reached[i];
        std::optional<std::string> translation = form ? std::optional(form->translation) : found.translation();
        const bool hasTranslation = hasText(translation);
        anyFound = anyFound || (request.translationOnly ? hasTranslation : (form || !found.words.empty()));
        // The stored word whose translation is given, and how the text reached it.
        std::optional<std::string> foundWord;
        const char *by = nullptr;
        if (found.exact) {
            foundWord = *queries[i].stored;
            by = "word";
        } else if (request.ignoreCase && found.last) {
            foundWord = found.lastWord;
            by = "case";
        } else if (form) {
            foundWord = form->word;
            by = WordForms::nameOf(form->by);
        }
        if (request.translationOnly && hasTranslation) {
            // The whole article: the record's translation and those of its parts.
            DictFile file = dictionary.openForReading();
            if (std::optional<std::string> whole = article(file, *foundWord))
                translation = std::move(whole);
            file.close();
        }
        if (form && !request.json) {
            std::string line = oneLine(queries[i].given) + ": ";
            StoredUtf8::appendWord(form->word, line);
            output.err(line + '\n');
        }
        if (request.json) {
            appendLookupJson(queries[i].given, found.words, hasTranslation ? &*translation : nullptr,
                             foundWord ? &*foundWord : nullptr, by, out);
        } else if (request.translationOnly) {
            if (hasTranslation) {
                StoredUtf8::appendTranslation(*translation, out);
                out += '\n';
            }
        } else {
            // Several words: each answer under its word, as head(1) shows several files.
            if (!one)
                out += (i == 0 && !request.after ? "==> " : "\n==> ") + oneLine(queries[i].given) + " <==\n";
            if (form) {
                // The word a form reached, and its translation, as if it had been asked for.
                StoredUtf8::appendWord(form->word, out);
                out += '\n';
            } else {
                for (const std::string &word : found.words) {
                    StoredUtf8::appendWord(word, out);
                    out += '\n';
                }
            }
            if (hasTranslation && (form || !found.words.empty())) {
                out += '\n';
                StoredUtf8::appendTranslation(*translation, out);
                out += '\n';
            }
        }
        flushFull(out, output);
    }
    output.out(out);
    return anyFound ? 0 : 1;
}
