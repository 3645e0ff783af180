#pragma once

// A .dz file as dictzip writes it: gzip, with the random-access table of the "RA" extra field,
// so that a reader (dictd, sdcv, GoldenDict, KOReader) inflates only the chunks a definition
// lies in. The text is cut into chunks of ChunkLength bytes, each deflated to a byte boundary
// with a full flush so that inflating may start at any chunk; the table holds each chunk's
// compressed length, and the end of the deflate stream follows the last chunk. The table comes before the data, so the
// compressed chunks are kept until the end: about a third of the text, where the text itself passes through.

#include <cstddef>
#include <string>
#include <string_view>

#include <zlib.h>

class DictzipWriter
{
public:
    // dictzip's own chunk length: a chunk of incompressible text still deflates to less than
    // the 65,535 bytes a table entry can hold.
    static constexpr std::size_t ChunkLength = 58315;

    DictzipWriter();
    ~DictzipWriter();
    DictzipWriter(const DictzipWriter &) = delete;
    DictzipWriter &operator=(const DictzipWriter &) = delete;

    void append(std::string_view text);
    // The bytes of the text taken so far, as it reads uncompressed: where the next text starts.
    std::size_t size() const { return m_size; }
    // The whole .dz file; the writer takes no more text after it.
    std::string finish();

private:
    void deflateChunk(int flush);

    z_stream m_stream{};
    std::string m_chunk;
    std::string m_compressed;
    std::basic_string<unsigned short> m_chunkLengths;
    std::size_t m_size = 0;
    unsigned long m_crc = 0;
};
