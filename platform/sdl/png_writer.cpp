/*
 * Turns raw RGBA pixels into a PNG in memory and can save it to disk. Rows are filtered, deflated
 * in one zlib call, then wrapped in checksummed chunks behind the signature. An empty vector is
 * the encoder's only failure signal; the writer checks it before opening the file, so a failed
 * encode leaves an existing file untouched.
 */
#include "platform/sdl/png_writer.h"

#include <cerrno>
#include <cstring>
#include <fstream>

#include <zlib.h>

namespace grim::sdl {

namespace {

// PNG integers are big-endian; shifting gives that order on any host, so 258 becomes 0, 0, 1, 2.
void put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    out.push_back(static_cast<std::uint8_t>(v >> 24));
    out.push_back(static_cast<std::uint8_t>(v >> 16));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
    out.push_back(static_cast<std::uint8_t>(v));
}

// The length counts the data alone, but the checksum also covers the type, so `start` is taken
// after the length is written.
void chunk(std::vector<std::uint8_t>& out, const char type[4], const std::uint8_t* data, std::size_t size) {
    put32(out, static_cast<std::uint32_t>(size));
    const std::size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    if (size > 0) out.insert(out.end(), data, data + size);
    const uLong crc = crc32(0L, out.data() + start, static_cast<uInt>(out.size() - start));
    put32(out, static_cast<std::uint32_t>(crc));
}

}  // namespace

std::vector<std::uint8_t> encode_png(int width, int height, const std::uint8_t* rgba) {
    if (width <= 0 || height <= 0 || rgba == nullptr || width > 1 << 16 || height > 1 << 16) return {};
    const auto w = static_cast<std::size_t>(width), h = static_cast<std::size_t>(height);
    const std::size_t row = w * 4;
    // Each row starts with its filter byte; "Sub" stores each byte less its left neighbour.
    std::vector<std::uint8_t> raw(h * (row + 1));
    for (std::size_t y = 0; y < h; ++y) {
        std::uint8_t* dst = &raw[y * (row + 1)];
        const std::uint8_t* src = rgba + y * row;
        dst[0] = 1;
        // The left neighbour is the same channel one pixel back, taken as 0 for the first pixel.
        // Differences wrap modulo 256: 10 after 250 is stored as 16, and 250 + 16 wraps back to
        // 10.
        for (std::size_t i = 0; i < row; ++i) dst[1 + i] = static_cast<std::uint8_t>(src[i] - (i >= 4 ? src[i - 4] : 0));
    }
    // Goes in as the buffer's capacity and comes back as the bytes used, so IDAT takes this and
    // not packed.size().
    uLongf packed_size = compressBound(static_cast<uLong>(raw.size()));
    std::vector<std::uint8_t> packed(packed_size);
    if (compress2(packed.data(), &packed_size, raw.data(), static_cast<uLong>(raw.size()), 6) != Z_OK) return {};

    std::vector<std::uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<std::uint8_t> header;
    put32(header, static_cast<std::uint32_t>(width));
    put32(header, static_cast<std::uint32_t>(height));
    header.insert(header.end(), {8, 6, 0, 0, 0});   // 8 bits, RGBA, deflate, adaptive filters, no interlace
    chunk(out, "IHDR", header.data(), header.size());
    chunk(out, "IDAT", packed.data(), packed_size);
    chunk(out, "IEND", nullptr, 0);
    return out;
}

bool write_png(const std::string& file, int width, int height, const std::uint8_t* rgba, std::string& error) {
    const std::vector<std::uint8_t> png = encode_png(width, height, rgba);
    if (png.empty()) {
        error = "cannot encode a " + std::to_string(width) + "x" + std::to_string(height) + " image";
        return false;
    }
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    if (!out) {
        error = "cannot write '" + file + "': " + std::strerror(errno);
        return false;
    }
    out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    // Closing flushes buffered bytes, so a late write failure shows in the check below.
    out.close();
    if (!out) {
        error = "cannot write '" + file + "'";
        return false;
    }
    return true;
}

}  // namespace grim::sdl
