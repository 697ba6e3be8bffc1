#pragma once
// The game's saved-game store: one SQLite database file in the player's data
// folder (for example "<data dir>/grimholt.db"), one row per key with its kind.
//
// Durability: changes collect in an open transaction. Each commit is one
// moment of the game and syncs the database's write-ahead log to the disk, so
// a process killed, or a machine losing power, at any instant leaves the last
// commit. Commits are paced by the wall clock: a `flush()` (the engine calls it
// when a frame ends) lands the changes only when the last sync is at least
// `sync_gap` old, so steady play syncs at most twice a second; a later flush,
// or closing the store, lands what waits. The outermost `commit_batch()` (a full
// save) and the first flush after `sync_now()` (something paid for or paid
// out) land and sync at once. A kill or a power loss costs at most the changes
// of the last half second of steady play, never a whole save or a payment.
//
// Damage: a file that is not a database, is truncated or scribbled over, or
// fails the integrity check is renamed "<file>.damaged-<date>-<time>" (its
// write-ahead log with it), a log line says so, and a fresh store starts at the
// path. If not even a fresh file can be made (say the folder is read-only) the
// store keeps the game in memory for this run and logs that. Runtime failures
// (a full disk) log one line and keep the changes pending for the next flush.
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/log.h"
#include "platform/preference_store.h"

namespace grim {

struct sqlite_store_options {
    using clock = std::chrono::steady_clock;
    // The least wall time between two syncs of steady play; zero lands every flush that has changes.
    std::chrono::milliseconds sync_gap{500};
    std::function<clock::time_point()> now;   // the steady clock when empty
};

class sqlite_preference_store final : public preference_store {
public:
    sqlite_preference_store(std::string path, log_sink& log, sqlite_store_options options = {});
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
    std::optional<std::string> odd_value(std::string_view key) const override;
    void delete_key(std::string_view key) override;
    void delete_all() override;

    void begin_batch() override;
    void commit_batch() override;
    void flush() override;
    void sync_now() override;
    store_trouble trouble() const override;

    const std::string& path() const;
    // False when the file could not be opened or made and the game lives in memory.
    bool persistent() const;
    // Commits that landed changes on the disk since the store opened (each one sync of its log).
    std::uint64_t syncs() const;

private:
    struct impl;
    std::unique_ptr<impl> impl_;
};

}  // namespace grim
