#pragma once
// A minimal PNG reader for what the game's encoder writes, for tests: checks the signature and
// every chunk's CRC and undoes the row filters.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <zlib.h>

namespace grim::sdl {

inline std::uint32_t be32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) << 24 | static_cast<std::uint32_t>(p[1]) << 16 |
           static_cast<std::uint32_t>(p[2]) << 8 | p[3];
}

struct decoded {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;
    std::vector<std::string> chunks;
};

inline decoded read_png(const std::vector<std::uint8_t>& png) {
    decoded d;
    const std::uint8_t sig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (png.size() < 8 || std::memcmp(png.data(), sig, 8) != 0) {
        ADD_FAILURE() << "not a PNG";
        return d;
    }
    std::vector<std::uint8_t> idat;
    std::size_t at = 8;
    while (at + 12 <= png.size()) {
        const std::uint32_t len = be32(&png[at]);
        if (at + 12 + len > png.size()) break;
        const std::string type(reinterpret_cast<const char*>(&png[at + 4]), 4);
        const std::uint8_t* data = &png[at + 8];
        const auto crc = static_cast<std::uint32_t>(crc32(0, &png[at + 4], len + 4));
        EXPECT_EQ(crc, be32(data + len)) << type;
        d.chunks.push_back(type);
        if (type == "IHDR") {
            d.width = static_cast<int>(be32(data));
            d.height = static_cast<int>(be32(data + 4));
            EXPECT_EQ(data[8], 8);   // bit depth
            EXPECT_EQ(data[9], 6);   // RGBA
        } else if (type == "IDAT") {
            idat.insert(idat.end(), data, data + len);
        }
        at += 12 + len;
    }
    EXPECT_EQ(at, png.size());
    const std::size_t row = static_cast<std::size_t>(d.width) * 4;
    std::vector<std::uint8_t> raw((row + 1) * static_cast<std::size_t>(d.height));
    uLongf raw_size = raw.size();
    EXPECT_EQ(uncompress(raw.data(), &raw_size, idat.data(), idat.size()), Z_OK);
    EXPECT_EQ(raw_size, raw.size());
    for (int y = 0; y < d.height; ++y) {
        const std::uint8_t* line = &raw[static_cast<std::size_t>(y) * (row + 1)];
        EXPECT_TRUE(line[0] == 0 || line[0] == 1);
        for (std::size_t i = 0; i < row; ++i) {
            std::uint8_t v = line[1 + i];
            if (line[0] == 1 && i >= 4) v = static_cast<std::uint8_t>(v + d.rgba[d.rgba.size() - 4]);
            d.rgba.push_back(v);
        }
    }
    return d;
}

inline std::vector<std::uint8_t> file_bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace grim::sdl
