/*
 * Keeps a SQLite database and its two side files in memory, so that a later move can put down what
 * was found and not what an open has since changed. `read` fills the three entries, so it has to
 * run before the database is opened; `move_aside` and `unused_log` then work from them. The log
 * check follows SQLite's write-ahead log format itself: a header, then frames, each tied to the
 * one before by a running checksum.
 */
#include "platform/store_files.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

namespace grim {

namespace {

namespace fs = std::filesystem;

// A saved game is a few kilobytes; anything far larger is moved as it stands, unread.
constexpr std::uintmax_t largest_held = 64u << 20;

// Without the casts to unsigned char, a byte of 0x80 or more could be sign-extended over the
// higher bytes.
std::uint32_t big_endian(const std::string& b, std::size_t at) {
    return (static_cast<std::uint32_t>(static_cast<unsigned char>(b[at])) << 24) |
           (static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 1])) << 16) |
           (static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 2])) << 8) |
           static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 3]));
}

std::uint32_t little_endian(const std::string& b, std::size_t at) {
    return (static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 3])) << 24) |
           (static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 2])) << 16) |
           (static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 1])) << 8) |
           static_cast<std::uint32_t>(static_cast<unsigned char>(b[at]));
}

// The log's running checksum over 8-byte steps, in the word order its magic number names.
void checksum(const std::string& b, std::size_t at, std::size_t n, bool big, std::uint32_t& s0, std::uint32_t& s1) {
    // `n` is a multiple of 8 in each call here (24, 8 and the page size), so no tail is left out.
    // The sums continue from the call before and wrap at 32 bits, as the format expects.
    for (std::size_t i = at; i + 8 <= at + n; i += 8) {
        s0 += (big ? big_endian(b, i) : little_endian(b, i)) + s1;
        s1 += (big ? big_endian(b, i + 4) : little_endian(b, i + 4)) + s0;
    }
}

bool write_bytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

}  // namespace

store_files store_files::read(const std::string& path) {
    store_files f;
    for (auto [suffix, target] : {std::pair{"", &f.main_}, std::pair{"-wal", &f.wal_}, std::pair{"-shm", &f.shm_}}) {
        const std::string name = path + suffix;
        std::error_code ec;
        if (!fs::exists(name, ec)) continue;
        target->exists = true;
        const auto size = fs::file_size(name, ec);
        // Such a file stays `exists` without `held`, which makes `move_aside` rename it.
        if (ec || size > largest_held) continue;
        std::ifstream in(name, std::ios::binary);
        target->bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        target->held = static_cast<bool>(in) || in.eof();
    }
    return f;
}

bool store_files::move_aside(const std::string& path, const std::string& to) const {
    bool main_moved = false;
    for (auto [suffix, f] : {std::pair{"", &main_}, std::pair{"-wal", &wal_}, std::pair{"-shm", &shm_}}) {
        std::error_code ec;
        const std::string from = path + suffix;
        const std::string aside = to + suffix;
        bool done = false;
        if (!f->exists) {
            fs::remove(from, ec);   // made by the open that failed
        } else if (f->held) {
            done = write_bytes(aside, f->bytes);
            if (done) fs::remove(from, ec);
        } else if (fs::exists(from, ec)) {
            fs::rename(from, aside, ec);
            done = !ec;
        }
        // The result follows the database alone: a side file that fails does not change it, and a
        // database that was not there counts as moved.
        if (*suffix == '\0') main_moved = done || !f->exists;
    }
    return main_moved;
}

std::optional<std::string> store_files::unused_log() const {
    if (!wal_.held || wal_.bytes.empty()) return std::nullopt;
    const std::string& b = wal_.bytes;
    constexpr std::size_t header = 32, frame_header = 24;
    if (b.size() < header) return "its log is cut short (" + std::to_string(b.size()) + " bytes)";
    const std::uint32_t magic = big_endian(b, 0);
    if (magic != 0x377f0682u && magic != 0x377f0683u) return "its log is not a write-ahead log";
    const bool big = magic == 0x377f0683u;
    const std::uint32_t page = big_endian(b, 8);
    // A power of two has one bit set: 4096 & 4095 is 0, while 1000 & 999 is 992 and is refused.
    if (page < 512 || page > 65536 || (page & (page - 1)) != 0) return "its log names no valid page size";
    std::uint32_t s0 = 0, s1 = 0;
    // The sums left here also start the first frame's check, so they are not reset before the
    // loop.
    checksum(b, 0, 24, big, s0, s1);
    if (s0 != big_endian(b, 24) || s1 != big_endian(b, 28)) return "its log's header fails its checksum";
    // Frames count while their salts and running checksum hold; a change counts once its last
    // frame (the one that gives the database's size) is whole.
    const std::size_t frame = frame_header + page;
    std::size_t valid_changes = 0;
    for (std::size_t at = header; at + frame <= b.size(); at += frame) {
        // SQLite changes the header's two salts when it starts the log over, so frames left from
        // an earlier round end the walk here.
        if (big_endian(b, at + 8) != big_endian(b, 16) || big_endian(b, at + 12) != big_endian(b, 20)) break;
        checksum(b, at, 8, big, s0, s1);
        checksum(b, at + frame_header, page, big, s0, s1);
        if (s0 != big_endian(b, at + 16) || s1 != big_endian(b, at + 20)) break;
        if (big_endian(b, at + 4) != 0) ++valid_changes;
    }
    // With 4096-byte pages a frame is 4120 bytes, so the log must reach 4152 bytes to be reported;
    // a bare header gives nothing.
    if (valid_changes == 0 && b.size() >= header + frame)
        return "its log holds " + std::to_string(b.size()) + " bytes but no whole change";
    return std::nullopt;
}

}  // namespace grim
