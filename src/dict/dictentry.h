#pragma once

// One dictionary entry in its file form. A record is 302 bytes with no gaps:
//   byte 0       length of the headword (0..50)
//   bytes 1..50  the headword's characters
//   byte 51      length of the translation (0..250)
//   bytes 52..301 the translation's characters
// Texts are Windows-1251 bytes. The entry keeps all 302 bytes, so a record that is read,
// changed in one field and written back keeps every other byte it had.

#include <array>
#include <cstddef>
#include <string_view>

class DictEntry
{
public:
    static constexpr std::size_t RecordSize = 302;
    static constexpr std::size_t WordCapacity = 50;
    static constexpr std::size_t TranslationCapacity = 250;
    static constexpr std::size_t WordOffset = 0;
    static constexpr std::size_t TranslationOffset = 1 + WordCapacity;

    DictEntry() = default;

    // The texts as their length bytes give them. A length byte above its field's capacity
    // (written by some other program) is cut to the capacity: nothing is read beyond a field.
    std::string_view word() const { return field(WordOffset, WordCapacity); }
    std::string_view translation() const { return field(TranslationOffset, TranslationCapacity); }

    // Store the first 50 (250) bytes of the text: the length byte and the characters only,
    // the bytes after the text keep what they held.
    void setWord(std::string_view text) { setField(WordOffset, WordCapacity, text); }
    void setTranslation(std::string_view text) { setField(TranslationOffset, TranslationCapacity, text); }

    // The length bytes as stored, which a file from another program may hold above capacity.
    unsigned wordLengthByte() const { return m_bytes[WordOffset]; }
    unsigned translationLengthByte() const { return m_bytes[TranslationOffset]; }
    // Whether a length byte is above its field's capacity, so that the record's texts cannot
    // be told: a damaged record, which a reader leaves out and never clamps.
    bool isDamaged() const { return wordLengthByte() > WordCapacity || translationLengthByte() > TranslationCapacity; }

    const std::array<unsigned char, RecordSize> &bytes() const { return m_bytes; }
    std::array<unsigned char, RecordSize> &bytes() { return m_bytes; }

    friend bool operator==(const DictEntry &, const DictEntry &) = default;

private:
    // Inline: a look-up takes the word of every record in the file.
    std::string_view field(std::size_t offset, std::size_t capacity) const
    {
        const std::size_t length = m_bytes[offset] < capacity ? m_bytes[offset] : capacity;
        return {reinterpret_cast<const char *>(m_bytes.data() + offset + 1), length};
    }
    void setField(std::size_t offset, std::size_t capacity, std::string_view text);

    std::array<unsigned char, RecordSize> m_bytes{};
};

// Runs of entries are read straight into arrays of DictEntry, so it must be exactly a record.
static_assert(sizeof(DictEntry) == DictEntry::RecordSize);
