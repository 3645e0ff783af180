// A SIGBUS that no guard of the dictionary's mapping expects is not swallowed: a program that
// touches a page past the end of a shrunk file outside a guard ends with the signal, as it
// would without the mapping's handler, also after a guard has put the handler in place.
// A program of its own, without Qt Test, whose crash handler would take the signal first.

#include "dict/dictfile.h"
#include "dict/recordmapping.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {
int fail(const char *what)
{
    std::fprintf(stderr, "FAIL: %s\n", what);
    return 1;
}
} // namespace

int main()
{
    char folder[] = "/tmp/tst_mappingfault.XXXXXX";
    if (!::mkdtemp(folder))
        return fail("no scratch folder");
    const std::string path = std::string(folder) + "/Dic.dat";
    {
        DictFile file;
        file.createEmpty(path);
        DictEntry entry;
        entry.setWord("cat");
        for (int i = 0; i < 100; ++i)
            file.writeEntry(entry);
    }
    DictFile file;
    file.openExisting(path);
    const std::shared_ptr<const RecordMapping> mapping = RecordMapping::keptFor(file, 100);
    if (!mapping || !mapping->guarded([]() noexcept {}))
        return fail("no mapping");
    if (::truncate(path.c_str(), 0) != 0)
        return fail("no truncate");

    const pid_t child = ::fork();
    if (child < 0)
        return fail("no fork");
    if (child == 0) {
        const volatile unsigned char touched = *mapping->record(60);
        ::_exit(touched == 0 ? 0 : 3);
    }
    int status = 0;
    const bool waited = ::waitpid(child, &status, 0) == child;
    ::unlink(path.c_str());
    ::rmdir(folder);
    if (!waited)
        return fail("no child");
    // A sanitizer's handler, where one runs, reports the signal and exits with its own code.
    if (WIFEXITED(status) && (WEXITSTATUS(status) == 0 || WEXITSTATUS(status) == 3))
        return fail("the child went on after the touch");
    if (WIFSIGNALED(status) && WTERMSIG(status) != SIGBUS)
        return fail("the child ended with another signal");
    std::puts("PASS: the touch outside a guard ended the child");
    return 0;
}
