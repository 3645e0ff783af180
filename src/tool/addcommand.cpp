// add WORD TRANSLATION: one entry stored with the window's limits, after the last record in
// place, unless the word is stored already (--duplicates).

#include "dict/dictionary.h"
#include "exchange/importer.h"
#include "text/showntext.h"
#include "tool/commands.h"
#include "tool/filefailure.h"
#include "tool/invocation.h"
#include "tool/newentry.h"
#include "tool/tooloutput.h"
#include "tool/wordrecords.h"

namespace {
const QString DuplicatesOption = QStringLiteral("duplicates");

// Tries a plain append first and rewrites the file only when the policy is Replace and the word
// turns out to be stored. Failures leave as exceptions; each return is a success.
int run(const Invocation &invocation)
{
    const QStringList positional = invocation.positional();
    const QString policyName = invocation.value(DuplicatesOption);
    const std::optional<DuplicatePolicy> policy = duplicatePolicyNamed(policyName);
    // Keep is the import's, for merging two copies of a dictionary.
    if (!policy || *policy == DuplicatePolicy::Keep)
        throw Failure(QStringLiteral("add: unknown duplicates policy '%1' (skip, replace or add)").arg(policyName));
    DictEntry entry;
    // Both texts are made before the dictionary is opened, so a failure here, reading standard
    // input included, neither creates nor changes a file.
    entry.setWord(NewEntry::word(positional[0], "add"));
    entry.setTranslation(NewEntry::translation(NewEntry::translationArgument(positional[1], "add"), "add"));
    const QString shown = ShownText::word(entry.word());

    Dictionary dictionary = invocation.dictionary(true);
    // Asked before createIfMissing, after which the file exists either way and the created line
    // could no longer tell.
    const bool existed = ToolOutput::exists(dictionary.path());
    const bool added = onDictionaryFile(dictionary.path(), [&] {
        DictFile file = dictionary.createIfMissing();
        // Add appends without looking for the word; Skip and Replace append only when it is not
        // stored. False therefore means the word was found, and under Add that never happens.
        if (*policy == DuplicatePolicy::Add) {
            dictionary.append(file, entry);
            return true;
        }
        return dictionary.appendUnlessStored(file, entry);
    });
    const QString created = ToolOutput::createdLine(existed, dictionary.path());
    if (added) {
        ToolOutput::note(created + QStringLiteral("\"%1\" added\n").arg(shown));
        return Success;
    }
    // Only Replace goes on from here: Skip ends with the exit code for nothing done, and Add has
    // returned above.
    if (*policy == DuplicatePolicy::Skip)
        throw Failure(QStringLiteral("add: \"%1\" is stored already; nothing added").arg(shown), NothingFound);

    // Every record with the word gets the translation, all at once; should they all be
    // gone by now, the entry is stored after all.
    std::size_t replaced = 0;
    onDictionaryFile(dictionary.path(), [&] {
        return dictionary.rewrite([&](DictFile *current) {
            DictRewrite content;
            if (current) {
                // Places are looked up in the file as the rewrite hands it over, not carried over
                // from the attempt above, since records may have moved or gone between the two
                // steps.
                for (const std::int64_t place : WordRecords::placesOf(*current, entry.word()))
                    content.translations.emplace_back(place, std::string(entry.translation()));
            }
            replaced = content.translations.size();
            // With no file or no matching record the list is empty and the entry becomes the only
            // change; with three matching records, three translations are set and nothing is
            // appended.
            if (replaced == 0)
                content.appended.push_back(entry);
            return std::optional<DictRewrite>(std::move(content));
        });
    });
    // The count was set inside the callback, so it tells which of the two outcomes was written.
    if (replaced == 0)
        ToolOutput::note(ToolOutput::createdLine(existed, dictionary.path())
                         + QStringLiteral("\"%1\" added\n").arg(shown));
    else
        ToolOutput::note(
            QStringLiteral("\"%1\": translation replaced in %2\n").arg(shown, WordRecords::records(replaced)));
    return Success;
}
} // namespace

Command Commands::add()
{
    return {
        .name = "add",
        .summary = "Store WORD with TRANSLATION.",
        .syntax = "add WORD TRANSLATION",
        .description =
            QStringLiteral("Stores WORD with TRANSLATION after the last record, as the window's Add does, creating\n"
                           "Dic.dat when it is missing. TRANSLATION - reads it from standard input, with its line\n"
                           "breaks. The word may be 50 bytes in Windows-1251, the translation 250 (a line break\n"
                           "takes two); characters the code page lacks are folded as the import folds them. A word\n"
                           "already stored is left alone, with exit 1, unless --duplicates says otherwise."),
        .options = {{DuplicatesOption,
                     QStringLiteral("When WORD is stored already: skip (the default) leaves it alone, replace gives "
                                    "every record with it TRANSLATION, add stores another record."),
                     QStringLiteral("POLICY"), QStringLiteral("skip")}},
        .arguments = {{"WORD", "The English word."}, {"TRANSLATION", "Its translation, or - for standard input."}},
        .run = run,
    };
}
