// search TEXT: the entries whose translation (or word) holds TEXT, case aside, in the word
// list's order, each as its word, a tab and the line of its translation that holds TEXT.

#include "dict/dictionary.h"
#include "text/cp1251.h"
#include "text/wordorder.h"
#include "tool/caselessrules.h"
#include "tool/commands.h"
#include "tool/filefailure.h"
#include "tool/invocation.h"
#include "tool/tooloutput.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {
const QString WordsOption = QStringLiteral("words");
const QString LimitOption = QStringLiteral("limit");
// A search that most records match holds each whole until it is handed over: at most this
// many records' worth (about 20 MB) at a time. It costs a search nothing measurable, where
// a look-up, whose matches are words, would wait for each hand-over.
constexpr std::int64_t ScanWindow = 65536;

// The line of `text` around `at` (its lines end at CR LF, LF or CR).
std::string_view lineAround(std::string_view text, std::size_t at)
{
    const std::size_t before = text.find_last_of("\r\n", at);
    const std::size_t start = before == std::string_view::npos ? 0 : before + 1;
    const std::size_t end = std::min(text.find_first_of("\r\n", at), text.size());
    return text.substr(start, end - start);
}

// Each match's word and the line shown for it, kept one after another in one buffer, with
// the word's sort key worked out on the scan's threads.
class MatchedLinesSink : public LookupSink
{
public:
    struct Found
    {
        std::uint64_t key;
        std::size_t word;
        std::size_t line;
        std::uint8_t wordLength;
        std::uint8_t lineLength;
    };

    // The line that holds the text by `rule`, or with `firstLine` the first line.
    MatchedLinesSink(const ContainsRule &rule, bool firstLine)
        : m_rule(rule)
        , m_firstLine(firstLine)
    {
    }
    void exactMatch(const DictEntry &entry) override
    {
        const std::string_view translation = entry.translation();
        const std::string_view line = lineAround(translation, m_firstLine ? 0 : m_rule.find(translation));
        const std::string_view word = entry.word();
        found.push_back({0, bytes.size(), bytes.size() + word.size(), static_cast<std::uint8_t>(word.size()),
                         static_cast<std::uint8_t>(line.size())});
        bytes.append(word).append(line);
    }
    void matched(std::string_view) override {}
    bool prepares() const override { return true; }
    std::uint64_t prepare(std::string_view word) const override { return WordOrder::quickKey(word); }
    void matchedPrepared(std::string_view, std::uint64_t key) override { found.back().key = key; }

    std::string_view word(const Found &f) const { return std::string_view(bytes).substr(f.word, f.wordLength); }
    std::string_view line(const Found &f) const { return std::string_view(bytes).substr(f.line, f.lineLength); }

    std::vector<Found> found;
    std::string bytes;

private:
    const ContainsRule &m_rule;
    bool m_firstLine;
};

class SearchCommand : public Command
{
public:
    const char *name() const override { return "search"; }
    const char *summary() const override { return "List the entries whose translation holds TEXT."; }
    const char *syntax() const override { return "search TEXT"; }
    QString description() const override
    {
        return QStringLiteral(
            "Lists the entries whose translation holds TEXT, or with --words whose word does, one a\n"
            "line in the window's order: the word, a tab, and the first line of the translation that\n"
            "holds TEXT (with --words, the first line). Case is ignored for Latin and Cyrillic letters,\n"
            "and Ё and ё are read as Е and е. Exit 1 when no entry holds TEXT.");
    }
    QList<QCommandLineOption> options() const override
    {
        return {{WordsOption, QStringLiteral("Search the words instead of the translations.")},
                {LimitOption, QStringLiteral("List at most <N> entries, the first in the window's order."),
                 QStringLiteral("N")}};
    }
    QList<Argument> arguments() const override { return {{"TEXT", "The text to look for."}}; }

    int run(const Invocation &invocation) const override
    {
        const QStringList positional = invocation.positional();
        if (positional.isEmpty())
            throw Failure(QStringLiteral("search: missing TEXT"));
        if (positional.size() > 1)
            throw Failure(QStringLiteral("search: one TEXT only (quote a text that holds spaces)"));
        const QString text = positional.front();
        if (text.isEmpty())
            throw Failure(QStringLiteral("search: the text is empty"));
        if (text.contains(u'\n') || text.contains(u'\r'))
            throw Failure(QStringLiteral("search: the text holds a line break"));
        qsizetype limit = -1;
        if (invocation.isSet(LimitOption)) {
            bool ok = false;
            limit = invocation.value(LimitOption).toLongLong(&ok);
            if (!ok || limit < 1)
                throw Failure(QStringLiteral("search: --limit takes a whole number above 0, not '%1'")
                                  .arg(invocation.value(LimitOption)));
        }
        const bool inWords = invocation.isSet(WordsOption);
        Dictionary dictionary = invocation.dictionary(false);
        dictionary.setScanWindow(ScanWindow);

        const std::optional<std::string> stored = Cp1251::encode(text);
        if (!stored) {
            ToolOutput::tell(
                QStringLiteral("\"%1\" holds a character the dictionary cannot store: nothing found").arg(text));
            return NothingFound;
        }
        const ContainsRule rule(*stored, inWords ? ContainsRule::Field::Word : ContainsRule::Field::Translation);
        MatchedLinesSink matches(rule, inWords);
        onDictionaryFile(dictionary.path(), [&] {
            DictFile file = dictionary.openForReading();
            dictionary.scan(file, rule, matches);
            file.close();
        });
        if (matches.found.empty())
            return NothingFound;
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
        if (limit > 0 && static_cast<std::size_t>(limit) < found.size()) {
            std::partial_sort(found.begin(), found.begin() + limit, found.end(), before);
            found.resize(static_cast<std::size_t>(limit));
        } else {
            std::sort(found.begin(), found.end(), before);
        }
        std::string out;
        out.reserve(matches.bytes.size() * 2);
        for (const MatchedLinesSink::Found &f : found) {
            ToolOutput::appendShown(matches.word(f), out);
            out += '\t';
            ToolOutput::appendShown(matches.line(f), out);
            out += '\n';
        }
        ToolOutput::print(out);
        return Success;
    }
};
} // namespace

const Command &Commands::search()
{
    static const SearchCommand command;
    return command;
}
