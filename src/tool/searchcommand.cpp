// search TEXT: the entries whose translation (or word) holds TEXT, case aside, in the word
// list's order, each as its word, a tab and the line of its translation that holds TEXT.

#include "dict/dictionary.h"
#include "text/casefolding.h"
#include "text/cp1251.h"
#include "text/wordorder.h"
#include "tool/caselessrules.h"
#include "tool/commands.h"
#include "tool/invocation.h"
#include "tool/toolerror.h"
#include "tool/tooloutput.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {
const QString WordsOption = QStringLiteral("words");
const QString LimitOption = QStringLiteral("limit");

// The first line of `translation` (its lines end at CR LF, LF or CR) that holds `folded`, or
// the first line when `folded` is empty.
std::string_view lineHolding(std::string_view translation, std::string_view folded)
{
    std::size_t start = 0;
    while (true) {
        const std::size_t end = std::min(translation.find_first_of("\r\n", start), translation.size());
        const std::string_view line = translation.substr(start, end - start);
        if (folded.empty() || CaseFolding::folded(line).find(folded) != std::string::npos || end == translation.size())
            return line;
        start = end + 1;
        if (translation[end] == '\r' && start < translation.size() && translation[start] == '\n')
            ++start;
    }
}

// Each match's word and the line shown for it, as stored bytes.
class Matches : public LookupSink
{
public:
    explicit Matches(std::string folded)
        : m_folded(std::move(folded))
    {
    }
    void exactMatch(const DictEntry &entry) override
    {
        found.push_back({std::string(entry.word()), std::string(lineHolding(entry.translation(), m_folded))});
    }
    void matched(std::string_view) override {}

    std::vector<std::pair<std::string, std::string>> found;

private:
    std::string m_folded; // empty: the first line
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
            throw ToolError(QStringLiteral("search: missing TEXT"));
        if (positional.size() > 1)
            throw ToolError(QStringLiteral("search: one TEXT only (quote a text that holds spaces)"));
        const QString text = positional.front();
        if (text.isEmpty())
            throw ToolError(QStringLiteral("search: the text is empty"));
        if (text.contains(u'\n') || text.contains(u'\r'))
            throw ToolError(QStringLiteral("search: the text holds a line break"));
        qsizetype limit = -1;
        if (invocation.isSet(LimitOption)) {
            bool ok = false;
            limit = invocation.value(LimitOption).toLongLong(&ok);
            if (!ok || limit < 1)
                throw ToolError(QStringLiteral("search: --limit takes a whole number above 0, not '%1'")
                                    .arg(invocation.value(LimitOption)));
        }
        const bool inWords = invocation.isSet(WordsOption);
        const Dictionary dictionary = invocation.dictionary(false);

        const std::optional<std::string> stored = Cp1251::encode(text);
        if (!stored) {
            ToolOutput::tell(
                QStringLiteral("\"%1\" holds a character the dictionary cannot store: nothing found").arg(text));
            return NothingFound;
        }
        const ContainsRule rule(*stored, inWords ? ContainsRule::Field::Word : ContainsRule::Field::Translation);
        Matches matches(inWords ? std::string() : CaseFolding::folded(*stored));
        onDictionaryFile(dictionary.path(), [&] {
            DictFile file = dictionary.openForReading();
            dictionary.scan(file, rule, matches);
            file.close();
        });
        if (matches.found.empty())
            return NothingFound;
        std::vector<std::pair<std::string, std::string>> &found = matches.found;
        // Stable, so that equal words keep the file's order.
        std::stable_sort(found.begin(), found.end(),
                         [](const auto &a, const auto &b) { return WordOrder::lessThan(a.first, b.first); });
        if (limit > 0 && static_cast<std::size_t>(limit) < found.size())
            found.resize(static_cast<std::size_t>(limit));
        QString out;
        for (const auto &[word, line] : found)
            out += ToolOutput::shownWord(word) + u'\t' + ToolOutput::shownWord(line) + u'\n';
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
