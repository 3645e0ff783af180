#include "exchange/dictzip.h"

#include <algorithm>
#include <new>
#include <stdexcept>

DictzipWriter::DictzipWriter()
{
    // Raw deflate: the gzip header and trailer are written here, around the table.
    if (deflateInit2(&m_stream, Z_BEST_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 9, Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::bad_alloc();
    m_crc = crc32(0L, Z_NULL, 0);
    m_chunk.reserve(ChunkLength);
}

DictzipWriter::~DictzipWriter()
{
    deflateEnd(&m_stream);
}

void DictzipWriter::append(std::string_view text)
{
    m_crc = crc32_z(m_crc, reinterpret_cast<const Bytef *>(text.data()), text.size());
    m_size += text.size();
    while (!text.empty()) {
        const std::size_t take = std::min(text.size(), ChunkLength - m_chunk.size());
        m_chunk.append(text.substr(0, take));
        text.remove_prefix(take);
        if (m_chunk.size() == ChunkLength)
            deflateChunk(Z_FULL_FLUSH);
    }
}

void DictzipWriter::deflateChunk(int flush)
{
    if (flush != Z_FINISH && m_chunk.empty())
        return;
    const std::size_t before = m_compressed.size();
    m_stream.next_in = reinterpret_cast<Bytef *>(m_chunk.data());
    m_stream.avail_in = static_cast<uInt>(m_chunk.size());
    int status = Z_OK;
    do {
        const std::size_t at = m_compressed.size();
        m_compressed.resize(at + ChunkLength + 1024);
        m_stream.next_out = reinterpret_cast<Bytef *>(m_compressed.data() + at);
        m_stream.avail_out = static_cast<uInt>(ChunkLength + 1024);
        status = deflate(&m_stream, flush);
        m_compressed.resize(m_compressed.size() - m_stream.avail_out);
    } while (m_stream.avail_out == 0 || (flush == Z_FINISH && status != Z_STREAM_END));
    m_chunk.clear();
    if (flush != Z_FINISH)
        m_chunkLengths.push_back(static_cast<unsigned short>(m_compressed.size() - before));
}

namespace {
void appendLittleEndian(std::string &out, unsigned long value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out += static_cast<char>((value >> (8 * i)) & 0xFF);
}
} // namespace

std::string DictzipWriter::finish()
{
    // Every chunk ends on a full flush, the last one too, so that a reader inflating it gets
    // no end of stream; the stream's end follows, in no chunk, as dictzip writes it.
    deflateChunk(Z_FULL_FLUSH);
    deflateChunk(Z_FINISH);
    // One extra field holds at most 32,761 chunk lengths, about 1.9 GB of text.
    if (m_chunkLengths.size() > (0xFFFF - 10) / 2)
        throw std::length_error("dictzip: text too long");

    std::string out;
    out.reserve(m_compressed.size() + 2 * m_chunkLengths.size() + 32);
    out += "\x1f\x8b\x08";
    out += '\x04';                 // FEXTRA
    appendLittleEndian(out, 0, 4); // no modification time
    out += '\x02';                 // the slowest, best compression
    out += '\x03';                 // Unix
    const unsigned long fieldLength = 6 + 2 * m_chunkLengths.size();
    appendLittleEndian(out, fieldLength + 4, 2);
    out += "RA";
    appendLittleEndian(out, fieldLength, 2);
    appendLittleEndian(out, 1, 2); // version
    appendLittleEndian(out, ChunkLength, 2);
    appendLittleEndian(out, m_chunkLengths.size(), 2);
    for (const unsigned short length : m_chunkLengths)
        appendLittleEndian(out, length, 2);
    out += m_compressed;
    appendLittleEndian(out, m_crc, 4);
    appendLittleEndian(out, m_size & 0xFFFFFFFFUL, 4);
    m_compressed.clear();
    return out;
}
