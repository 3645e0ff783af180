// The floor under a scan of every record: the least a process can do to look at every byte of
// a file that is in the system's cache, timed from outside beside `cat FILE >/dev/null`:
//
//   readfloor read THREADS FILE      each thread copies its share with pread, 77 KB at a time
//   readfloor map THREADS FILE       the file mapped, each thread touching its share's pages
//   readfloor populate THREADS FILE  the same, every page mapped by the call that maps it
//
// e.g. hyperfine -N 'taskset -c 0-1 build/bench/readfloor read 2 Dic.dat' 'taskset -c 0-1 cat Dic.dat'
// It prints a sum of bytes it looked at, so that no compiler leaves the looking out.

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <thread>
#include <vector>

namespace {
constexpr std::size_t Piece = 256 * 302; // the scan's run of records
constexpr std::size_t Page = 4096;

// The sum of every 64th byte of [begin, end): one a cache line, enough to bring in every line.
unsigned long lookAt(const unsigned char *begin, const unsigned char *end)
{
    unsigned long sum = 0;
    for (const unsigned char *at = begin; at < end; at += 64)
        sum += *at;
    return sum;
}

unsigned long readShare(int fd, std::size_t first, std::size_t end)
{
    std::vector<unsigned char> piece(Piece);
    unsigned long sum = 0;
    for (std::size_t at = first; at < end; at += Piece) {
        const ssize_t got = ::pread(fd, piece.data(), std::min(Piece, end - at), static_cast<off_t>(at));
        if (got <= 0)
            break;
        sum += lookAt(piece.data(), piece.data() + got);
    }
    return sum;
}
} // namespace

int main(int argc, char *argv[])
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: readfloor read|map|populate THREADS FILE\n");
        return 2;
    }
    const std::string_view mode = argv[1];
    const auto threads = static_cast<std::size_t>(std::max(1, std::atoi(argv[2])));
    const int fd = ::open(argv[3], O_RDONLY | O_CLOEXEC);
    struct stat status = {};
    if (fd < 0 || ::fstat(fd, &status) != 0 || status.st_size <= 0) {
        std::perror(argv[3]);
        return 1;
    }
    const auto length = static_cast<std::size_t>(status.st_size);
    const unsigned char *mapped = nullptr;
    if (mode == "map" || mode == "populate") {
        void *bytes = ::mmap(nullptr, length, PROT_READ, MAP_SHARED | (mode == "populate" ? MAP_POPULATE : 0), fd, 0);
        if (bytes == MAP_FAILED) {
            std::perror("mmap");
            return 1;
        }
        mapped = static_cast<const unsigned char *>(bytes);
    } else if (mode != "read") {
        std::fprintf(stderr, "readfloor: no mode %s\n", argv[1]);
        return 2;
    }
    // Shares of whole pages, the last one to the end.
    const std::size_t share = (length / threads + Page - 1) / Page * Page;
    std::vector<unsigned long> sums(threads);
    std::vector<std::thread> workers;
    for (std::size_t t = 0; t < threads; ++t) {
        workers.emplace_back([&, t] {
            const std::size_t first = std::min(length, t * share);
            const std::size_t end = t + 1 == threads ? length : std::min(length, first + share);
            sums[t] = mapped ? lookAt(mapped + first, mapped + end) : readShare(fd, first, end);
        });
    }
    unsigned long sum = 0;
    for (std::size_t t = 0; t < threads; ++t) {
        workers[t].join();
        sum += sums[t];
    }
    std::printf("%lu\n", sum);
    return 0;
}
