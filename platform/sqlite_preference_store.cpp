#include "platform/sqlite_preference_store.h"

#include <sqlite3.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <system_error>
#include <utility>
#include <vector>

#include "platform/date_time.h"
#include "platform/store_files.h"

namespace grim {

namespace {

constexpr int kind_integer = 0;
constexpr int kind_text = 1;

// The one table of the saved game, as created and as SQLite keeps its text in the schema.
#define GRIM_PREFERENCE_TABLE                                                                          \
    "preference ("                                                                                     \
    " key TEXT PRIMARY KEY NOT NULL,"                                                                  \
    " kind INTEGER NOT NULL,"                                                                          \
    " value"                                                                                           \
    ") WITHOUT ROWID"
constexpr const char* schema_sql = "CREATE TABLE IF NOT EXISTS " GRIM_PREFERENCE_TABLE;
constexpr const char* schema_as_kept = "CREATE TABLE " GRIM_PREFERENCE_TABLE;
#undef GRIM_PREFERENCE_TABLE

struct open_result {
    int code = SQLITE_OK;  // SQLITE_OK, or why the file could not serve
    std::string reason;
    bool ok() const { return code == SQLITE_OK; }
};

// Every SQLite database starts with this 16-byte header string.
constexpr char sqlite_magic[] = "SQLite format 3";  // plus its terminating zero: 16 bytes

// An existing, non-empty file that is too short or lacks the header is not
// ours to open (SQLite would take a tiny file for a fresh database).
open_result check_header(const std::string& file) {
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) return {};
    const auto size = std::filesystem::file_size(file, ec);
    if (ec) return {SQLITE_CANTOPEN, "cannot read its size: " + ec.message()};
    if (size == 0) return {};
    if (size < 512) return {SQLITE_NOTADB, "too short for a database (" + std::to_string(size) + " bytes)"};
    std::ifstream in(file, std::ios::binary);
    std::array<char, 16> head{};
    if (!in.read(head.data(), static_cast<std::streamsize>(head.size())))
        return {SQLITE_CANTOPEN, "cannot read it"};
    if (std::memcmp(head.data(), sqlite_magic, sizeof sqlite_magic) != 0)
        return {SQLITE_NOTADB, "not a database"};
    return {};
}

// A path as a file: URI keeps it: '%', '?' and '#' escaped.
std::string uri_path(const std::string& path) {
    std::string out;
    for (char c : path) {
        if (c == '%' || c == '?' || c == '#') {
            static const char hex[] = "0123456789ABCDEF";
            out += '%';
            out += hex[(static_cast<unsigned char>(c) >> 4) & 15];
            out += hex[static_cast<unsigned char>(c) & 15];
        } else {
            out += c;
        }
    }
    return out;
}

std::string stamp_for_file_name() {
    const local_date_time t = now_local();
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%04d%02d%02d-%02d%02d%02d", t.year, t.month, t.day, t.hour,
                  t.minute, t.second);
    return buffer;
}

}  // namespace

struct sqlite_preference_store::impl {
    impl(std::string file, log_sink& sink, sqlite_store_options o)
        : path(std::move(file)), log(sink), options(std::move(o)) {}

    std::string path;
    log_sink& log;
    store_files on_disk;   // the files as found, while the store opens them
    sqlite3* db = nullptr;
    bool persistent = true;
    int batch_depth = 0;
    bool failing = false;  // a failure was logged; quiet until things work again
    sqlite_store_options options;
    bool synced_once = false;          // the first flush with changes lands at once
    sqlite_store_options::clock::time_point last_sync{};
    bool urgent = false;               // sync_now: the next flush lands whatever the pace
    std::uint64_t syncs = 0;
    store_trouble trouble = store_trouble::none;
    bool held = false;   // the file takes no writes: the game lives in memory until it does
    sqlite_store_options::clock::time_point last_try{};

    sqlite_store_options::clock::time_point now() const {
        return options.now ? options.now() : sqlite_store_options::clock::now();
    }
    // Whether a flush in steady play may land its changes now.
    bool sync_due() const { return urgent || !synced_once || now() - last_sync >= options.sync_gap; }

    sqlite3_stmt* upsert = nullptr;
    sqlite3_stmt* select = nullptr;
    sqlite3_stmt* remove = nullptr;
    sqlite3_stmt* remove_all = nullptr;
    sqlite3_stmt* begin = nullptr;
    sqlite3_stmt* commit = nullptr;
    sqlite3_stmt* savepoint = nullptr;
    sqlite3_stmt* release = nullptr;
    sqlite3_stmt* rollback_to = nullptr;

    // One log line each: a multi-line reason (the integrity check's) is joined.
    void line(std::string text) {
        for (char& c : text)
            if (c == '\n' || c == '\r') c = ' ';
        log.warning("preference store: " + text);
    }

    void report(const char* what, int rc) {
        if (failing) return;
        failing = true;
        line(std::string(what) + " failed: " + (db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(rc)));
    }

    bool in_transaction() const { return db != nullptr && sqlite3_get_autocommit(db) == 0; }

    // Runs a statement with no result rows; returns its step code.
    static int run(sqlite3_stmt* s) {
        const int rc = sqlite3_step(s);
        sqlite3_reset(s);
        return rc;
    }

    open_result run_sql(const char* sql) {
        char* message = nullptr;
        const int rc = sqlite3_exec(db, sql, nullptr, nullptr, &message);
        open_result r;
        if (rc != SQLITE_OK) {
            r.code = rc;
            r.reason = message != nullptr ? message : sqlite3_errstr(rc);
        }
        sqlite3_free(message);
        return r;
    }

    open_result prepare(const char* sql, sqlite3_stmt*& s) {
        const int rc = sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &s, nullptr);
        if (rc != SQLITE_OK) return {rc, sqlite3_errmsg(db)};
        return {};
    }

    // Exactly the game's table, or nothing yet (a fresh file): no other table, index, view or trigger.
    open_result check_schema() {
        sqlite3_stmt* list = nullptr;
        if (open_result r = prepare("SELECT type, name, sql FROM sqlite_schema", list); !r.ok()) return r;
        int rows = 0;
        std::string other;
        int rc = SQLITE_OK;
        while ((rc = sqlite3_step(list)) == SQLITE_ROW) {
            ++rows;
            auto text = [&](int column) {
                const unsigned char* t = sqlite3_column_text(list, column);
                return t != nullptr ? std::string(reinterpret_cast<const char*>(t)) : std::string();
            };
            if (text(0) != "table" || text(1) != "preference" || text(2) != schema_as_kept)
                other = text(0) + " '" + text(1) + "'";
        }
        sqlite3_finalize(list);
        if (rc != SQLITE_DONE) return {rc, sqlite3_errmsg(db)};
        if (!other.empty()) return {SQLITE_CORRUPT, "it holds a " + other + " that is not the saved game's table"};
        if (rows > 1) return {SQLITE_CORRUPT, "it holds more than the saved game's table"};
        return {};
    }

    open_result open(const std::string& file) {
        const bool memory = file == ":memory:";
        if (!memory) {
            on_disk = store_files::read(file);
            open_result head = check_header(file);
            if (!head.ok()) return head;
        }
        int rc = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        if (rc != SQLITE_OK) return {rc, db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(rc)};
        sqlite3_busy_timeout(db, 1000);
        // Until the file has passed, closing must not fold the log into it.
        sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);

        // Look before touching: nothing is written to the file until it has passed.
        if (!memory) {
            sqlite3_stmt* check = nullptr;
            if (open_result r = prepare("PRAGMA integrity_check", check); !r.ok()) return r;
            rc = sqlite3_step(check);
            std::string verdict;
            if (rc == SQLITE_ROW) {
                const unsigned char* text = sqlite3_column_text(check, 0);
                verdict = text != nullptr ? reinterpret_cast<const char*>(text) : "";
            }
            sqlite3_finalize(check);
            if (rc != SQLITE_ROW) return {rc, sqlite3_errmsg(db)};
            if (verdict != "ok") return {SQLITE_CORRUPT, "integrity check: " + verdict};
            if (open_result r = check_schema(); !r.ok()) return r;
        }
        if (open_result r = run_sql(schema_sql); !r.ok()) return r;

        const std::pair<const char*, sqlite3_stmt**> statements[] = {
            {"INSERT OR REPLACE INTO preference (key, kind, value) VALUES (?1, ?2, ?3)", &upsert},
            {"SELECT kind, value FROM preference WHERE key = ?1", &select},
            {"DELETE FROM preference WHERE key = ?1", &remove},
            {"DELETE FROM preference", &remove_all},
            {"BEGIN", &begin},
            {"COMMIT", &commit},
            {"SAVEPOINT full_save", &savepoint},
            {"RELEASE full_save", &release},
            {"ROLLBACK TO full_save", &rollback_to},
        };
        for (const auto& [sql, target] : statements)
            if (open_result r = prepare(sql, *target); !r.ok()) return r;
        // Reading every row once makes a damaged table show itself now, not mid-game.
        sqlite3_stmt* scan = nullptr;
        if (open_result r = prepare("SELECT key, kind, value FROM preference", scan); !r.ok()) return r;
        while ((rc = sqlite3_step(scan)) == SQLITE_ROW) {
        }
        sqlite3_finalize(scan);
        if (rc != SQLITE_DONE) return {rc, sqlite3_errmsg(db)};
        // A file opened for reading only (its folder or disk takes no writes) is no place to save.
        if (!memory && sqlite3_db_readonly(db, "main") == 1) return {SQLITE_READONLY, "opened for reading only"};
        if (!memory) {
            // Now that the file has passed, the write-ahead log, synced at each commit.
            sqlite3_stmt* mode = nullptr;
            if (open_result r = prepare("PRAGMA journal_mode=WAL", mode); !r.ok()) return r;
            rc = sqlite3_step(mode);
            const unsigned char* mode_name = rc == SQLITE_ROW ? sqlite3_column_text(mode, 0) : nullptr;
            const bool wal = mode_name != nullptr && std::strcmp(reinterpret_cast<const char*>(mode_name), "wal") == 0;
            sqlite3_finalize(mode);
            if (rc != SQLITE_ROW) return {rc, sqlite3_errmsg(db)};
            // Without one (a file system that cannot share memory) the rollback journal
            // still lands each commit whole.
            if (!wal) line(file + " keeps a rollback journal: no write-ahead log here");
            if (open_result r = run_sql("PRAGMA synchronous=FULL"); !r.ok()) return r;
            // The changes in a log that cannot be used are gone: the game goes on from the file.
            if (auto why = on_disk.unused_log())
                line(file + "-wal was not used (" + *why + "); the game goes on from the last state in " + file);
            sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
        }
        return {};
    }

    static std::array<sqlite3_stmt**, 9> statements_of(impl& i) {
        return {&i.upsert, &i.select, &i.remove, &i.remove_all, &i.begin, &i.commit, &i.savepoint, &i.release, &i.rollback_to};
    }

    ~impl() { close(); }

    void close() {
        for (sqlite3_stmt** s :
             {&upsert, &select, &remove, &remove_all, &begin, &commit, &savepoint, &release, &rollback_to}) {
            sqlite3_finalize(*s);
            *s = nullptr;
        }
        if (db != nullptr) sqlite3_close(db);
        db = nullptr;
    }

    // Puts the damaged file, its write-ahead log and the log's index out of the way, as found.
    bool move_aside(std::string& moved_to) {
        namespace fs = std::filesystem;
        std::error_code ec;
        const std::string base = path + ".damaged-" + stamp_for_file_name();
        moved_to = base;
        for (int n = 2; fs::exists(moved_to, ec); ++n) moved_to = base + "-" + std::to_string(n);
        return on_disk.move_aside(path, moved_to);
    }

    // Why the folder cannot take writes, as far as the file system tells: a read-only mount or
    // folder, or no room left. Nothing when it looks writable.
    store_trouble folder_trouble() const {
        std::filesystem::path folder = std::filesystem::path(path).parent_path();
        if (folder.empty()) folder = ".";
        struct statvfs fs {};
        if (statvfs(folder.c_str(), &fs) != 0) return store_trouble::none;
        if ((fs.f_flag & ST_RDONLY) != 0 || access(folder.c_str(), W_OK) != 0) return store_trouble::read_only;
        // Less than a few pages free: a commit of the log cannot land.
        if (static_cast<unsigned long long>(fs.f_bavail) * fs.f_frsize < 64 * 1024) return store_trouble::disk_full;
        return store_trouble::none;
    }

    static const char* told(store_trouble t) {
        return t == store_trouble::disk_full ? "the disk is full" : "the folder is read-only";
    }

    // The file cannot be written (a full disk, a read-only folder): its saved game is read as it
    // stands into memory, where the game plays it, and written back whole once the file takes
    // writes again (try_writing_again). Never moved aside, never replaced by an empty copy.
    bool hold_in_memory(store_trouble why, const std::string& reason) {
        if (!open(":memory:").ok()) {
            close();
            return false;
        }
        // As SQLite reads it (its log too), or else, where it cannot even share the log's index
        // (a folder that takes no new file), the database file alone as it stands.
        bool read = false;
        for (const char* how : {"?mode=ro", "?mode=ro&immutable=1"}) {
            sqlite3* file = nullptr;
            const std::string uri = "file:" + uri_path(path) + how;
            int rc = sqlite3_open_v2(uri.c_str(), &file, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
            if (rc == SQLITE_OK) {
                sqlite3_backup* copy = sqlite3_backup_init(db, "main", file, "main");
                rc = copy != nullptr ? sqlite3_backup_step(copy, -1) : sqlite3_errcode(db);
                sqlite3_backup_finish(copy);
                read = rc == SQLITE_DONE;
            }
            sqlite3_close(file);
            if (read) break;
        }
        if (!read) {
            close();
            return false;
        }
        trouble = why;
        held = true;
        persistent = false;
        line("cannot write " + path + " (" + told(why) + ": " + reason +
             "); the game plays its saved game from memory and saves it there again as soon as it can");
        return true;
    }

    // While held: once a few seconds, whether the file takes writes again; if so the game's
    // state goes there whole, in one step, and the store goes on from the file.
    void try_writing_again() {
        if (!held || now() - last_try < std::chrono::seconds(5)) return;
        last_try = now();
        if (folder_trouble() != store_trouble::none) return;
        commit_now();   // the memory's own pending changes first
        if (in_transaction()) return;
        impl file(path, log, options);
        file.on_disk = store_files::read(path);
        if (!file.open(path).ok()) return;
        sqlite3_backup* copy = sqlite3_backup_init(file.db, "main", db, "main");
        const int rc = copy != nullptr ? sqlite3_backup_step(copy, -1) : sqlite3_errcode(file.db);
        sqlite3_backup_finish(copy);
        if (rc != SQLITE_DONE) return;
        close();
        std::swap(db, file.db);
        const auto mine = statements_of(*this), theirs = statements_of(file);
        for (std::size_t i = 0; i < mine.size(); ++i) std::swap(*mine[i], *theirs[i]);
        held = false;
        persistent = true;
        trouble = store_trouble::none;
        failing = false;
        line(path + " takes writes again; the game is saved there from now on");
    }

    void start() {
        std::error_code ec;
        const std::filesystem::path parent = std::filesystem::path(path).parent_path();
        if (!parent.empty()) std::filesystem::create_directories(parent, ec);
        if (std::filesystem::exists(path, ec) && std::filesystem::file_size(path, ec) == 0 && !ec)
            line(path + " is empty (0 bytes): it holds no saved game, and the game starts fresh");

        open_result r = open(path);
        if (r.ok()) {
            on_disk = {};
            // Opened, but the disk has no room for a commit: the game plays on, and each commit
            // is tried again at the pace of the syncs until one lands (one line for them all).
            if (folder_trouble() == store_trouble::disk_full) {
                trouble = store_trouble::disk_full;
                failing = true;
                line("cannot write " + path + " (the disk is full); the game plays its saved game and saves it as soon as there is room");
            }
            return;
        }
        close();
        const bool exists = std::filesystem::exists(path, ec);
        const bool damaged = r.code == SQLITE_NOTADB || r.code == SQLITE_CORRUPT;
        if (r.code == SQLITE_BUSY || r.code == SQLITE_LOCKED) {
            line(path + " is in use by another process (" + r.reason + "); this run keeps the game in memory");
        } else if (const store_trouble why = folder_trouble(); !damaged && why != store_trouble::none) {
            if (exists && std::filesystem::file_size(path, ec) > 0 && hold_in_memory(why, r.reason)) return;
            // Nothing to read: a fresh game in memory, written to the file once it can be.
            trouble = why;
            held = true;
            persistent = false;
            line("cannot create " + path + " (" + told(why) + ": " + r.reason +
                 "); the game keeps its saved game in memory and saves it there as soon as it can");
            if (!open(":memory:").ok()) close();
            return;
        } else if (exists) {
            std::string moved_to;
            if (move_aside(moved_to)) {
                line(path + " is damaged (" + r.reason + "); moved it to " + moved_to + " and started a fresh store");
                r = open(path);
                if (r.ok()) return;
                close();
                line("cannot create " + path + " (" + r.reason + "); this run keeps the game in memory");
            } else {
                line(path + " is damaged (" + r.reason + ") and cannot be moved aside; this run keeps the game in memory");
            }
        } else {
            line("cannot create " + path + " (" + r.reason + "); this run keeps the game in memory");
        }
        persistent = false;
        r = open(":memory:");
        if (!r.ok()) {
            close();
            line("cannot open an in-memory store (" + r.reason + ")");
        }
    }

    // Every change since the last commit, one entry per key (its latest), so that a commit the
    // disk refused, which SQLite rolls back, is written again into the next transaction: the game
    // plays on with what it wrote, and nothing it wrote is lost until the process ends. The
    // entries keep their room from one commit to the next.
    struct pending {
        std::string key;
        int kind = kind_integer;   // or kind_deleted
        std::int32_t number = 0;
        std::string text;
    };
    static constexpr int kind_deleted = -1;
    std::vector<pending> journal;
    std::size_t journal_size = 0;
    bool journal_deleted_all = false;
    bool replaying = false;

    void note(std::string_view key, int kind, std::int32_t number, std::string_view text) {
        if (replaying) return;
        std::size_t i = 0;
        while (i < journal_size && journal[i].key != key) ++i;
        if (i == journal_size) {
            if (journal_size == journal.size()) journal.emplace_back();
            ++journal_size;
            journal[i].key.assign(key);
        }
        journal[i].kind = kind;
        journal[i].number = number;
        journal[i].text.assign(text);
    }

    void replay() {
        replaying = true;
        if (journal_deleted_all) erase(remove_all, {});
        for (std::size_t i = 0; i < journal_size; ++i) {
            const pending& p = journal[i];
            if (p.kind == kind_deleted) erase(remove, p.key);
            else write(p.key, p.kind, p.number, p.text);
        }
        replaying = false;
    }

    bool ensure_transaction() {
        if (db == nullptr) return false;
        if (in_transaction()) return true;
        const int rc = run(begin);
        if (rc != SQLITE_DONE) {
            report("begin", rc);
            return false;
        }
        if (!replaying && (journal_size > 0 || journal_deleted_all)) replay();
        return true;
    }

    void commit_now() {
        if (!in_transaction()) return;
        const int rc = run(commit);
        if (rc == SQLITE_DONE) {
            failing = false;
            urgent = false;
            synced_once = true;
            last_sync = now();
            if (persistent) ++syncs;
            if (!held) trouble = store_trouble::none;
            journal_size = 0;
            journal_deleted_all = false;
            return;
        }
        last_sync = now();  // a full disk is tried again at the pace of the syncs, not every frame
        synced_once = true;
        if (rc == SQLITE_FULL) trouble = store_trouble::disk_full;
        report("commit", rc);
        // The changes stay pending (or, rolled back, are written again from the journal) and
        // the next flush tries again.
    }

    void write(std::string_view key, int kind, std::int32_t number, std::string_view text) {
        if (!ensure_transaction()) return;
        sqlite3_bind_text(upsert, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        sqlite3_bind_int(upsert, 2, kind);
        if (kind == kind_integer) {
            sqlite3_bind_int(upsert, 3, number);
        } else {
            sqlite3_bind_text(upsert, 3, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
        }
        const int rc = run(upsert);
        if (rc != SQLITE_DONE) report("write", rc);
        note(key, kind, number, text);
    }

    // Looks the key up; calls `use(kind, statement)` on the row while it is current.
    template <typename F>
    void read(std::string_view key, F&& use) {
        if (db == nullptr) return;
        if (!in_transaction() && (journal_size > 0 || journal_deleted_all)) ensure_transaction();
        sqlite3_bind_text(select, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        const int rc = sqlite3_step(select);
        if (rc == SQLITE_ROW) use(sqlite3_column_int(select, 0), select);
        sqlite3_reset(select);
        if (rc != SQLITE_ROW && rc != SQLITE_DONE) report("read", rc);
    }

    void erase(sqlite3_stmt* s, std::string_view key) {
        if (!ensure_transaction()) return;
        if (s == remove) sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        const int rc = run(s);
        if (rc != SQLITE_DONE) report("delete", rc);
        if (replaying) return;
        if (s == remove) {
            note(key, kind_deleted, 0, {});
        } else {
            journal_size = 0;
            journal_deleted_all = true;
        }
    }
};

sqlite_preference_store::sqlite_preference_store(std::string path, log_sink& log, sqlite_store_options options)
    : impl_(std::make_unique<impl>(std::move(path), log, std::move(options))) {
    impl_->start();
}

sqlite_preference_store::~sqlite_preference_store() {
    impl& s = *impl_;
    if (s.batch_depth > 0 && s.in_transaction()) {
        impl::run(s.rollback_to);
        impl::run(s.release);
        s.line("an unfinished save was dropped; the last complete save stays");
    }
    s.batch_depth = 0;
    s.commit_now();
    s.close();
}

void sqlite_preference_store::set_int(std::string_view key, std::int32_t value) {
    impl_->write(key, kind_integer, value, {});
}

void sqlite_preference_store::set_string(std::string_view key, std::string_view value) {
    impl_->write(key, kind_text, 0, value);
}

std::int32_t sqlite_preference_store::get_int(std::string_view key) const {
    std::int32_t out = 0;
    impl_->read(key, [&](int kind, sqlite3_stmt* s) {
        if (kind != kind_integer || sqlite3_column_type(s, 1) != SQLITE_INTEGER) return;
        const sqlite3_int64 v = sqlite3_column_int64(s, 1);
        if (v >= std::numeric_limits<std::int32_t>::min() && v <= std::numeric_limits<std::int32_t>::max())
            out = static_cast<std::int32_t>(v);
    });
    return out;
}

std::string sqlite_preference_store::get_string(std::string_view key) const {
    std::string out;
    impl_->read(key, [&](int kind, sqlite3_stmt* s) {
        if (kind != kind_text || sqlite3_column_type(s, 1) != SQLITE_TEXT) return;
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, 1));
        const int size = sqlite3_column_bytes(s, 1);
        if (text != nullptr && size > 0) out.assign(text, static_cast<std::size_t>(size));
    });
    return out;
}

bool sqlite_preference_store::has_key(std::string_view key) const {
    bool found = false;
    impl_->read(key, [&](int, sqlite3_stmt*) { found = true; });
    return found;
}

stored_kind sqlite_preference_store::kind_of(std::string_view key) const {
    stored_kind kind = stored_kind::absent;
    impl_->read(key, [&](int k, sqlite3_stmt*) {
        kind = k == kind_integer ? stored_kind::integer : (k == kind_text ? stored_kind::text : stored_kind::absent);
    });
    return kind;
}

std::optional<std::string> sqlite_preference_store::odd_value(std::string_view key) const {
    std::optional<std::string> odd;
    impl_->read(key, [&](int kind, sqlite3_stmt* s) {
        const int type = sqlite3_column_type(s, 1);
        if (kind != kind_integer && kind != kind_text) {
            odd = "has a row of unknown kind " + std::to_string(kind);
        } else if (type == SQLITE_NULL) {
            odd = "holds NULL";
        } else if (type == SQLITE_BLOB) {
            odd = "holds a blob of " + std::to_string(sqlite3_column_bytes(s, 1)) + " bytes";
        } else if (type == SQLITE_FLOAT) {
            char text[40];
            std::snprintf(text, sizeof text, "%.17g", sqlite3_column_double(s, 1));
            odd = std::string("holds a real (") + text + ")";
        } else if (kind == kind_integer && type == SQLITE_TEXT) {
            odd = "holds a text in a number's row";
        } else if (kind == kind_text && type == SQLITE_INTEGER) {
            odd = "holds a number (" + std::to_string(sqlite3_column_int64(s, 1)) + ") in a text's row";
        } else if (kind == kind_integer) {
            const sqlite3_int64 v = sqlite3_column_int64(s, 1);
            if (v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::int32_t>::max())
                odd = "holds " + std::to_string(v) + ", outside 32 bits";
        }
    });
    return odd;
}

void sqlite_preference_store::delete_key(std::string_view key) { impl_->erase(impl_->remove, key); }

void sqlite_preference_store::delete_all() { impl_->erase(impl_->remove_all, {}); }

void sqlite_preference_store::begin_batch() {
    impl& s = *impl_;
    if (s.batch_depth++ > 0) return;
    if (!s.ensure_transaction()) return;
    const int rc = impl::run(s.savepoint);
    if (rc != SQLITE_DONE) s.report("begin save", rc);
}

void sqlite_preference_store::commit_batch() {
    impl& s = *impl_;
    if (s.batch_depth == 0) return;  // unmatched: nothing to close
    if (--s.batch_depth > 0) return;
    if (s.in_transaction()) {
        const int rc = impl::run(s.release);
        if (rc != SQLITE_DONE) s.report("end save", rc);
    }
    s.commit_now();
}

void sqlite_preference_store::flush() {
    if (impl_->batch_depth > 0) return;  // the batch lands whole when it closes
    impl_->try_writing_again();
    impl& s = *impl_;
    if (!s.in_transaction() && (s.journal_size > 0 || s.journal_deleted_all)) s.ensure_transaction();
    if (!s.in_transaction() || !s.sync_due()) return;
    s.commit_now();
}

store_trouble sqlite_preference_store::trouble() const { return impl_->trouble; }

void sqlite_preference_store::sync_now() { impl_->urgent = true; }

std::uint64_t sqlite_preference_store::syncs() const { return impl_->syncs; }

const std::string& sqlite_preference_store::path() const { return impl_->path; }

bool sqlite_preference_store::persistent() const { return impl_->persistent; }

}  // namespace grim
