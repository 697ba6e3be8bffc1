#pragma once
// Where the cloud save keeps its snapshot: one named file of bytes, put and fetched whole. Replies
// come on the engine's thread, at once or on a later frame; a backend may also never answer, so the
// game waits for a reply with a timeout of its own.
//
// Backends: a folder (folder_cloud_storage, the game's default; a synced folder carries a save
// from one machine to another) and memory (memory_cloud_storage, for tests and for an engine
// that was given none).
#include <cstddef>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace grim {

// The largest snapshot a backend hands back; anything longer is refused unread.
inline constexpr std::size_t cloud_file_limit = 64 * 1024;

class cloud_storage {
public:
    // ok, or why not (a line for the log).
    using put_callback = std::function<void(bool ok, const std::string& problem)>;
    // The bytes, or none with why not ("no cloud save yet", a read error, too large).
    using get_callback = std::function<void(std::optional<std::string> bytes, const std::string& problem)>;

    virtual ~cloud_storage() = default;
    virtual void put(std::string_view name, std::string bytes, put_callback done) = 0;
    virtual void get(std::string_view name, get_callback done) = 0;
};

// Files in one folder, created when first written. A file is written beside its final name and
// renamed over it once complete and flushed, so a crash leaves the old file or the new one, never
// half of one.
class folder_cloud_storage final : public cloud_storage {
public:
    explicit folder_cloud_storage(std::string folder) : folder_(std::move(folder)) {}
    const std::string& folder() const { return folder_; }

    void put(std::string_view name, std::string bytes, put_callback done) override;
    void get(std::string_view name, get_callback done) override;

private:
    std::string folder_;
};

// Files in memory. `hold_replies` keeps every reply until `deliver` (a slow or silent service).
class memory_cloud_storage final : public cloud_storage {
public:
    std::map<std::string, std::string, std::less<>> files;
    bool hold_replies = false;
    int puts = 0;

    void put(std::string_view name, std::string bytes, put_callback done) override;
    void get(std::string_view name, get_callback done) override;
    void deliver();

private:
    std::vector<std::function<void()>> held_;
    void reply(std::function<void()> r);
};

// Whether a cloud file name is one plain name inside the folder (no separators, no "." or "..").
bool cloud_file_name_ok(std::string_view name);

}  // namespace grim
