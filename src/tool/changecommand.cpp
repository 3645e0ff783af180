// change WORD TRANSLATION: every record with the word gets the translation, the file
// rewritten all at once.

#include "dict/dictionary.h"
#include "text/showntext.h"
#include "tool/commands.h"
#include "tool/filefailure.h"
#include "tool/invocation.h"
#include "tool/newentry.h"
#include "tool/tooloutput.h"
#include "tool/wordrecords.h"

namespace {
// The count set inside the rewrite decides the outcome: zero ends as a failure with exit 1,
// anything else is reported and succeeds.
int run(const Invocation &invocation)
{
    // Made before the word is looked at, so a translation refused here fails first even when the
    // word is not stored.
    const QStringList positional = invocation.positional();
    const std::string translation =
        NewEntry::translation(NewEntry::translationArgument(positional[1], "change"), "change");
    // No value means the argument cannot match a stored word, so the command ends without opening
    // the dictionary; the message shows the argument as typed.
    const std::optional<std::string> word = NewEntry::wordToFind(positional[0]);
    if (!word)
        throw Failure(QStringLiteral("change: \"%1\" is not stored").arg(positional[0]), NothingFound);

    Dictionary dictionary = invocation.dictionary(false);
    std::size_t changed = 0;
    onDictionaryFile(dictionary.path(), [&] {
        return dictionary.rewrite([&](DictFile *current) {
            // There is nothing to change without a file, so its absence is raised as an error
            // rather than counted as zero records.
            if (!current)
                throw DictIoError(DictIoError::FileNotFound);
            DictRewrite content;
            // Each matching record gets the same translation, paired with its place; five homonyms
            // give five pairs and a count of five.
            for (const std::int64_t place : WordRecords::placesOf(*current, *word))
                content.translations.emplace_back(place, translation);
            changed = content.translations.size();
            return std::optional<DictRewrite>(std::move(content));
        });
    });
    const QString shown = ShownText::word(*word);
    if (changed == 0)
        throw Failure(QStringLiteral("change: \"%1\" is not stored").arg(shown), NothingFound);
    ToolOutput::note(QStringLiteral("\"%1\": translation changed in %2\n").arg(shown, WordRecords::records(changed)));
    return Success;
}
} // namespace

Command Commands::change()
{
    return {
        .name = "change",
        .summary = "Give every record with WORD the translation TRANSLATION.",
        .syntax = "change WORD TRANSLATION",
        .description =
            QStringLiteral("Gives every record with WORD the translation TRANSLATION (- reads it from standard\n"
                           "input), so that the window's list and its look-up both show it; every other byte of the\n"
                           "records stays. The file is rewritten all at once. Exit 1 when WORD is not stored."),
        .arguments = {{"WORD", "The stored word."}, {"TRANSLATION", "Its new translation, or - for standard input."}},
        .run = run,
    };
}
