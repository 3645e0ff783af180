// tarlodict: the front of the dictionary's command-line tool. It starts without Qt, runs the
// reading commands it knows in their common forms itself, and hands every other command line
// to tarlodict-full, which then prints, helps and fails as the tool always has.

#include "failure/failure.h"
#include "tool/frontinvocation.h"
#include "tool/fulltool.h"

#include <optional>

namespace {
// The exit code of a reading command the front ran itself, or nothing when the full tool is to
// run it.
std::optional<int> runItself(const ReadingRequest &request)
{
    switch (request.command) {
    case ReadingRequest::Command::Lookup:
    case ReadingRequest::Command::Search:
        // Both run in the full tool until their Qt-free core is here.
        return std::nullopt;
    }
    return std::nullopt;
}
} // namespace

int main(int argc, char *argv[])
{
    if (const std::optional<ReadingRequest> request = FrontInvocation::parse(argc, argv)) {
        if (const std::optional<int> code = runItself(*request))
            return *code;
    }
    try {
        FullTool::run(argv);
    } catch (const Failure &failure) {
        return failure.tell("tarlodict");
    }
}
