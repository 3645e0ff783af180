#include "forms/stemmer.h"

#include "forms/storedcodes.h"

#include <hunspell/hunspell.h>

#include <algorithm>
#include <dlfcn.h>
#include <unistd.h>

namespace {
// The library's name as Debian's libhunspell-1.7-0 installs it; a program that links it finds
// it by the same name.
constexpr const char *Library = "libhunspell-1.7.so.0";

template <typename Function>
Function *symbol(void *library, const char *name)
{
    return reinterpret_cast<Function *>(::dlsym(library, name));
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

Stemmer::Stemmer(std::string folder, std::string name)
    : m_folder(std::move(folder))
    , m_name(std::move(name))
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
    loaded->handle = create(aff.c_str(), dic.c_str());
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

Stemmer &Stemmer::russian()
{
    static Stemmer *const stemmer = new Stemmer(SystemFolder, "ru_RU");
    return *stemmer;
}
