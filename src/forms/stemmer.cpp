#include "forms/stemmer.h"

#include "forms/storedcodes.h"

#include <hunspell/hunspell.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <dlfcn.h>
#include <fcntl.h>
#include <optional>
#include <string>
#include <sys/mman.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {
// The library's name as Debian's libhunspell-1.7-0 installs it; a program that links it finds
// it by the same name.
constexpr const char *Library = "libhunspell-1.7.so.0";

template <typename Function>
Function *symbol(void *library, const char *name)
{
    return reinterpret_cast<Function *>(::dlsym(library, name));
}

// A file read a piece at a time, each line handed to take(line) without its end; false when
// it cannot be read to its end.
template <typename Take>
bool forEachLine(const std::string &path, Take &&take)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    std::array<char, 65536> piece;
    std::string carried; // a line the last piece ended inside
    bool whole = true;
    for (;;) {
        const ssize_t got = ::read(fd, piece.data(), piece.size());
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0) {
            whole = got == 0;
            break;
        }
        std::string_view rest(piece.data(), static_cast<std::size_t>(got));
        for (std::size_t end = rest.find('\n'); end != std::string_view::npos; end = rest.find('\n')) {
            if (carried.empty()) {
                take(rest.substr(0, end));
            } else {
                carried.append(rest.substr(0, end));
                take(std::string_view(carried));
                carried.clear();
            }
            rest.remove_prefix(end + 1);
        }
        carried.append(rest);
    }
    ::close(fd);
    if (whole && !carried.empty())
        take(std::string_view(carried));
    return whole;
}

// The keywords of an .aff file's rules that may take or change a word's first letters.
constexpr std::array<std::string_view, 6> BeginningRules = {"PFX",   "FULLSTRIP", "COMPOUND",
                                                            "ICONV", "IGNORE",    "COMPLEXPREFIXES"};

// The dictionary's roots that begin with one of `firstLetters` (stored bytes), with their
// count on the first line as a .dic file has it, in a file of memory; -1 where the .aff has a
// rule that touches a word's beginning, or the files cannot be read.
int rootsBeginning(const std::string &aff, const std::string &dic, std::string_view firstLetters)
{
    bool touchesBeginning = false;
    std::string encoding;
    const bool affRead = forEachLine(aff, [&](std::string_view line) {
        for (const std::string_view rule : BeginningRules) {
            if (line.starts_with(rule))
                touchesBeginning = true;
        }
        if (line.starts_with("SET ")) {
            const std::string_view named = line.substr(4);
            encoding = named.substr(0, named.find_first_of(" \t\r"));
        }
    });
    if (!affRead || touchesBeginning)
        return -1;
    const StoredCodes::Encoding codes = StoredCodes::named(encoding);
    std::vector<std::string> starts;
    for (const char letter : firstLetters) {
        if (std::optional<std::string> start = StoredCodes::fromStored(std::string_view(&letter, 1), codes))
            starts.push_back(std::move(*start));
    }
    if (starts.empty())
        return -1;
    std::string roots;
    std::size_t count = 0;
    bool first = true;
    const bool dicRead = forEachLine(dic, [&](std::string_view line) {
        // The first line is the count of the roots, which the copy gives anew.
        if (std::exchange(first, false))
            return;
        if (std::none_of(starts.begin(), starts.end(), [&](const std::string &s) { return line.starts_with(s); }))
            return;
        roots.append(line);
        roots += '\n';
        ++count;
    });
    if (!dicRead)
        return -1;
    // A count of none is refused as a broken file.
    roots.insert(0, std::to_string(std::max<std::size_t>(count, 1)) + '\n');
    const int fd = ::memfd_create("roots", MFD_CLOEXEC);
    if (fd < 0)
        return -1;
    std::string_view left = roots;
    while (!left.empty()) {
        const ssize_t put = ::write(fd, left.data(), left.size());
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0) {
            ::close(fd);
            return -1;
        }
        left.remove_prefix(static_cast<std::size_t>(put));
    }
    return fd;
}
} // namespace

struct Stemmer::Loaded
{
    void *library = nullptr;
    Hunhandle *handle = nullptr;
    decltype(&Hunspell_destroy) destroy = nullptr;
    decltype(&Hunspell_stem) stem = nullptr;
    decltype(&Hunspell_spell) spell = nullptr;
    decltype(&Hunspell_free_list) freeList = nullptr;
    StoredCodes::Encoding encoding = StoredCodes::Encoding::Ascii;

    ~Loaded()
    {
        if (handle)
            destroy(handle);
        if (library)
            ::dlclose(library);
    }
};

Stemmer::Stemmer(std::string folder, std::string name, std::string firstLetters)
    : m_folder(std::move(folder))
    , m_name(std::move(name))
    , m_firstLetters(std::move(firstLetters))
{
}

Stemmer::~Stemmer() = default;

bool Stemmer::loaded() const
{
    return m_loaded != nullptr;
}

Stemmer::Loaded *Stemmer::load()
{
    if (m_tried)
        return m_loaded.get();
    m_tried = true;
    const std::string aff = m_folder + '/' + m_name + ".aff";
    const std::string dic = m_folder + '/' + m_name + ".dic";
    // Hunspell says nothing of a missing file but leaves the dictionary empty: the files are
    // looked at first, and without them the library is never opened.
    if (::access(aff.c_str(), R_OK) != 0 || ::access(dic.c_str(), R_OK) != 0)
        return nullptr;
    auto loaded = std::make_unique<Loaded>();
    loaded->library = ::dlopen(Library, RTLD_NOW | RTLD_LOCAL);
    if (!loaded->library)
        return nullptr;
    const auto create = symbol<decltype(Hunspell_create)>(loaded->library, "Hunspell_create");
    const auto encoding = symbol<decltype(Hunspell_get_dic_encoding)>(loaded->library, "Hunspell_get_dic_encoding");
    loaded->destroy = symbol<decltype(Hunspell_destroy)>(loaded->library, "Hunspell_destroy");
    loaded->stem = symbol<decltype(Hunspell_stem)>(loaded->library, "Hunspell_stem");
    loaded->spell = symbol<decltype(Hunspell_spell)>(loaded->library, "Hunspell_spell");
    loaded->freeList = symbol<decltype(Hunspell_free_list)>(loaded->library, "Hunspell_free_list");
    if (!create || !encoding || !loaded->destroy || !loaded->stem || !loaded->spell || !loaded->freeList)
        return nullptr;
    // Hunspell reads files by name: the chosen roots are handed to it as the memory file's.
    // Without /proc (a chroot) the memory file has no name to be read by, and every root is.
    const int roots = m_firstLetters.empty() ? -1 : rootsBeginning(aff, dic, m_firstLetters);
    const std::string memory = roots >= 0 ? "/proc/self/fd/" + std::to_string(roots) : std::string();
    const std::string read = roots >= 0 && ::access(memory.c_str(), R_OK) == 0 ? memory : dic;
    loaded->handle = create(aff.c_str(), read.c_str());
    if (roots >= 0)
        ::close(roots);
    if (!loaded->handle)
        return nullptr;
    const char *named = encoding(loaded->handle);
    loaded->encoding = StoredCodes::named(named ? named : "");
    m_loaded = std::move(loaded);
    return m_loaded.get();
}

std::vector<std::string> Stemmer::stems(std::string_view word)
{
    std::vector<std::string> found;
    Loaded *loaded = load();
    if (!loaded)
        return found;
    const std::optional<std::string> asked = StoredCodes::fromStored(word, loaded->encoding);
    if (!asked)
        return found;
    char **list = nullptr;
    const int count = loaded->stem(loaded->handle, &list, asked->c_str());
    for (int i = 0; i < count; ++i) {
        std::optional<std::string> stem = StoredCodes::toStored(list[i], loaded->encoding);
        if (stem && *stem != word && std::find(found.begin(), found.end(), *stem) == found.end())
            found.push_back(std::move(*stem));
    }
    if (list)
        loaded->freeList(loaded->handle, &list, count);
    return found;
}

bool Stemmer::knows(std::string_view word)
{
    Loaded *loaded = load();
    if (!loaded)
        return false;
    const std::optional<std::string> asked = StoredCodes::fromStored(word, loaded->encoding);
    return asked && loaded->spell(loaded->handle, asked->c_str()) != 0;
}

Stemmer &Stemmer::english()
{
    // Never destroyed: freeing Hunspell's tables would only lengthen the end of the process.
    static Stemmer *const stemmer = new Stemmer(SystemFolder, "en_US");
    return *stemmer;
}
