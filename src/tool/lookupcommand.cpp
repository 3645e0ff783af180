// lookup PREFIX...: the words that begin with each PREFIX in the word list's order, and the
// translation of the word that equals it, as the window shows them (ReadingCommands); with -i,
// case aside.

#include "text/charfolding.h"
#include "text/cp1251.h"
#include "text/utf8input.h"
#include "tool/commands.h"
#include "tool/filefailure.h"
#include "tool/invocation.h"
#include "tool/readingcommands.h"
#include "tool/tooloutput.h"

namespace {
const QString TranslationOption = QStringLiteral("translation");
const QString IgnoreCaseOption = QStringLiteral("ignore-case");
const QString NoSuggestionsOption = QStringLiteral("no-suggestions");
const QString JsonOption = QStringLiteral("json");

// The words of standard input, one a line; empty lines are no words.
QStringList wordsOfStandardInput()
{
    const std::optional<std::string> input = ReadingCommands::readStandardInput();
    if (!input)
        throw Failure(QStringLiteral("lookup: cannot read standard input"));
    QStringList words;
    const std::vector<std::string_view> lines = ReadingCommands::linesOf(*input);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::optional<QString> word =
            Utf8Input::decode(QByteArrayView(lines[i].data(), static_cast<qsizetype>(lines[i].size())));
        if (!word)
            throw Failure(QStringLiteral("lookup: standard input: line %1: not valid UTF-8").arg(i + 1));
        if (!word->isEmpty())
            words.append(*word);
    }
    return words;
}

int run(const Invocation &invocation)
{
    const QStringList positional = invocation.positional();
    const bool onlyTranslation = invocation.isSet(TranslationOption);
    if (onlyTranslation && !positional.isEmpty())
        throw Failure(QStringLiteral("lookup: give either PREFIX or --translation WORD"));
    if (!onlyTranslation && positional.isEmpty())
        throw Failure(QStringLiteral("lookup: missing PREFIX"));
    QStringList given;
    if (onlyTranslation) {
        given.append(invocation.value(TranslationOption));
        if (given.front().isEmpty())
            throw Failure(QStringLiteral("lookup: the word is empty"));
    }
    for (const QString &argument : positional) {
        if (argument == u'-')
            given += wordsOfStandardInput();
        else if (argument.isEmpty())
            throw Failure(QStringLiteral("lookup: the prefix is empty"));
        else
            given.append(argument);
    }
    const Dictionary dictionary = invocation.dictionary(false);

    ReadingCommands::LookupRequest request;
    for (const QString &word : given)
        request.queries.push_back({word.toStdString(), Cp1251::encode(CharFolding::fold(word))});
    request.ignoreCase = invocation.isSet(IgnoreCaseOption);
    request.translationOnly = onlyTranslation;
    request.json = invocation.isSet(JsonOption);
    request.suggest = !invocation.isSet(NoSuggestionsOption);
    // Several words from a file or a pipe that held none are nothing found.
    if (request.queries.empty())
        return NothingFound;
    return onDictionaryFile(dictionary.path(),
                            [&] { return ReadingCommands::lookup(dictionary, request, ToolOutput::reading()); });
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
            "when none is found. - reads prefixes from standard input, one a line.\n"
            "When no word equals PREFIX, the word it reaches is looked up instead: the same word case\n"
            "aside, without a possessive or contracted ending, or a base form (looked: look), which\n"
            "standard error names."),
        .options = {{TranslationOption,
                     QStringLiteral("Print only the translation of <WORD>; exit 1 when it has none."),
                     QStringLiteral("WORD")},
                    {{QStringLiteral("i"), IgnoreCaseOption},
                     QStringLiteral("Ignore case as search does; the translation is that of the word as given if it is "
                                    "stored, else that of the last word equal to it but for case.")},
                    {NoSuggestionsOption, QStringLiteral("Suggest no words when nothing is found.")},
                    {JsonOption,
                     QStringLiteral("Print one JSON object a prefix, a line each: {\"query\": ..., \"words\": "
                                    "[...], \"translation\": ... or null, \"found\": the word reached or null, \"by\": "
                                    "\"word\", \"case\", \"form\" or null}.")}},
        // None with --translation WORD, one or more without: run tells which is missing.
        .arguments = {{"PREFIX", "The beginning of the words to list; - reads them from standard input.",
                       Command::Argument::Count::Any}},
        .run = run,
    };
}
