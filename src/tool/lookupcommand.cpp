// lookup PREFIX: the words that begin with PREFIX in the word list's order, and the
// translation of the word that equals it, as the window shows them.

#include "dict/dictionary.h"
#include "text/cp1251.h"
#include "text/wordorder.h"
#include "tool/commands.h"
#include "tool/invocation.h"
#include "tool/toolerror.h"
#include "tool/tooloutput.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace {
const QString TranslationOption = QStringLiteral("translation");

// Collects a look-up's finds as the window does: every word that begins with the prefix, and
// the translation of the last record whose word equals it.
class Finds : public LookupSink
{
public:
    void exactMatch(const DictEntry &entry) override { translation = std::string(entry.translation()); }
    void matched(std::string_view word) override { words.emplace_back(word); }

    std::vector<std::string> words;
    std::optional<std::string> translation;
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
            "last such record, as the window shows). Exit 1 when no word begins with PREFIX.");
    }
    QList<QCommandLineOption> options() const override
    {
        return {{TranslationOption, QStringLiteral("Print only the translation of <WORD>; exit 1 when it has none."),
                 QStringLiteral("WORD")}};
    }
    QList<Argument> arguments() const override { return {{"PREFIX", "The beginning of the words to list."}}; }

    int run(const Invocation &invocation) const override
    {
        const QStringList positional = invocation.positional();
        const bool onlyTranslation = invocation.isSet(TranslationOption);
        if (onlyTranslation && !positional.isEmpty())
            throw ToolError(QStringLiteral("lookup: give either PREFIX or --translation WORD"));
        if (!onlyTranslation && positional.isEmpty())
            throw ToolError(QStringLiteral("lookup: missing PREFIX"));
        if (positional.size() > 1)
            throw ToolError(QStringLiteral("lookup: one PREFIX only (quote a prefix that holds spaces)"));
        const QString prefix = onlyTranslation ? invocation.value(TranslationOption) : positional.front();
        if (prefix.isEmpty())
            throw ToolError(QStringLiteral("lookup: the prefix is empty"));
        const Dictionary dictionary = invocation.dictionary(false);

        const std::optional<std::string> stored = Cp1251::encode(prefix);
        if (!stored) {
            ToolOutput::tell(
                QStringLiteral("\"%1\" holds a character the dictionary cannot store: nothing found").arg(prefix));
            return NothingFound;
        }
        Finds finds;
        onDictionaryFile(dictionary.path(), [&] {
            DictFile file = dictionary.openForReading();
            dictionary.lookUp(file, *stored, finds);
            file.close();
        });

        const bool hasTranslation = finds.translation && !finds.translation->empty();
        if (onlyTranslation) {
            if (!hasTranslation)
                return NothingFound;
            ToolOutput::print(ToolOutput::shownTranslation(*finds.translation) + u'\n');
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
            out += u'\n' + ToolOutput::shownTranslation(*finds.translation) + u'\n';
        ToolOutput::print(out);
        return Success;
    }
};
} // namespace

const Command &Commands::lookup()
{
    static const LookupCommand command;
    return command;
}
