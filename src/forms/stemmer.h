#pragma once

// Hunspell's stems of a word, from one of the system's Hunspell dictionaries (en_US, ru_RU in
// /usr/share/hunspell). The library (libhunspell's C functions, opened with dlopen) and the
// dictionary are loaded when a word's stems are first asked for, and kept for the rest of the
// process. Without the library or the dictionary's files a word has no stems, and nothing is
// said: the look-up goes on with the rules of its own.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

class Stemmer
{
public:
    // The dictionary `name` (its files name.aff and name.dic) in `folder`. Given `firstLetters`
    // (stored bytes), only the dictionary's roots that begin with one of them are loaded, which
    // takes a small part of the time and memory of the whole: a word that begins with one of
    // them has the same stems from those roots as from all, where the dictionary's rules take
    // nothing from a word's beginning (no prefixes, compounds, ignored or converted characters,
    // nor suffixes that take the whole word). A dictionary with such rules is loaded whole.
    Stemmer(std::string folder, std::string name, std::string firstLetters = {});
    ~Stemmer();
    Stemmer(const Stemmer &) = delete;
    Stemmer &operator=(const Stemmer &) = delete;

    // The stems of `word` (stored bytes), in Hunspell's order, as stored bytes, `word` itself
    // left out; none where the dictionary cannot be loaded. Loads it at the first call.
    std::vector<std::string> stems(std::string_view word);
    // Whether Hunspell knows `word` as it is (or case aside, as Hunspell has it).
    bool knows(std::string_view word);
    // Whether the dictionary is loaded, after a call of stems() or knows() tried to.
    bool loaded() const;

    // The system's English dictionary, one a process, kept until it ends.
    static Stemmer &english();
    static constexpr const char *SystemFolder = "/usr/share/hunspell";

private:
    struct Loaded;
    Loaded *load();
    std::string m_folder;
    std::string m_name;
    std::string m_firstLetters;
    bool m_tried = false;
    std::unique_ptr<Loaded> m_loaded;
};
