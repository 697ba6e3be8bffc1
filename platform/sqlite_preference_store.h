#pragma once
// The game's saved-game store: one SQLite database file in the player's data
// folder (for example "<data dir>/grimholt.db"), one row per key with its kind.
//
// Durability: changes collect in an open transaction and land when `flush()`
// runs (the engine calls it when a frame ends) or when the outermost
// `commit_batch()` closes a full save. The database keeps a write-ahead log
// and syncs it at each commit, so a process killed at any moment leaves the
// last committed state, and a full save lands whole or not at all.
//
// Damage: a file that is not a database, is truncated or scribbled over, or
// fails the integrity check is renamed "<file>.damaged-<date>-<time>" (its
// write-ahead log with it), a log line says so, and a fresh store starts at the
// path. If not even a fresh file can be made (say the folder is read-only) the
// store keeps the game in memory for this run and logs that. Runtime failures
// (a full disk) log one line and keep the changes pending for the next flush.
#include <memory>
#include <string>

#include "platform/log.h"
#include "platform/preference_store.h"

namespace grim {

class sqlite_preference_store final : public preference_store {
public:
    sqlite_preference_store(std::string path, log_sink& log);
    // Lands what is pending. A batch still open is dropped (the last complete
    // save stays), while changes made before it land.
    ~sqlite_preference_store() override;

    sqlite_preference_store(const sqlite_preference_store&) = delete;
    sqlite_preference_store& operator=(const sqlite_preference_store&) = delete;

    void set_int(std::string_view key, std::int32_t value) override;
    void set_string(std::string_view key, std::string_view value) override;
    std::int32_t get_int(std::string_view key) const override;
    std::string get_string(std::string_view key) const override;
    bool has_key(std::string_view key) const override;
    stored_kind kind_of(std::string_view key) const override;
    void delete_key(std::string_view key) override;
    void delete_all() override;

    void begin_batch() override;
    void commit_batch() override;
    void flush() override;

    const std::string& path() const;
    // False when the file could not be opened or made and the game lives in memory.
    bool persistent() const;

private:
    struct impl;
    std::unique_ptr<impl> impl_;
};

}  // namespace grim
