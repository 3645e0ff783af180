// What a crash in the middle of a command leaves of Dic.dat. For a dictionary of 100,000
// records (and 100 stray bytes after the last), each of Add, Change and Delete runs in a child
// process, as the window runs it, and the child is killed with SIGKILL at moments spread evenly
// over the command's duration, measured in the child beforehand; Add and Change also with
// SIGTERM, as a logout stops the window. After each kill the file is compared with
// the file before and after the command and sorted into what it holds: unchanged, done, or
// which part of the command was done. Every outcome is also checked for a record the user did
// not delete that is no longer in the file whole, and for a new file the command left beside
// it (a Delete writes one and renames it over Dic.dat), which the next command removes. Run as
// root, two more rows delete in place, as a member of the file's group who does not own it:
// the window's Delete and the tool's, and the tool's import of 20,000 entries in place, each
// killed with SIGKILL and, as a logout does, with SIGTERM (the window's with a second thread
// idle, as the window's threads are, which the signal may reach first). After every kill the
// next writer takes its turn and writes nothing, and the file is sorted again: a write in place
// that the kill cut short it rolls back from its journal.
//
// Not run by the tests: the kills take a minute or so. Usage: see --help.

#include "dict/dictionary.h"
#include "dict/filereplacement.h"
#include "dict/removalonsignal.h"
#include "dictionarymaker.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <map>
#include <new>
#include <optional>
#include <sched.h>
#include <stdexcept>
#include <string>
#include <string_view>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <unordered_map>
#include <vector>

namespace {
using Clock = std::chrono::steady_clock;
constexpr std::size_t Rec = DictEntry::RecordSize;
constexpr std::size_t Stray = 100;

const char *const Usage = "usage: crashtable [--records N] [--kills N] [--seed N] [--only NAME]... [--on-time US]\n"
                          "\n"
                          "Kills Add and Change (with SIGKILL and SIGTERM) and Delete (as root, also Deletes and\n"
                          "an import in place, with SIGKILL and with SIGTERM) at moments spread over their\n"
                          "duration, on a Dic.dat of N records (100000) made in a temporary folder, at least\n"
                          "--kills times each (200), and prints what the file holds afterwards, and after the\n"
                          "next writer's turn, as Markdown tables. --only runs the commands whose names begin\n"
                          "with NAME (\"Add\", \"Change\", \"Delete in place\"...), each NAME given. A kill\n"
                          "whose child began its command more than --on-time microseconds (50) late is done\n"
                          "again; a machine busy with other work needs more.\n";

[[noreturn]] void fail(const std::string &what)
{
    std::fprintf(stderr, "crashtable: %s\n", what.c_str());
    std::exit(1);
}

std::string readAll(const char *name)
{
    const int fd = ::open(name, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        fail(std::string("cannot read ") + name);
    std::string bytes;
    char buffer[1 << 16];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            fail("read failed");
        if (n == 0)
            break;
        bytes.append(buffer, std::size_t(n));
    }
    ::close(fd);
    return bytes;
}

// Puts `bytes` back as the whole content of the existing file, keeping the file itself.
void restore(const char *name, const std::string &bytes)
{
    const int fd = ::open(name, O_WRONLY | O_CLOEXEC);
    if (fd < 0 || ::pwrite(fd, bytes.data(), bytes.size(), 0) != ssize_t(bytes.size())
        || ::ftruncate(fd, off_t(bytes.size())) != 0)
        fail("cannot restore the dictionary");
    ::close(fd);
}

std::string_view recordAt(const std::string &file, std::size_t place)
{
    return std::string_view(file).substr(place * Rec, Rec);
}

std::size_t wholeRecords(const std::string &file)
{
    return file.size() / Rec;
}

// A command as the window runs it, on a fresh handle.
struct Command
{
    const char *name;
    std::function<void(const Dictionary &)> run;
    // Run as "nobody" in root's group, on root's file: the new file could not have the old
    // one's owner, so the command writes in place.
    bool asMember = false;
    // What stops it: SIGKILL, or a signal the program handles (RemovalOnSignal), as a logout's
    // SIGTERM.
    int signal = SIGKILL;
    // A second thread, idle, as the window has: a signal sent to the process may reach it.
    bool otherThread = false;
};

class NoSink : public LookupSink
{
public:
    void found(const Find &) override {}
};

// The processors the parent and the children run on.
int ParentCpu = -1;
int ChildCpu = -1;

void pinTo(int cpu)
{
    cpu_set_t set;
    CPU_ZERO(&set);
    CPU_SET(cpu, &set);
    if (::sched_setaffinity(0, sizeof set, &set) != 0)
        fail("cannot choose a processor");
}

void chooseProcessors()
{
    cpu_set_t allowed;
    if (::sched_getaffinity(0, sizeof allowed, &allowed) != 0)
        fail("cannot read the processors");
    for (int cpu = 0; cpu < CPU_SETSIZE && ChildCpu < 0; ++cpu) {
        if (!CPU_ISSET(cpu, &allowed))
            continue;
        (ParentCpu < 0 ? ParentCpu : ChildCpu) = cpu;
    }
    if (ChildCpu < 0)
        fail("the kills need two processors");
    pinTo(ParentCpu);
}

// Where a child notes how late after the agreed moment it began its command, in nanoseconds;
// shared with the parent, so that it is there when the child has been killed.
std::atomic<long long> *const Late = [] {
    void *page =
        ::mmap(nullptr, sizeof(std::atomic<long long>), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (page == MAP_FAILED)
        fail("cannot share a page with the children");
    return new (page) std::atomic<long long>(0);
}();
// A child that began its command later than this after the agreed moment was not killed at the
// moment meant, and the kill is done again (--on-time, in microseconds, for a busy machine).
long long OnTimeNs = 50000;

// Runs the command in a child, which starts it at an agreed moment a little ahead, so that
// the parent, spinning on the same clock on another processor, can kill it `killAfterMs` into
// the command; a negative one lets it end. Returns how long the command took in the child, or
// -1 when it was killed first; `onTime` tells whether the child began at the agreed moment.
double runChild(const Command &command, const Dictionary &dictionary, double killAfterMs, bool &onTime)
{
    int report[2];
    if (::pipe(report) != 0)
        fail("pipe failed");
    // fork copies the parent's page tables, which takes a few milliseconds with the files it holds.
    const Clock::time_point start = Clock::now() + std::chrono::milliseconds(20);
    Late->store(-1);
    std::fflush(stdout);
    const pid_t child = ::fork();
    if (child < 0)
        fail("fork failed");
    if (child == 0) {
        // The child ends with _exit only: it must not flush the parent's output a second time.
        // It runs on a processor of its own: left on the parent's, it would wait for the
        // parent's spinning to end, and every kill would come before the command.
        pinTo(ChildCpu);
        if (command.asMember && ::setuid(65534) != 0)
            ::_exit(5);
        if (command.signal != SIGKILL)
            RemovalOnSignal::install();
        if (command.otherThread)
            std::thread([] {
                for (;;)
                    ::pause();
            }).detach();
        ::close(report[0]);
        while (Clock::now() < start) {
        }
        const Clock::time_point began = Clock::now();
        Late->store(std::chrono::duration_cast<std::chrono::nanoseconds>(began - start).count());
        try {
            command.run(dictionary);
        } catch (...) {
            ::_exit(4);
        }
        const double took = std::chrono::duration<double, std::milli>(Clock::now() - began).count();
        if (::write(report[1], &took, sizeof took) != sizeof took)
            ::_exit(3);
        ::_exit(0);
    }
    ::close(report[1]);
    if (killAfterMs >= 0) {
        const auto at =
            start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double, std::milli>(killAfterMs));
        while (Clock::now() < at) {
        }
        ::kill(child, command.signal);
    }
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    const long long late = Late->load();
    // A child killed before it noted its start was on time if the kill came within the margin.
    onTime = late >= 0 ? late <= OnTimeNs : killAfterMs >= 0 && killAfterMs * 1e6 <= double(OnTimeNs);
    double took = -1;
    if (::read(report[0], &took, sizeof took) != sizeof took)
        took = -1;
    ::close(report[0]);
    if (WIFEXITED(status) && WEXITSTATUS(status) != 0)
        fail(std::string(command.name) + " failed in the child");
    return took;
}

// The records of `before`, but `skip`, that `after` no longer holds whole anywhere.
std::size_t lostRecords(const std::string &before, const std::string &after, std::size_t skip)
{
    std::unordered_map<std::string_view, int> held;
    for (std::size_t place = 0; place < wholeRecords(after); ++place)
        ++held[recordAt(after, place)];
    std::size_t lost = 0;
    for (std::size_t place = 0; place < wholeRecords(before); ++place) {
        if (place != skip && held[recordAt(before, place)]-- <= 0)
            ++lost;
    }
    return lost;
}

std::string format(const char *pattern, std::size_t value)
{
    char text[200];
    std::snprintf(text, sizeof text, pattern, value);
    return text;
}

// How many bytes at the start of `a` and `b` agree.
std::size_t sameStart(std::string_view a, std::string_view b)
{
    const auto [ia, ib] = std::mismatch(a.begin(), a.end(), b.begin(), b.end());
    return std::size_t(ia - a.begin());
}

struct Outcome
{
    int kills = 0;
    double firstMoment = 2; // share of the command's duration
    double lastMoment = -1;
    std::size_t lost = 0; // records lost in the worst kill
};
} // namespace

int main(int argc, char **argv)
{
    std::size_t records = 100000;
    int kills = 200;
    std::uint64_t seed = 46000;
    std::vector<std::string> only;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--help") {
            std::fputs(Usage, stdout);
            return 0;
        } else if (arg == "--records" && hasValue) {
            records = std::max<std::size_t>(3, std::strtoull(argv[++i], nullptr, 10));
        } else if (arg == "--kills" && hasValue) {
            kills = std::max(2, std::atoi(argv[++i]));
        } else if (arg == "--seed" && hasValue) {
            seed = std::strtoull(argv[++i], nullptr, 10);
        } else if (arg == "--on-time" && hasValue) {
            OnTimeNs = std::max(1LL, std::atoll(argv[++i])) * 1000;
        } else if (arg == "--only" && hasValue) {
            only.emplace_back(argv[++i]);
        } else {
            std::fprintf(stderr, "crashtable: unknown option %s (see --help)\n", argv[i]);
            return 2;
        }
    }

    chooseProcessors();
    char folder[] = "/tmp/crashtable-XXXXXX";
    if (!::mkdtemp(folder) || ::chdir(folder) != 0)
        fail("cannot make a temporary folder");
    // The commands run in place by "nobody" enter the folder and write root's file through its
    // group.
    const bool root = ::geteuid() == 0;
    if (root && ::chmod(folder, 0755) != 0)
        fail("cannot open the folder to nobody");
    // "nobody" may not write the folder: the journal of its writes in place lies in its own
    // state folder, which the next writer (root here) is given too.
    const std::string state = std::string(folder) + "/state";
    if (root && (::mkdir(state.c_str(), 0700) != 0 || ::chown(state.c_str(), 65534, 65534) != 0))
        fail("cannot make nobody's state folder");
    ::setenv("XDG_STATE_HOME", state.c_str(), 1);
    const DictionaryMaker::Made made = DictionaryMaker(seed).write(Dictionary::FileName, records);
    {
        const int fd = ::open(Dictionary::FileName, O_WRONLY | O_APPEND | O_CLOEXEC);
        const std::string stray(Stray, '\x7f');
        if (fd < 0 || ::write(fd, stray.data(), stray.size()) != ssize_t(stray.size()))
            fail("cannot write the stray bytes");
        ::close(fd);
    }
    if (root && ::chmod(Dictionary::FileName, 0664) != 0)
        fail("cannot let the group write the dictionary");
    const std::string before = readAll(Dictionary::FileName);
    const std::size_t count = wholeRecords(before);

    DictEntry added;
    added.setWord("zymurgy");
    added.setTranslation("\xe7\xe8\xec\xee\xeb\xee\xe3\xe8\xff");                               // зимология
    const std::string changedTranslation = "\xed\xee\xe2\xfb\xe9 \xef\xe5\xf0\xe5\xe2\xee\xe4"; // новый перевод
    // The change's word is the last record's, so its search reads the whole file; the delete's
    // is the first record's, so every other record moves.
    const std::size_t changedPlace = count - 1;
    const std::size_t deletedPlace = 0;

    const auto add = [&](const Dictionary &dictionary) {
        DictFile file = dictionary.openExisting();
        dictionary.append(file, added);
        file.count(); // the title
        file.close();
    };
    const auto change = [&](const Dictionary &dictionary) {
        DictFile file = dictionary.openExisting();
        std::optional<Dictionary::FoundRecord> found = dictionary.findForChange(file, made.lastWord);
        if (!found)
            throw std::runtime_error("the last word was not found");
        // The search box shows the record's number, which looks it up.
        DictFile nested = dictionary.openExisting();
        NoSink sink;
        dictionary.lookUp(nested, std::to_string(found->number()), sink);
        nested.close();
        found->rewriteTranslation(changedTranslation);
        file.close();
    };
    std::vector<Command> commands;
    commands.push_back({"Add", add});
    commands.push_back({"Change", change});
    // As a logout stops the window: with a second thread idle.
    commands.push_back({"Add, SIGTERM", add, false, SIGTERM, true});
    commands.push_back({"Change, SIGTERM", change, false, SIGTERM, true});
    commands.push_back({"Delete", [&](const Dictionary &dictionary) {
                            DictFile file = dictionary.openExisting();
                            if (!dictionary.deleteFirst(file, made.firstWord))
                                throw std::runtime_error("the first word was not deleted");
                            file.count(); // the title
                            file.close();
                        }});

    const auto deleteInPlace = [&](const Dictionary &dictionary) {
        DictFile file = dictionary.openExisting();
        if (!dictionary.deleteFirst(file, made.firstWord))
            throw std::runtime_error("the first word was not deleted");
        file.count(); // the title
        file.close();
    };
    // The tool's delete: the records after the first, written in place by a rewrite.
    const auto toolDelete = [&](const Dictionary &dictionary) {
        dictionary.rewrite([&](DictFile *) -> std::optional<DictRewrite> {
            DictRewrite content;
            content.removed.push_back(std::int64_t(deletedPlace));
            return content;
        });
    };
    // The tool's import: 20,000 new records after the last, handed over in runs as an import's.
    static constexpr std::int64_t Imported = 20000;
    const auto toolImport = [&](const Dictionary &dictionary) {
        dictionary.rewrite([&](DictFile *) -> std::optional<DictRewrite> {
            DictRewrite content;
            content.streamedCount = Imported;
            content.streamed = [](const DictRewrite::RecordWriter &write) {
                std::vector<DictEntry> run(1000);
                for (std::int64_t first = 0; first < Imported; first += std::int64_t(run.size())) {
                    for (std::size_t i = 0; i < run.size(); ++i) {
                        run[i].setWord("import" + std::to_string(first + std::int64_t(i)));
                        run[i].setTranslation("\xe8\xec\xef\xee\xf0\xf2"); // импорт
                    }
                    write(run.data(), run.size());
                }
            };
            return content;
        });
    };
    if (root) {
        commands.push_back({"Delete in place", deleteInPlace, true});
        commands.push_back({"Delete in place (tool)", toolDelete, true});
        commands.push_back({"Import in place (tool)", toolImport, true});
        commands.push_back({"Delete in place, SIGTERM", deleteInPlace, true, SIGTERM, true});
        commands.push_back({"Delete in place (tool), SIGTERM", toolDelete, true, SIGTERM});
        commands.push_back({"Import in place (tool), SIGTERM", toolImport, true, SIGTERM});
    } else {
        std::printf("Not root: the commands that write in place, as a member of the file's group, are left out.\n");
    }

    if (!only.empty()) {
        std::erase_if(commands, [&](const Command &command) {
            return std::none_of(only.begin(), only.end(), [&](const std::string &name) {
                return std::string_view(command.name).substr(0, name.size()) == name;
            });
        });
    }

    const Dictionary dictionary;
    std::string late;
    std::string left;
    std::vector<std::string> afterNextWriter;
    std::printf("A dictionary of %zu records and %zu stray bytes; %d kills per command.\n\n", count, Stray, kills);
    std::printf("| command | takes | after the kill the file holds | kills | at (share of the command) | records "
                "lost |\n|---|---:|---|---:|---|---:|\n");
    for (Command &command : commands) {
        // The command's whole effect, and its duration in the child.
        std::vector<double> took;
        for (int i = 0; i < 7; ++i) {
            restore(Dictionary::FileName, before);
            bool onTime = false;
            took.push_back(runChild(command, dictionary, -1, onTime));
        }
        const std::string after = readAll(Dictionary::FileName);
        std::sort(took.begin(), took.end());
        const double duration = took[took.size() / 2];

        const std::string name = command.name;
        const bool isAdd = name.rfind("Add", 0) == 0;
        const bool isChange = name.rfind("Change", 0) == 0;
        const auto classify = [&](const std::string &file) -> std::string {
            if (file == before)
                return "unchanged";
            if (file == after)
                return "done";
            if (isAdd) {
                const std::size_t written =
                    sameStart(std::string_view(file).substr(count * Rec), std::string_view(after).substr(count * Rec));
                if (file.substr(0, count * Rec) == before.substr(0, count * Rec))
                    return format("a torn record at the end: %zu of its 302 bytes written", written);
            }
            if (isChange && file.size() == before.size()) {
                const std::string_view record = recordAt(file, changedPlace);
                const std::size_t written = sameStart(record, recordAt(after, changedPlace));
                return format("the changed record torn: %zu of its bytes rewritten", written);
            }
            if (name.rfind("Import", 0) == 0 && file.size() > before.size()
                && file.compare(0, count * Rec, before, 0, count * Rec) == 0) {
                // The records written whole after the old ones, as the import wrote them.
                std::size_t whole = 0;
                while (count + whole < wholeRecords(file) && count + whole < wholeRecords(after)
                       && recordAt(file, count + whole) == recordAt(after, count + whole))
                    ++whole;
                return format("part of the import: %zu of its records", whole);
            }
            if (name.rfind("Delete", 0) == 0 && file.size() == before.size()) {
                // Places from the deleted one on hold the next record (moved) until `edge`.
                std::size_t edge = deletedPlace;
                while (edge + 1 < count && recordAt(file, edge) == recordAt(before, edge + 1))
                    ++edge;
                const bool restInPlace = file.substr((edge + 1) * Rec) == before.substr((edge + 1) * Rec);
                if (edge + 1 == count && recordAt(file, edge) == recordAt(before, edge))
                    return "every record moved up, not yet cut: the last record twice, the stray bytes kept";
                if (recordAt(file, edge) == recordAt(before, edge) && restInPlace)
                    return "records moved up to a record's edge, the rest in place: the last moved record twice";
                const std::size_t head = sameStart(recordAt(file, edge), recordAt(before, edge + 1));
                const std::string_view tail = recordAt(before, edge).substr(head);
                if (restInPlace && recordAt(file, edge).substr(head) == tail)
                    return "records moved up to inside a record: it is torn, half the next one, the rest in place";
            }
            return "something else";
        };

        std::map<std::string, Outcome> outcomes;
        std::map<std::string, Outcome> afterNext;
        int retried = 0;
        int leftBeside = 0;
        for (int i = 0; i < kills; ++i) {
            const double moment = double(i) / double(kills - 1);
            bool onTime = false;
            for (int attempt = 0; !onTime; ++attempt) {
                if (attempt == 200)
                    fail("the children never began on time");
                if (attempt > 0)
                    ++retried;
                restore(Dictionary::FileName, before);
                runChild(command, dictionary, duration * moment, onTime);
            }
            const std::string file = readAll(Dictionary::FileName);
            const std::string what = classify(file);
            if (!FileReplacement::leftovers(Dictionary::FileName).empty())
                ++leftBeside;
            Outcome &outcome = outcomes[what];
            ++outcome.kills;
            outcome.firstMoment = std::min(outcome.firstMoment, moment);
            outcome.lastMoment = std::max(outcome.lastMoment, moment);
            const std::size_t skip = name.rfind("Delete", 0) == 0 ? deletedPlace : isChange ? changedPlace : count;
            // The file as it was before or after the command loses no record but the deleted one.
            if (what != "unchanged" && what != "done")
                outcome.lost = std::max(outcome.lost, lostRecords(before, file, skip));
            // The next writer's turn, in which it writes nothing: a write in place that the kill
            // cut short is rolled back.
            dictionary.rewrite([](DictFile *) { return std::optional<DictRewrite>(); });
            const std::string next = readAll(Dictionary::FileName);
            const std::string nextWhat = classify(next);
            Outcome &nextOutcome = afterNext[nextWhat];
            ++nextOutcome.kills;
            nextOutcome.firstMoment = std::min(nextOutcome.firstMoment, moment);
            nextOutcome.lastMoment = std::max(nextOutcome.lastMoment, moment);
            if (nextWhat != "unchanged" && nextWhat != "done")
                nextOutcome.lost = std::max(nextOutcome.lost, lostRecords(before, next, skip));
        }
        std::string nextRows;
        for (const auto &[what, outcome] : afterNext)
            nextRows += (nextRows.empty() ? "" : "; ") + what + " " + std::to_string(outcome.kills)
                        + (outcome.lost > 0 ? " (" + std::to_string(outcome.lost) + " lost)" : "");
        afterNextWriter.push_back("| " + name + " | " + nextRows + " |");
        bool first = true;
        for (const auto &[what, outcome] : outcomes) {
            char takes[32] = "";
            if (first)
                std::snprintf(takes, sizeof takes, "%.2f ms", duration);
            std::printf("| %s | %s | %s | %d | %.0f%%–%.0f%% | %zu |\n", first ? command.name : "", takes, what.c_str(),
                        outcome.kills, outcome.firstMoment * 100, outcome.lastMoment * 100, outcome.lost);
            first = false;
        }
        late += (late.empty() ? "" : ", ") + name + " " + std::to_string(retried);
        left += (left.empty() ? "" : ", ") + name + " " + std::to_string(leftBeside);
    }
    std::printf("\nAfter the next writer's turn:\n\n| command | the file holds (kills) |\n|---|---|\n");
    for (const std::string &row : afterNextWriter)
        std::printf("%s\n", row.c_str());
    std::printf("\nKills done again because the child began its command late: %s.\n", late.c_str());
    std::printf("Kills that left a new file beside Dic.dat, removed by the next command: %s.\n", left.c_str());
    std::filesystem::remove_all(folder);
    return 0;
}
