// delete WORD: every record with the word, or with --first the first only, as the window
// deletes; the file rewritten all at once.

#include "dict/dictionary.h"
#include "text/showntext.h"
#include "tool/commands.h"
#include "tool/filefailure.h"
#include "tool/invocation.h"
#include "tool/newentry.h"
#include "tool/tooloutput.h"
#include "tool/wordrecords.h"

namespace {
const QString FirstOption = QStringLiteral("first");

// Finds the word's places inside the rewrite and reports from the count that the callback leaves
// in `deleted`.
int run(const Invocation &invocation)
{
    // WORD has the default count of one and the arguments are counted before this runs, so
    // positional[0] exists.
    const QStringList positional = invocation.positional();
    const std::optional<std::string> word = NewEntry::wordToFind(positional[0]);
    // A word with no stored form cannot be in the file, so this ends like a search without a
    // match, showing the argument as typed.
    if (!word)
        throw Failure(QStringLiteral("delete: \"%1\" is not stored").arg(positional[0]), NothingFound);
    const bool firstOnly = invocation.isSet(FirstOption);

    Dictionary dictionary = invocation.dictionary(false);
    std::size_t deleted = 0;
    onDictionaryFile(dictionary.path(), [&] {
        // The places are looked up in the very file the rewrite hands over, so they fit the
        // content they are removed from.
        return dictionary.rewrite([&](DictFile *current) {
            // With no file there is nothing to delete from; raising here keeps the rewrite from
            // being given content for one.
            if (!current)
                throw DictIoError(DictIoError::FileNotFound);
            DictRewrite content;
            const std::vector<std::int64_t> places = WordRecords::placesOf(*current, *word);
            // The test for empty guards front(); without a match the other branch leaves `removed`
            // empty.
            if (firstOnly && !places.empty())
                content.removed.push_back(places.front());
            else
                content.removed = places;
            // Counted before `content` is moved away, and assigned rather than added.
            deleted = content.removed.size();
            return std::optional<DictRewrite>(std::move(content));
        });
    });
    const QString shown = ShownText::word(*word);
    if (deleted == 0)
        throw Failure(QStringLiteral("delete: \"%1\" is not stored").arg(shown), NothingFound);
    ToolOutput::note(QStringLiteral("\"%1\": %2 deleted\n").arg(shown, WordRecords::records(deleted)));
    return Success;
}
} // namespace

Command Commands::deleteRecords()
{
    // Designated initialisers must keep the order in which Command declares its fields.
    return {
        .name = "delete",
        .summary = "Delete every record with WORD.",
        .syntax = "delete WORD",
        .description =
            QStringLiteral("Deletes every record with WORD, or with --first the first only, as the window's\n"
                           "Delete does; the later records move up. The file is rewritten all at once. Says\n"
                           "how many records it deleted; exit 1 when WORD is not stored."),
        .options = {{FirstOption, QStringLiteral("Delete only the first record with WORD, as the window does.")}},
        .arguments = {{"WORD", "The stored word."}},
        .run = run,
    };
}
