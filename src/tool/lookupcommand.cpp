// lookup PREFIX: the words that begin with PREFIX in the word list's order, and the
// translation of the word that equals it, as the window shows them; with -i, case aside. On a
// miss, the stored words nearest to PREFIX on standard error.

#include "dict/dictionary.h"
#include "dict/scanrule.h"
#include "text/cp1251.h"
#include "text/wordorder.h"
#include "tool/caselessrules.h"
#include "tool/commands.h"
#include "tool/filefailure.h"
#include "tool/invocation.h"
#include "tool/tooloutput.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace {
const QString TranslationOption = QStringLiteral("translation");
const QString IgnoreCaseOption = QStringLiteral("ignore-case");
const QString NoSuggestionsOption = QStringLiteral("no-suggestions");
constexpr std::size_t Suggestions = 5;

// Collects a look-up's finds as the window does: every word that begins with the prefix, and
// the translation of the last record whose word equals it; case aside, that of the last
// record whose word equals it byte for byte, if one does, else of the last that equals it.
class FoundWordsSink : public LookupSink
{
public:
    explicit FoundWordsSink(std::string prefix)
        : m_prefix(std::move(prefix))
    {
    }
    void exactMatch(const DictEntry &entry) override
    {
        (entry.word() == m_prefix ? m_exact : m_last) = std::string(entry.translation());
    }
    void matched(std::string_view word) override { words.emplace_back(word); }
    const std::optional<std::string> &translation() const { return m_exact ? m_exact : m_last; }

    std::vector<std::string> words;

private:
    std::string m_prefix;
    std::optional<std::string> m_exact;
    std::optional<std::string> m_last;
};

// The words near the prefix, each with its distance from it, worked out on the scan's threads.
class NearWordsSink : public LookupSink
{
public:
    explicit NearWordsSink(const NearWordRule &rule)
        : m_rule(rule)
    {
    }
    void exactMatch(const DictEntry &) override {}
    void matched(std::string_view) override {}
    bool prepares() const override { return true; }
    std::uint64_t prepare(std::string_view word) const override
    {
        return static_cast<std::uint64_t>(m_rule.distance(word));
    }
    void matchedPrepared(std::string_view word, std::uint64_t distance) override
    {
        m_words.push_back({static_cast<int>(distance), std::string(word)});
    }

    // The nearest first, then in the word list's order, each word once.
    QStringList nearest(std::size_t count)
    {
        std::stable_sort(m_words.begin(), m_words.end(), [](const auto &a, const auto &b) {
            return a.first != b.first ? a.first < b.first : WordOrder::lessThan(a.second, b.second);
        });
        QStringList shown;
        std::vector<std::string_view> taken;
        for (const auto &[distance, word] : m_words) {
            if (std::find(taken.begin(), taken.end(), word) != taken.end())
                continue;
            taken.push_back(word);
            shown.append(ToolOutput::shownWord(word));
            if (taken.size() == count)
                break;
        }
        return shown;
    }

private:
    const NearWordRule &m_rule;
    std::vector<std::pair<int, std::string>> m_words;
};

class LookupCommand : public Command
{
public:
    const char *name() const override { return "lookup"; }
    const char *summary() const override
    {
        return "List the words that begin with PREFIX, and the translation of PREFIX.";
    }
    const char *syntax() const override { return "lookup PREFIX"; }
    QString description() const override
    {
        return QStringLiteral(
            "Lists the words of the dictionary that begin with PREFIX, one a line, in the window's order,\n"
            "and when a word equals PREFIX, a blank line and its translation after them (that of the\n"
            "last such record, as the window shows). Exit 1 when no word begins with PREFIX; up to 5\n"
            "stored words at most two edits from PREFIX are then suggested on standard error.");
    }
    QList<QCommandLineOption> options() const override
    {
        return {{TranslationOption, QStringLiteral("Print only the translation of <WORD>; exit 1 when it has none."),
                 QStringLiteral("WORD")},
                {{QStringLiteral("i"), IgnoreCaseOption},
                 QStringLiteral("Ignore case as search does; the translation is that of the word as given if it is "
                                "stored, else that of the last word equal to it but for case.")},
                {NoSuggestionsOption, QStringLiteral("Suggest no words when nothing is found.")}};
    }
    QList<Argument> arguments() const override { return {{"PREFIX", "The beginning of the words to list."}}; }

    int run(const Invocation &invocation) const override
    {
        const QStringList positional = invocation.positional();
        const bool onlyTranslation = invocation.isSet(TranslationOption);
        if (onlyTranslation && !positional.isEmpty())
            throw Failure(QStringLiteral("lookup: give either PREFIX or --translation WORD"));
        if (!onlyTranslation && positional.isEmpty())
            throw Failure(QStringLiteral("lookup: missing PREFIX"));
        if (positional.size() > 1)
            throw Failure(QStringLiteral("lookup: one PREFIX only (quote a prefix that holds spaces)"));
        const QString prefix = onlyTranslation ? invocation.value(TranslationOption) : positional.front();
        if (prefix.isEmpty())
            throw Failure(QStringLiteral("lookup: the prefix is empty"));
        const Dictionary dictionary = invocation.dictionary(false);

        const std::optional<std::string> stored = Cp1251::encode(prefix);
        if (!stored) {
            ToolOutput::tell(
                QStringLiteral("\"%1\" holds a character the dictionary cannot store: nothing found").arg(prefix));
            return NothingFound;
        }
        FoundWordsSink finds(*stored);
        onDictionaryFile(dictionary.path(), [&] {
            DictFile file = dictionary.openForReading();
            if (invocation.isSet(IgnoreCaseOption))
                dictionary.scan(file, CaselessPrefixRule(*stored), finds);
            else
                dictionary.lookUp(file, *stored, finds);
            file.close();
        });
        if (finds.words.empty() && !invocation.isSet(NoSuggestionsOption))
            suggest(dictionary, *stored);

        const std::optional<std::string> &translation = finds.translation();
        const bool hasTranslation = translation && !translation->empty();
        if (onlyTranslation) {
            if (!hasTranslation)
                return NothingFound;
            ToolOutput::print(ToolOutput::shownTranslation(*translation) + u'\n');
            return Success;
        }
        if (finds.words.empty())
            return NothingFound;
        // Stable, as equal words are byte for byte the same and so keep the file's order.
        std::stable_sort(finds.words.begin(), finds.words.end(), WordOrder::lessThan);
        QString out;
        for (const std::string &word : finds.words)
            out += ToolOutput::shownWord(word) + u'\n';
        if (hasTranslation)
            out += u'\n' + ToolOutput::shownTranslation(*translation) + u'\n';
        ToolOutput::print(out);
        return Success;
    }

private:
    // "perhaps: " and the stored words nearest to `word`, on standard error, when there are any.
    static void suggest(const Dictionary &dictionary, const std::string &word)
    {
        const NearWordRule rule(word);
        NearWordsSink near(rule);
        onDictionaryFile(dictionary.path(), [&] {
            DictFile file = dictionary.openForReading();
            dictionary.scan(file, rule, near);
            file.close();
        });
        const QStringList nearest = near.nearest(Suggestions);
        if (!nearest.isEmpty())
            std::fputs(("perhaps: " + nearest.join(QLatin1String(", ")) + u'\n').toUtf8().constData(), stderr);
    }
};
} // namespace

const Command &Commands::lookup()
{
    static const LookupCommand command;
    return command;
}
