// change WORD TRANSLATION: every record with the word gets the translation, the file
// rewritten all at once.

#include "dict/dictionary.h"
#include "tool/commands.h"
#include "tool/filefailure.h"
#include "tool/invocation.h"
#include "tool/newentry.h"
#include "tool/tellwaiting.h"
#include "tool/tooloutput.h"
#include "tool/wordrecords.h"

namespace {
class ChangeCommand : public Command
{
public:
    const char *name() const override { return "change"; }
    const char *summary() const override { return "Give every record with WORD the translation TRANSLATION."; }
    const char *syntax() const override { return "change WORD TRANSLATION"; }
    QString description() const override
    {
        return QStringLiteral(
            "Gives every record with WORD the translation TRANSLATION (- reads it from standard\n"
            "input), so that the window's list and its look-up both show it; every other byte of the\n"
            "records stays. The file is rewritten all at once. Exit 1 when WORD is not stored.");
    }
    QList<Argument> arguments() const override
    {
        return {{"WORD", "The stored word."}, {"TRANSLATION", "Its new translation, or - for standard input."}};
    }

    int run(const Invocation &invocation) const override
    {
        const QStringList positional = invocation.positional();
        if (positional.size() < 2)
            throw Failure(QStringLiteral("change: give WORD and TRANSLATION"));
        if (positional.size() > 2)
            throw Failure(QStringLiteral("change: one WORD and one TRANSLATION (quote a text that holds spaces)"));
        const std::string translation =
            NewEntry::translation(NewEntry::translationArgument(positional[1], "change"), "change");
        const std::optional<std::string> word = NewEntry::wordToFind(positional[0]);
        if (!word)
            throw Failure(QStringLiteral("change: \"%1\" is not stored").arg(positional[0]), NothingFound);

        Dictionary dictionary = invocation.dictionary(false);
        TellWaiting waiting(dictionary.path());
        dictionary.setWriterWait(&waiting);
        std::size_t changed = 0;
        onDictionaryFile(dictionary.path(), [&] {
            return dictionary.rewrite([&](DictFile *current) {
                if (!current)
                    throw DictIoError(DictIoError::FileNotFound);
                DictRewrite content;
                for (const std::int64_t place : WordRecords::placesOf(*current, *word))
                    content.translations.emplace_back(place, translation);
                changed = content.translations.size();
                return std::optional<DictRewrite>(std::move(content));
            });
        });
        const QString shown = ToolOutput::shownWord(*word);
        if (changed == 0)
            throw Failure(QStringLiteral("change: \"%1\" is not stored").arg(shown), NothingFound);
        ToolOutput::print(
            QStringLiteral("\"%1\": translation changed in %2\n").arg(shown, WordRecords::records(changed)));
        return Success;
    }
};
} // namespace

const Command &Commands::change()
{
    static const ChangeCommand command;
    return command;
}
