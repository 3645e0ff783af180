// lookup PREFIX...: the words that begin with each PREFIX in the word list's order, and the
// translation of the word that equals it, as the window shows them (ReadingCommands); with -i,
// case aside.

#include "failure/failure.h"
#include "text/cp1251text.h"
#include "text/storabletext.h"
#include "text/utf8input.h"
#include "tool/commands.h"
#include "tool/invocation.h"
#include "tool/tooloutput.h"
#include "toolcore/optiontable.h"
#include "toolcore/readingcommands.h"

#include <utility>

namespace {
const QString TranslationOption = Invocation::textOf(OptionTable::Translation);
const QString IgnoreCaseOption = Invocation::textOf(OptionTable::IgnoreCase);
const QString NoSuggestionsOption = Invocation::textOf(OptionTable::NoSuggestions);
const QString JsonOption = Invocation::textOf(OptionTable::Json);

// A word as the look-up takes it: folded as add folds a word, and its stored bytes.
ReadingCommands::Query queryOf(const QString &word)
{
    return {word.toStdString(), Cp1251Text::encode(StorableText::fold(word))};
}

ExitCode run(const Invocation &invocation)
{
    const QStringList positional = invocation.positional();
    const bool onlyTranslation = invocation.isSet(TranslationOption);
    if (onlyTranslation && !positional.isEmpty())
        throw Failure(QStringLiteral("lookup: give either PREFIX or --translation WORD"));
    if (!onlyTranslation && positional.isEmpty())
        throw Failure(QStringLiteral("lookup: missing PREFIX"));
    if (onlyTranslation && invocation.value(TranslationOption).isEmpty())
        throw Failure(QStringLiteral("lookup: the word is empty"));
    for (const QString &argument : positional) {
        if (argument.isEmpty())
            throw Failure(QStringLiteral("lookup: the prefix is empty"));
    }
    const Dictionary dictionary = invocation.dictionary(false);

    ReadingCommands::LookupRequest request;
    // The word of --translation is a word, "-" too.
    if (onlyTranslation)
        request.queries.push_back(queryOf(invocation.value(TranslationOption)));
    request.ignoreCase = invocation.isSet(IgnoreCaseOption);
    request.translationOnly = onlyTranslation;
    request.json = invocation.isSet(JsonOption);
    request.suggest = !invocation.isSet(NoSuggestionsOption);
    // Words from standard input come in batches, each answered under its header.
    request.several = positional.size() > 1 || positional.contains(QStringLiteral("-"));
    const ReadingCommands::Output output = ToolOutput::reading();
    bool anyFound = false;
    bool badLine = false;
    // The words at hand, answered in one scan.
    const auto answer = [&] {
        if (request.queries.empty())
            return;
        const ExitCode code = ReadingCommands::lookup(dictionary, request, output);
        anyFound = anyFound || code == ExitCode::Success;
        // Before the next line is waited for: a program that asked for the words has them.
        ToolOutput::flush();
        request.after = true;
        request.queries.clear();
    };
    bool inputRead = false;
    for (const QString &word : positional) {
        if (word != u'-') {
            request.queries.push_back(queryOf(word));
            continue;
        }
        // Standard input a second time gives no more words.
        if (std::exchange(inputRead, true))
            continue;
        answer();
        ReadingCommands::InputLines input;
        for (;;) {
            std::optional<std::vector<ReadingCommands::InputLines::Line>> lines;
            try {
                lines = input.next();
            } catch (const DictIoError &failure) {
                throw Failure(
                    QStringLiteral("lookup: standard input: %1").arg(QString::fromStdString(failure.message())));
            }
            if (!lines)
                break;
            for (const ReadingCommands::InputLines::Line &line : *lines) {
                const std::optional<QString> text =
                    Utf8Input::decode(QByteArrayView(line.text.data(), static_cast<qsizetype>(line.text.size())));
                if (!text) {
                    // Told where it stands; the other lines are answered, and the exit code
                    // tells at the end that one was not.
                    ToolOutput::tell(
                        QStringLiteral("lookup: standard input: line %1: not valid UTF-8").arg(line.number));
                    badLine = true;
                } else if (!text->isEmpty()) {
                    request.queries.push_back(queryOf(*text));
                }
            }
            answer();
        }
    }
    answer();
    if (badLine)
        return ExitCode::Failed;
    // Several words from a file or a pipe that held none are nothing found.
    return anyFound ? ExitCode::Success : ExitCode::NotDone;
}
} // namespace

Command Commands::lookup()
{
    return {
        .name = "lookup",
        .summary = "List the words that begin with PREFIX, and the translation of PREFIX.",
        .syntax = "lookup PREFIX...",
        .description = QStringLiteral(
            "Lists the words of the dictionary that begin with PREFIX, one a line, in the window's order,\n"
            "and when a word equals PREFIX, a blank line and its translation after them (that of the\n"
            "last such record, as the window shows). Exit 1 when no word begins with PREFIX; up to 5\n"
            "stored words at most two edits from PREFIX are then suggested on standard error. Several\n"
            "prefixes are answered in one reading of the file, each under a line ==> PREFIX <==; exit 1\n"
            "when none is found. - reads prefixes from standard input, one a line, and answers the\n"
            "lines as they come. When no word equals PREFIX, the word it reaches is looked up instead:\n"
            "the same word case aside, without a possessive or contracted ending, or a base form\n"
            "(looked: look), which standard error names."),
        // The options and arguments both programs read, from their one table.
        .options = Invocation::optionsOf(OptionTable::command("lookup")->options),
        .arguments = Invocation::argumentsOf(OptionTable::command("lookup")->arguments),
        .run = run,
    };
}
