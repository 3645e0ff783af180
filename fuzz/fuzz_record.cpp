// One record of 302 arbitrary bytes, read the way every command reads it: the two texts as
// their length bytes give them, then as the boxes show them and back to stored bytes. No text
// may reach beyond its field, and every byte value must survive a decode and an encode.

#include "dict/dictentry.h"
#include "text/cp1251text.h"
#include "text/entrytext.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {
void require(bool holds, const char *what)
{
    if (!holds) {
        std::fprintf(stderr, "record decoder: %s\n", what);
        std::abort();
    }
}

// Inside [begin, begin + capacity) of the record's bytes.
bool inside(std::string_view text, const DictEntry &entry, std::size_t offset, std::size_t capacity)
{
    const auto *first = reinterpret_cast<const char *>(entry.bytes().data()) + offset;
    return text.data() == first && text.size() <= capacity;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    DictEntry entry;
    std::memcpy(entry.bytes().data(), data, std::min(size, DictEntry::RecordSize));
    const auto &bytes = entry.bytes();

    const std::string_view word = entry.word();
    const std::string_view translation = entry.translation();
    require(inside(word, entry, 1, DictEntry::WordCapacity), "the word reaches beyond its field");
    require(inside(translation, entry, DictEntry::TranslationOffset + 1, DictEntry::TranslationCapacity),
            "the translation reaches beyond its field");
    require(word.size() == std::min<std::size_t>(bytes[0], DictEntry::WordCapacity), "the word's length");
    require(translation.size()
                == std::min<std::size_t>(bytes[DictEntry::TranslationOffset], DictEntry::TranslationCapacity),
            "the translation's length");

    // Every byte has a character, and the character gives the byte back.
    const QString shownWord = EntryText::word(entry);
    require(shownWord.size() == static_cast<qsizetype>(word.size()), "one character per byte of the word");
    const std::optional<std::string> wordBack = EntryText::wordBytes(shownWord);
    require(wordBack && *wordBack == word, "the word survives a decode and an encode");
    const std::optional<std::string> translationBack = Cp1251Text::encode(Cp1251Text::decode(translation));
    require(translationBack && *translationBack == translation, "the translation survives a decode and an encode");

    // The translation box's form: CR LF pairs are its line breaks; anything it shows can be stored.
    const QString shownTranslation = EntryText::translation(entry);
    const std::optional<std::string> stored = EntryText::translationBytes(shownTranslation);
    require(stored.has_value(), "a shown translation can be stored");
    if (translation.find('\n') == std::string_view::npos)
        require(*stored == translation, "a translation without lone line feeds is stored as it was read");

    // Changing the translation of the record read keeps every byte of its word field.
    DictEntry changed = entry;
    changed.setTranslation(*stored);
    require(std::equal(bytes.begin(), bytes.begin() + DictEntry::TranslationOffset, changed.bytes().begin()),
            "a change keeps the word's bytes");
    require(changed.translation() == std::string_view(*stored).substr(0, DictEntry::TranslationCapacity),
            "a stored translation reads back, cut to its field");

    // A new record from the shown texts reads back as the same texts.
    DictEntry fresh;
    fresh.setWord(*wordBack);
    fresh.setTranslation(*translationBack);
    require(fresh.word() == word && fresh.translation() == translation, "a new record reads back its texts");
    return 0;
}
