// tarlodict: the front of the dictionary's command-line tool. It starts without Qt, runs the
// reading commands it knows in their common forms itself, and hands every other command line
// to tarlodict-full, which then prints, helps and fails as the tool always has.

#include "dict/dictioerror.h"
#include "failure/failure.h"
#include "front/frontinvocation.h"
#include "front/fulltool.h"
#include "toolcore/filefailure.h"
#include "toolcore/onecommand.h"
#include "toolcore/optiontable.h"
#include "toolcore/readingcommands.h"
#include "toolcore/standardstreams.h"

#include <cerrno>
#include <clocale>
#include <cstdio>
#include <optional>
#include <string>

namespace {
// The cause of the first write to standard output that failed, or 0.
int outputFailure = 0;

const ReadingCommands::Output Streams = {
    [](std::string_view utf8) {
        if (std::fwrite(utf8.data(), 1, utf8.size(), stdout) != utf8.size() && outputFailure == 0)
            outputFailure = errno;
    },
    [](std::string_view line) { std::fwrite(line.data(), 1, line.size(), stderr); }};

struct FrontLookup
{
    ReadingCommands::LookupRequest request;
    bool runsHere = true;
};

// The words of a lookup, as the full tool takes them; runsHere is false where the front
// leaves the command to it: words from standard input, which the full tool answers as they
// come, folding what the front cannot.
FrontLookup lookupOf(const ReadingRequest &reading)
{
    FrontLookup lookup;
    ReadingCommands::LookupRequest &request = lookup.request;
    request.translationOnly = reading.isSet(OptionTable::Translation);
    request.ignoreCase = reading.isSet(OptionTable::IgnoreCase);
    request.json = reading.isSet(OptionTable::Json);
    request.suggest = !reading.isSet(OptionTable::NoSuggestions);
    const auto add = [&](const std::string &word) {
        std::optional<std::string> stored = FrontInvocation::plainStored(word);
        if (word.empty() || !stored)
            lookup.runsHere = false;
        request.queries.push_back({word, std::move(stored)});
    };
    if (request.translationOnly) {
        if (!reading.arguments.empty())
            lookup.runsHere = false;
        add(*reading.value(OptionTable::Translation));
    }
    if (!request.translationOnly && reading.arguments.empty())
        lookup.runsHere = false;
    for (const std::string &argument : reading.arguments) {
        if (argument == "-")
            lookup.runsHere = false;
        add(argument);
    }
    return lookup;
}

// The exit code of a reading command the front ran itself, or nothing when the full tool is to
// run it.
std::optional<ExitCode> runItself(const ReadingRequest &reading)
{
    Dictionary dictionary(reading.dictionaryPath);
    dictionary.setPoolFrom(OneCommand::PoolFrom);
    try {
        if (reading.command == ReadingRequest::Command::Lookup) {
            const FrontLookup lookup = lookupOf(reading);
            if (!lookup.runsHere || lookup.request.queries.empty())
                return std::nullopt;
            return ReadingCommands::lookup(dictionary, lookup.request, Streams);
        }
        // One TEXT, as the table counts it.
        if (reading.arguments.front().empty())
            return std::nullopt;
        ReadingCommands::SearchRequest request;
        request.text = {reading.arguments.front(), FrontInvocation::plainStored(reading.arguments.front())};
        request.inWords = reading.isSet(OptionTable::Words);
        request.json = reading.isSet(OptionTable::Json);
        if (const std::optional<std::string> limit = reading.value(OptionTable::Limit)) {
            // Digits alone, as the full tool takes them, without a leading zero or a sign.
            if (limit->empty() || limit->size() > 18 || limit->front() == '0'
                || limit->find_first_not_of("0123456789") != std::string::npos)
                return std::nullopt;
            request.limit = std::stoll(*limit);
        }
        if (!request.text.stored)
            return std::nullopt;
        return ReadingCommands::search(dictionary, request, Streams);
    } catch (const DictIoError &) {
        // The full tool tells the failure in its own words. The commands print only once they
        // have read the file, so nothing is printed twice.
        return std::nullopt;
    }
}
} // namespace

int main(int argc, char *argv[])
{
    StandardStreams::holdClosed();
    std::setlocale(LC_ALL, "");
    if (const std::optional<ReadingRequest> reading = FrontInvocation::parse(argc, argv)) {
        if (const std::optional<ExitCode> code = runItself(*reading)) {
            // A listing cut short (standard output on a full disk) is a failure, whatever the
            // command found.
            errno = 0;
            if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
                const int err = outputFailure != 0 ? outputFailure : (errno != 0 ? errno : EIO);
                return FileFailure::ofStandardOutput(err).tell("tarlodict");
            }
            return exitStatus(*code);
        }
    }
    try {
        FullTool::run(argv);
    } catch (const Failure &failure) {
        return failure.tell("tarlodict");
    }
}
