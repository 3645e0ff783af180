// delete WORD: every record with the word, or with --first the first only, as the window
// deletes; the file rewritten all at once.

#include "dict/dictionary.h"
#include "tool/commands.h"
#include "tool/filefailure.h"
#include "tool/invocation.h"
#include "tool/newentry.h"
#include "tool/tellwaiting.h"
#include "tool/tooloutput.h"
#include "tool/wordrecords.h"

namespace {
const QString FirstOption = QStringLiteral("first");

class DeleteCommand : public Command
{
public:
    const char *name() const override { return "delete"; }
    const char *summary() const override { return "Delete every record with WORD."; }
    const char *syntax() const override { return "delete WORD"; }
    QString description() const override
    {
        return QStringLiteral("Deletes every record with WORD, or with --first the first only, as the window's\n"
                              "Delete does; the later records move up. The file is rewritten all at once. Says\n"
                              "how many records it deleted; exit 1 when WORD is not stored.");
    }
    QList<QCommandLineOption> options() const override
    {
        return {{FirstOption, QStringLiteral("Delete only the first record with WORD, as the window does.")}};
    }
    QList<Argument> arguments() const override { return {{"WORD", "The stored word."}}; }

    int run(const Invocation &invocation) const override
    {
        const QStringList positional = invocation.positional();
        if (positional.isEmpty())
            throw Failure(QStringLiteral("delete: missing WORD"));
        if (positional.size() > 1)
            throw Failure(QStringLiteral("delete: one WORD only (quote a word that holds spaces)"));
        const std::optional<std::string> word = NewEntry::wordToFind(positional[0]);
        if (!word)
            throw Failure(QStringLiteral("delete: \"%1\" is not stored").arg(positional[0]), NothingFound);
        const bool firstOnly = invocation.isSet(FirstOption);

        Dictionary dictionary = invocation.dictionary(false);
        TellWaiting waiting(dictionary.path());
        dictionary.setWriterWait(&waiting);
        std::size_t deleted = 0;
        onDictionaryFile(dictionary.path(), [&] {
            return dictionary.rewrite([&](DictFile *current) {
                if (!current)
                    throw DictIoError(DictIoError::FileNotFound);
                DictRewrite content;
                const std::vector<std::int64_t> places = WordRecords::placesOf(*current, *word);
                if (firstOnly && !places.empty())
                    content.removed.push_back(places.front());
                else
                    content.removed = places;
                deleted = content.removed.size();
                return std::optional<DictRewrite>(std::move(content));
            });
        });
        const QString shown = ToolOutput::shownWord(*word);
        if (deleted == 0)
            throw Failure(QStringLiteral("delete: \"%1\" is not stored").arg(shown), NothingFound);
        ToolOutput::print(QStringLiteral("\"%1\": %2 deleted\n").arg(shown, WordRecords::records(deleted)));
        return Success;
    }
};
} // namespace

const Command &Commands::deleteRecords()
{
    static const DeleteCommand command;
    return command;
}
