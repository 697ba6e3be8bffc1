// The cloud save's backends: a folder on disk, and memory.
#include "platform/cloud_storage.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <system_error>

#if __has_include(<unistd.h>)
#include <unistd.h>
#define GRIM_HAVE_FSYNC 1
#endif

namespace grim {

namespace fs = std::filesystem;

bool cloud_file_name_ok(std::string_view name) {
    // The name is joined to the folder path, so "." and ".." would leave the plain files of that
    // folder. A name of 128 bytes still passes.
    if (name.empty() || name == "." || name == ".." || name.size() > 128) return false;
    for (char c : name)
        if (c == '/' || c == '\\' || c == '\0' || c == ':') return false;
    return true;
}

namespace {

std::string unique_suffix() {
    std::random_device rd;
    static const char hex[] = "0123456789abcdef";
    std::string s;
    // The low four bits pick one of the 16 digits, so a suffix is 12 hex digits, or 48 random
    // bits.
    for (int i = 0; i < 12; ++i) s += hex[rd() & 15];
    return s;
}

// Writes the bytes to `path` and makes them durable before it returns; the problem or "".
std::string write_whole(const fs::path& path, const std::string& bytes) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) return "cannot create " + path.string() + ": " + std::strerror(errno);
    // fflush hands stdio's buffer to the system; without it the fsync below could miss bytes still
    // held in the process.
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size() && std::fflush(f) == 0;
    std::string problem = ok ? "" : "cannot write " + path.string() + ": " + std::strerror(errno);
#ifdef GRIM_HAVE_FSYNC
    if (ok && ::fsync(::fileno(f)) != 0) problem = "cannot flush " + path.string() + ": " + std::strerror(errno);
#endif
    // The file is closed whatever happened before, but a close error is reported only if no
    // earlier one was, so the first cause is kept.
    if (std::fclose(f) != 0 && problem.empty()) problem = "cannot close " + path.string() + ": " + std::strerror(errno);
    return problem;
}

// The folder's own entry, so the rename itself survives a power cut.
void flush_folder(const fs::path& folder) {
#ifdef GRIM_HAVE_FSYNC
    if (std::FILE* d = std::fopen(folder.c_str(), "r")) {
        ::fsync(::fileno(d));
        std::fclose(d);
    }
#else
    (void)folder;
#endif
}

constexpr const char* part_mark = ".writing-";
// A write takes a moment; one whose file is this old was cut off (a kill, a power cut).
constexpr auto stale_part_age = std::chrono::hours(1);

// Removes what cut-off writes of `name` left in the folder. A younger part may be another
// machine's write in progress on a synced folder, so it stays.
void remove_stale_parts(const fs::path& folder, const std::string& name) {
    std::error_code ec;
    // For `name` "save" the prefix is "save.writing-", which matches "save.writing-0123456789ab"
    // but neither "save" itself nor the parts of "save2".
    const std::string prefix = name + part_mark;
    const auto now = fs::file_time_type::clock::now();
    // The error_code forms end the loop on a folder that cannot be read instead of throwing; the
    // cleanup is best effort and reports nothing to `put`.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string file = it->path().filename().string();
        if (file.rfind(prefix, 0) != 0) continue;
        // Kept apart from `ec`, so trouble with one file, such as another process removing it
        // first, does not stop the scan.
        std::error_code own;
        if (!it->is_regular_file(own) || it->is_symlink(own)) continue;
        const auto written = fs::last_write_time(it->path(), own);
        // A part written 59 minutes ago stays and one of 61 minutes goes. If the time could not be
        // read, the file is left alone.
        if (!own && now - written > stale_part_age) fs::remove(it->path(), own);
    }
}

}  // namespace

// Runs start to finish inside the call, and `done` is called exactly once on every path. Up to the
// rename the old save is untouched, so a failure before it costs only the new bytes.
void folder_cloud_storage::put(std::string_view name, std::string bytes, put_callback done) {
    if (!cloud_file_name_ok(name)) return done(false, "'" + std::string(name) + "' is not a cloud file name");
    std::error_code ec;
    const fs::path folder(folder_);
    fs::create_directories(folder, ec);
    if (ec) return done(false, "cannot create the cloud folder " + folder_ + ": " + ec.message());
    const fs::path target = folder / std::string(name);
    // A link would send the save somewhere the player did not choose.
    if (fs::is_symlink(fs::symlink_status(target, ec)))
        return done(false, target.string() + " is a symbolic link; the cloud save is not written through it");
    remove_stale_parts(folder, std::string(name));
    // The part sits in the same folder as the target because a rename cannot cross file systems.
    // The random suffix keeps two writers of the same name from sharing a part.
    const fs::path part = folder / (std::string(name) + part_mark + unique_suffix());
    if (std::string problem = write_whole(part, bytes); !problem.empty()) {
        // The half-written part goes at once rather than waiting an hour for the stale sweep;
        // `problem` already holds the text, so reusing `ec` loses nothing.
        fs::remove(part, ec);
        return done(false, problem);
    }
    fs::rename(part, target, ec);
    if (ec) {
        // A separate code, because `ec` still holds the rename's error for the message below.
        std::error_code ignored;
        fs::remove(part, ignored);
        return done(false, "cannot put the cloud save in place at " + target.string() + ": " + ec.message());
    }
    flush_folder(folder);
    done(true, "");
}

// Answers within the call. Each check comes before the step that relies on it: name, link,
// existence, file type, size, then the read.
void folder_cloud_storage::get(std::string_view name, get_callback done) {
    if (!cloud_file_name_ok(name)) return done(std::nullopt, "'" + std::string(name) + "' is not a cloud file name");
    const fs::path path = fs::path(folder_) / std::string(name);
    std::error_code ec;
    if (fs::is_symlink(fs::symlink_status(path, ec)))
        return done(std::nullopt, path.string() + " is a symbolic link; a cloud save is read from a plain file only");
    const fs::file_status st = fs::status(path, ec);
    if (!fs::exists(st)) return done(std::nullopt, "no cloud save in " + folder_);
    if (!fs::is_regular_file(st)) return done(std::nullopt, path.string() + " is not a file");
    const auto size = fs::file_size(path, ec);
    if (ec) return done(std::nullopt, "cannot read " + path.string() + ": " + ec.message());
    // Checked before the buffer is allocated, so a huge file costs no memory. Exactly 65536 bytes
    // is still accepted.
    if (size > cloud_file_limit)
        return done(std::nullopt, path.string() + " holds " + std::to_string(size) + " bytes, more than a cloud save can");
    std::ifstream in(path, std::ios::binary);
    std::string bytes(static_cast<std::size_t>(size), '\0');
    // A read that comes up short sets the stream's fail state, so a file that shrank since its
    // size was taken is an error, not a save padded with zeros. An empty file yields an empty
    // string.
    if (!in || !in.read(bytes.data(), static_cast<std::streamsize>(bytes.size())))
        return done(std::nullopt, "cannot read " + path.string());
    done(std::move(bytes), "");
}

void memory_cloud_storage::reply(std::function<void()> r) {
    // The flag is looked at when the request is made; clearing it later does not release replies
    // already held, which still need `deliver`.
    if (hold_replies)
        held_.push_back(std::move(r));
    else
        r();
}

void memory_cloud_storage::deliver() {
    // Taken out first, so a callback that calls `put` or `get` while replies are held queues for
    // the next `deliver` and does not disturb this loop.
    auto replies = std::move(held_);
    held_.clear();
    for (auto& r : replies) r();
}

void memory_cloud_storage::put(std::string_view name, std::string bytes, put_callback done) {
    // Counts requests as they are made, even while their replies are held.
    ++puts;
    // The file is stored when the reply runs, not when `put` is called, so a held put leaves
    // `files` unchanged. The lambda owns copies of the name and bytes, but holds a plain `this`.
    reply([this, key = std::string(name), bytes = std::move(bytes), done = std::move(done)]() mutable {
        files[key] = std::move(bytes);
        done(true, "");
    });
}

void memory_cloud_storage::get(std::string_view name, get_callback done) {
    reply([this, key = std::string(name), done = std::move(done)] {
        // Looked up when the reply runs: a get held behind a put of the same name finds the new
        // bytes, since replies run in order.
        auto it = files.find(key);
        if (it == files.end()) return done(std::nullopt, "no cloud save yet");
        if (it->second.size() > cloud_file_limit) return done(std::nullopt, "the cloud save is too large");
        done(it->second, "");
    });
}

}  // namespace grim
