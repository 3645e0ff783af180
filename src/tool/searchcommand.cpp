// search TEXT: the entries whose translation (or word) holds TEXT, case aside, in the word
// list's order, each as its word, a tab and the line of its translation that holds TEXT
// (ReadingCommands).

#include "failure/failure.h"
#include "text/cp1251text.h"
#include "text/storabletext.h"
#include "tool/commands.h"
#include "tool/invocation.h"
#include "tool/tooloutput.h"
#include "toolcore/optiontable.h"
#include "toolcore/readingcommands.h"

namespace {
const QString WordsOption = Invocation::textOf(OptionTable::Words);
const QString LimitOption = Invocation::textOf(OptionTable::Limit);
const QString JsonOption = Invocation::textOf(OptionTable::Json);

ExitCode run(const Invocation &invocation)
{
    const QString text = invocation.positional().front();
    if (text.isEmpty())
        throw Failure(QStringLiteral("search: the text is empty"));
    if (text.contains(u'\n') || text.contains(u'\r'))
        throw Failure(QStringLiteral("search: the text holds a line break"));
    ReadingCommands::SearchRequest request;
    if (invocation.isSet(LimitOption)) {
        bool ok = false;
        request.limit = invocation.value(LimitOption).toLongLong(&ok);
        if (!ok || request.limit < 1)
            throw Failure(QStringLiteral("search: --limit takes a whole number above 0, not '%1'")
                              .arg(invocation.value(LimitOption)));
    }
    request.inWords = invocation.isSet(WordsOption);
    request.json = invocation.isSet(JsonOption);
    // Folded as add folds a word, so that what can be stored can be found.
    request.text = {text.toStdString(), Cp1251Text::encode(StorableText::fold(text))};
    const Dictionary dictionary = invocation.dictionary(false);
    return ReadingCommands::search(dictionary, request, ToolOutput::reading());
}
} // namespace

Command Commands::search()
{
    return {
        .name = "search",
        .summary = "List the entries whose translation holds TEXT.",
        .syntax = "search TEXT",
        .description = QStringLiteral(
            "Lists the entries whose translation holds TEXT, or with --words whose word does, one a\n"
            "line in the window's order: the word, a tab, and the first line of the translation that\n"
            "holds TEXT (with --words, the first line). Case is ignored for Latin and Cyrillic letters,\n"
            "and Ё and ё are read as Е and е. Exit 1 when no entry holds TEXT."),
        // The options and arguments both programs read, from their one table.
        .options = Invocation::optionsOf(OptionTable::command("search")->options),
        .arguments = Invocation::argumentsOf(OptionTable::command("search")->arguments),
        .run = run,
    };
}
