#pragma once
// The saved game's files as they stood on disk before the store opened them: the database, its
// write-ahead log ("-wal") and the log's index ("-shm"). Opening a database rewrites the index and
// may fold the log into the file, so what a damaged store is moved aside as comes from this
// snapshot: the three files byte for byte as they were found (platform/sqlite_preference_store.cpp).
#include <optional>
#include <string>

namespace grim {

class store_files {
public:
    // Reads the three files at `path` (any may be missing).
    static store_files read(const std::string& path);

    // Puts the three at `to`, `to-wal` and `to-shm` exactly as read, and removes them from `path`.
    // False when the database could not be moved.
    bool move_aside(const std::string& path, const std::string& to) const;

    // Why the write-ahead log found on disk will not be used (its header is not valid, or it holds
    // no whole change), or nothing when there is no log or it is sound.
    std::optional<std::string> unused_log() const;

private:
    struct file {
        bool exists = false;
        bool held = false;   // read whole (small enough); otherwise moved as it stands
        std::string bytes;
    };
    file main_, wal_, shm_;
};

}  // namespace grim
