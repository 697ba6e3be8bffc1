#include "platform/nats/nats_room.h"

#include <nats/nats.h>

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <random>
#include <thread>
#include <vector>

#include "platform/log.h"
#include "platform/nats/room_seal.h"

namespace grim {
namespace {

using clock_type = std::chrono::steady_clock;
constexpr const char* waiting_key = "waiting";
constexpr std::size_t id_length = 32;   // 128 bits in hex
constexpr std::size_t key_length = 64;  // a public key in hex

// Message kinds on a room subject, each sealed with its sequence number (room_seal.h).
constexpr std::uint8_t kind_message = 'M';
constexpr std::uint8_t kind_heartbeat = 'H';
constexpr std::uint8_t kind_leave = 'L';

// The bounds of what an opponent, or anyone on the server, can make the game hold. The client
// library keeps at most this much of the room's subject waiting for its callback and drops the
// rest; a real race sends a few hundred messages a second, so the opponent's messages are taken
// at most at opponent_rate a second (in bursts of as many); the ones that come before the match is
// reported wait in a short queue of their own. With the mailbox (room.h), the room never holds
// much more than 4 MiB + 16,384 x ~120 bytes in the library, 256 KiB early and 7.5 MiB in the
// mailbox: some 14 MiB whatever arrives.
constexpr int pending_messages_limit = 16 * 1024;
constexpr int pending_bytes_limit = 4 * 1024 * 1024;
constexpr double opponent_rate = 50000;
constexpr std::size_t early_limit = 64;
constexpr std::size_t early_bytes_limit = 256 * 1024;

std::string random_id() {
    std::random_device device;   // the system's unpredictable source
    static constexpr char hex[] = "0123456789abcdef";
    std::string id;
    id.reserve(id_length);
    while (id.size() < id_length) {
        std::uint32_t bits = device();
        for (int i = 0; i < 8 && id.size() < id_length; ++i, bits >>= 4) id.push_back(hex[bits & 15u]);
    }
    return id;
}

bool is_id(std::string_view s) {
    if (s.size() != id_length) return false;
    for (char c : s)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

// A waiting player's ticket: its id and the public key of its search, "<id> <key>".
struct ticket {
    std::string id;
    room_key key{};
};
std::optional<ticket> read_ticket(std::string_view text) {
    if (text.size() != id_length + 1 + key_length || text[id_length] != ' ') return std::nullopt;
    const auto key = room_key_from_hex(text.substr(id_length + 1));
    if (!is_id(text.substr(0, id_length)) || !key) return std::nullopt;
    return ticket{std::string(text.substr(0, id_length)), *key};
}

// An invitation: "invite <inviter's id> <room> <inviter's key>".
struct invitation {
    std::string from, room;
    room_key key{};
};
std::optional<invitation> read_invitation(std::string_view text) {
    constexpr std::string_view word = "invite ";
    if (text.size() != word.size() + 2 * (id_length + 1) + key_length || !text.starts_with(word)) return std::nullopt;
    text.remove_prefix(word.size());
    if (text[id_length] != ' ' || text[2 * id_length + 1] != ' ') return std::nullopt;
    const std::string_view from = text.substr(0, id_length), room = text.substr(id_length + 1, id_length);
    const auto key = room_key_from_hex(text.substr(2 * (id_length + 1)));
    if (!is_id(from) || !is_id(room) || !key) return std::nullopt;
    return invitation{std::string(from), std::string(room), *key};
}

std::string status_text(natsStatus s) {
    std::string text = natsStatus_GetText(s);
    natsStatus last = NATS_OK;
    const char* detail = nats_GetLastError(&last);
    if (detail != nullptr && *detail != '\0') text += std::string(" (") + detail + ")";
    return text;
}

std::string room_subject(std::string_view room, std::string_view sender) {
    return "grimholt.duel.room." + std::string(room) + "." + std::string(sender);
}
std::string invite_subject(std::string_view player) { return "grimholt.duel.invite." + std::string(player); }

std::string getenv_text(const char* name) {
    const char* v = std::getenv(name);
    return v != nullptr ? std::string(v) : std::string();
}

struct address_parts {
    bool tls = false;
    std::string host;
};

std::optional<address_parts> split_address(std::string_view address, std::string& problem) {
    address_parts parts;
    std::string_view rest;
    if (address.starts_with("nats://")) {
        rest = address.substr(7);
    } else if (address.starts_with("tls://")) {
        parts.tls = true;
        rest = address.substr(6);
    } else {
        problem = "the address must start with nats:// or tls://";
        return std::nullopt;
    }
    for (char c : rest)
        if (static_cast<unsigned char>(c) <= ' ' || c == 0x7f) {
            problem = "the address holds a space or a control character";
            return std::nullopt;
        }
    if (rest.find('@') != std::string_view::npos) {
        problem = "the address holds a user name or password; set GRIMHOLT_DUEL_USER and "
                  "GRIMHOLT_DUEL_PASSWORD or GRIMHOLT_DUEL_TOKEN instead";
        return std::nullopt;
    }
    if (rest.find_first_of("/?#,") != std::string_view::npos) {
        problem = "the address must be a host and a port only";
        return std::nullopt;
    }
    std::string_view host = rest;
    if (host.starts_with('[')) {
        const auto close = host.find(']');
        if (close == std::string_view::npos) {
            problem = "the address's [host] is not closed";
            return std::nullopt;
        }
        std::string_view after = host.substr(close + 1);
        host = host.substr(1, close - 1);
        if (!after.empty() && !after.starts_with(':')) {
            problem = "the address must be a host and a port only";
            return std::nullopt;
        }
        rest = after.empty() ? std::string_view() : after.substr(1);
    } else {
        const auto colon = host.rfind(':');
        rest = colon == std::string_view::npos ? std::string_view() : host.substr(colon + 1);
        if (colon != std::string_view::npos) host = host.substr(0, colon);
        if (colon != std::string_view::npos && rest.empty()) {
            problem = "the address's port is empty";
            return std::nullopt;
        }
    }
    if (host.empty()) {
        problem = "the address has no host";
        return std::nullopt;
    }
    if (!rest.empty()) {
        int port = 0;
        for (char c : rest) {
            if (c < '0' || c > '9' || port > 65535) {
                problem = "the address's port is not a number from 1 to 65535";
                return std::nullopt;
            }
            port = port * 10 + (c - '0');
        }
        if (port < 1 || port > 65535) {
            problem = "the address's port is not a number from 1 to 65535";
            return std::nullopt;
        }
    }
    parts.host = std::string(host);
    return parts;
}

}  // namespace

nats_room_settings nats_room_settings_from_environment() {
    nats_room_settings s;
    s.address = getenv_text("GRIMHOLT_DUEL_SERVER");
    s.user = getenv_text("GRIMHOLT_DUEL_USER");
    s.password = getenv_text("GRIMHOLT_DUEL_PASSWORD");
    s.token = getenv_text("GRIMHOLT_DUEL_TOKEN");
    s.ca_file = getenv_text("GRIMHOLT_DUEL_CA");
    return s;
}

std::optional<std::string> nats_address_problem(std::string_view address) {
    std::string problem;
    if (split_address(address, problem)) return std::nullopt;
    return problem;
}

// What the library's threads touch of one room. Each subscription holds a share of it, given
// back when the library says the subscription's last callback has returned.
struct room_link {
    room_link(std::shared_ptr<room_mailbox> m, std::uint64_t g, std::string peer, room_seal s)
        : mailbox(std::move(m)), generation(g), peer_id(std::move(peer)), seal(s) {}

    std::shared_ptr<room_mailbox> mailbox;
    const std::uint64_t generation;
    const std::string peer_id;
    const room_seal seal;
    std::atomic<clock_type::rep> last_heard{0};
    std::atomic<bool> peer_gone{false};
    std::atomic<bool> at_top{false};   // the opponent's numbers are used up: the room must end
    // What was dropped, counted here and told by the room's thread once a second at most.
    std::atomic<std::uint64_t> unverified{0}, over_rate{0}, lost{0}, too_long{0};

    std::mutex mutex;                  // the fields below
    bool open = false;                 // the game has heard of the match: messages go through
    room_sequence sequence;            // the opponent's numbers
    std::vector<std::vector<std::uint8_t>> early;   // messages that came before the match was reported
    std::size_t early_bytes = 0;
    double tokens = opponent_rate;     // the opponent's messages that may come now
    clock_type::time_point tokens_at = clock_type::now();

    void heard() { last_heard = clock_type::now().time_since_epoch().count(); }

    bool take_token() {
        const auto t = clock_type::now();
        tokens = std::min(opponent_rate, tokens + opponent_rate * std::chrono::duration<double>(t - tokens_at).count());
        tokens_at = t;
        if (tokens < 1) return false;
        tokens -= 1;
        return true;
    }

    // One message from the room's subject. Only what the opponent sealed for this room counts,
    // and is weighed against the sequence; anything else (another client's, another room's, an
    // altered one) is dropped before it can move the count or keep a silent opponent alive.
    void on_message(std::span<const std::uint8_t> data) {
        if (data.size() > room_message_limit + room_seal_overhead) {   // dropped before the hash is worked out
            ++too_long;
            return;
        }
        const auto m = seal.open(data);
        if (!m) {
            ++unverified;
            return;
        }
        std::lock_guard lock(mutex);
        const room_sequence::verdict v = sequence.receive(m->sequence);
        if (v.at_top) {
            at_top = true;
            return;
        }
        if (!v.take) return;   // already had it
        lost += v.lost;
        heard();
        if (peer_gone) return;
        if (m->kind == kind_leave) {
            peer_gone = true;
            mailbox->peers(generation, false, peer_id);
            return;
        }
        if (m->kind != kind_message) return;   // a heartbeat: heard, nothing more
        if (!take_token()) {
            ++over_rate;
            return;
        }
        if (open) {
            mailbox->message(generation, peer_id, m->bytes);   // a full mailbox counts its own drops
        } else if (early.size() < early_limit && early_bytes + m->bytes.size() <= early_bytes_limit) {
            early.emplace_back(m->bytes.begin(), m->bytes.end());
            early_bytes += m->bytes.size();
        } else {
            ++over_rate;
        }
    }

    void open_up() {
        std::lock_guard lock(mutex);
        open = true;
        for (const auto& m : early) mailbox->message(generation, peer_id, m);
        early.clear();
        early_bytes = 0;
    }
};

// What the library tells of the connection, on its own thread: each break of the link counts.
// The library owns one share per connection, given back in its closed callback, its last.
struct link_watch {
    std::atomic<std::uint64_t> breaks{0};
};

namespace {

void on_room_message(natsConnection*, natsSubscription*, natsMsg* msg, void* closure) {
    auto& link = *static_cast<std::shared_ptr<room_link>*>(closure);
    link->on_message({reinterpret_cast<const std::uint8_t*>(natsMsg_GetData(msg)),
                      static_cast<std::size_t>(natsMsg_GetDataLength(msg))});
    natsMsg_Destroy(msg);
}

void on_room_complete(void* closure) { delete static_cast<std::shared_ptr<room_link>*>(closure); }

void on_link_broken(natsConnection*, void* closure) { ++(*static_cast<std::shared_ptr<link_watch>*>(closure))->breaks; }

void on_link_closed(natsConnection* nc, void* closure) {
    on_link_broken(nc, closure);
    delete static_cast<std::shared_ptr<link_watch>*>(closure);
}

// A slow-consumer report of a subscription past its pending limits: the drops are counted by
// the library and told by the room's thread; the report itself needs nothing more.
void on_async_error(natsConnection*, natsSubscription*, natsStatus, void*) {}

}  // namespace

struct nats_room::impl {
    explicit impl(nats_room_settings s) : settings(std::move(s)), mailbox(std::make_shared<room_mailbox>()) {}

    nats_room_settings settings;
    std::shared_ptr<room_mailbox> mailbox;

    // The room's thread only (and the destructor, once it has stopped).
    natsConnection* conn = nullptr;
    jsCtx* js = nullptr;
    kvStore* kv = nullptr;
    std::shared_ptr<link_watch> watch;
    clock_type::time_point drops_told_at{};
    std::uint64_t pending_dropped_told = 0;

    // The game's thread only.
    room_listener* listener = nullptr;
    std::vector<std::uint8_t> send_buffer;

    enum class phase { idle, seeking, in_room };
    mutable std::mutex mutex;   // the fields below
    std::condition_variable wake;
    std::thread worker;
    bool stop = false;
    bool seek_pending = false;
    phase now = phase::idle;
    std::uint64_t generation = 0;
    std::string self;
    std::shared_ptr<room_link> link;
    natsSubscription* room_sub = nullptr;
    std::string out_subject;
    std::optional<room_seal> seal;          // the room's keys
    room_sequence send_sequence;            // the own numbers
    bool send_at_top = false;               // the own numbers are used up: the room must end
    std::uint64_t breaks_at_match = 0;      // the link's breaks counted when the room was made
    clock_type::time_point next_heartbeat{};

    void start_worker() {
        worker = std::thread([this] { run(); });
    }

    bool current(std::uint64_t g) {
        std::lock_guard lock(mutex);
        return !stop && generation == g;
    }

    // Seals and sends one message of the room; false when it cannot go.
    bool publish_locked(std::uint8_t kind, std::span<const std::uint8_t> bytes = {}) {
        if (conn == nullptr || out_subject.empty() || !seal) return false;
        const auto seq = send_sequence.next_to_send(kind == kind_leave);
        if (!seq) {
            send_at_top = true;
            return false;
        }
        seal->seal(kind, *seq, bytes, send_buffer);
        return natsConnection_Publish(conn, out_subject.c_str(), send_buffer.data(),
                                      static_cast<int>(send_buffer.size())) == NATS_OK;
    }

    // With the mutex held: out of the room (telling the opponent when `say_goodbye`) or the search.
    void part_locked(bool say_goodbye) {
        if (now == phase::in_room && say_goodbye) publish_locked(kind_leave);
        if (room_sub != nullptr) {
            natsSubscription_Unsubscribe(room_sub);
            natsSubscription_Destroy(room_sub);
            room_sub = nullptr;
        }
        link.reset();
        out_subject.clear();
        seal.reset();
        send_at_top = false;
        now = phase::idle;
        self.clear();
        generation = mailbox->next_generation();
    }

    // With the mutex held: the own link broke in the room. The room is gone without a goodbye
    // (nothing would carry it), and the game hears that the fault is its own link's; the
    // connection is made afresh for the next search.
    void link_lost_locked(const std::string& why) {
        part_locked(false);
        disconnect();
        mailbox->log(generation, "duel room: the connection to the duel server was lost (" + why +
                                     "): the duel ends without a result");
        mailbox->link_lost(generation);
    }

    // With the mutex held: a side's sequence numbers are used up, so the room ends rather than
    // count round to numbers already had.
    void end_at_top_locked(const char* whose) {
        part_locked(true);
        mailbox->log(generation, std::string("duel room: ") + whose + " message numbers are used up: the room ends");
        mailbox->left(generation);
    }

    void fail(std::uint64_t g, const std::string& why) {
        mailbox->log(g, "duel room: cannot look for an opponent: " + why);
        mailbox->connected(g, false);
        std::lock_guard lock(mutex);
        if (generation == g) now = phase::idle;
    }

    void disconnect() {
        if (kv != nullptr) kvStore_Destroy(kv);
        if (js != nullptr) jsCtx_Destroy(js);
        if (conn != nullptr) natsConnection_Destroy(conn);
        kv = nullptr;
        js = nullptr;
        conn = nullptr;
        watch.reset();
    }

    // Connects (or keeps the connection) and opens the matching bucket; the reason when it cannot.
    std::optional<std::string> connect() {
        if (conn != nullptr && natsConnection_Status(conn) == NATS_CONN_STATUS_CONNECTED && kv != nullptr)
            return std::nullopt;
        {
            std::lock_guard lock(mutex);
            disconnect();
        }
        if (settings.address.empty()) return "this game has no duel server set";
        std::string problem;
        const auto parts = split_address(settings.address, problem);
        if (!parts) return "the duel server's address cannot be used: " + problem;   // it may hold a password

        natsOptions* opts = nullptr;
        natsStatus s = natsOptions_Create(&opts);
        if (s == NATS_OK) s = natsOptions_SetURL(opts, settings.address.c_str());
        if (s == NATS_OK) s = natsOptions_SetTimeout(opts, settings.connect_timeout.count());
        if (s == NATS_OK) s = natsOptions_SetSendAsap(opts, true);   // a duel message goes out at once
        if (s == NATS_OK) s = natsOptions_SetMaxReconnect(opts, 5);
        if (s == NATS_OK) s = natsOptions_SetReconnectWait(opts, 500);
        // A ping a second, and the link counts as broken after two unanswered: a link that
        // silently stopped carrying shows within three seconds, before an opponent's silence would.
        if (s == NATS_OK) s = natsOptions_SetPingInterval(opts, 1000);
        if (s == NATS_OK) s = natsOptions_SetMaxPingsOut(opts, 2);
        if (s == NATS_OK) s = natsOptions_SetErrorHandler(opts, on_async_error, nullptr);
        auto made_watch = std::make_shared<link_watch>();
        auto* watch_closure = new std::shared_ptr<link_watch>(made_watch);
        if (s == NATS_OK) s = natsOptions_SetDisconnectedCB(opts, on_link_broken, watch_closure);
        if (s == NATS_OK) s = natsOptions_SetClosedCB(opts, on_link_closed, watch_closure);
        if (s == NATS_OK && !settings.user.empty())
            s = natsOptions_SetUserInfo(opts, settings.user.c_str(), settings.password.c_str());
        if (s == NATS_OK && !settings.token.empty()) s = natsOptions_SetToken(opts, settings.token.c_str());
        if (s == NATS_OK && parts->tls) {
            s = natsOptions_SetSecure(opts, true);
            if (s == NATS_OK) s = natsOptions_SetExpectedHostname(opts, parts->host.c_str());
            if (s == NATS_OK && !settings.ca_file.empty())
                s = natsOptions_LoadCATrustedCertificates(opts, settings.ca_file.c_str());
        }
        natsConnection* made = nullptr;
        if (s == NATS_OK) s = natsConnection_Connect(&made, opts);
        natsOptions_Destroy(opts);
        if (s != NATS_OK) {
            // A connection never made calls none of its callbacks: the share is still ours.
            if (made != nullptr) natsConnection_Destroy(made);
            else delete watch_closure;
            return "cannot reach the duel server at " + settings.address + ": " + status_text(s);
        }

        jsOptions jo;
        jsOptions_Init(&jo);
        jo.Wait = settings.connect_timeout.count();
        jsCtx* made_js = nullptr;
        kvStore* made_kv = nullptr;
        s = natsConnection_JetStream(&made_js, made, &jo);
        if (s == NATS_OK) {
            s = js_KeyValue(&made_kv, made_js, settings.bucket.c_str());
            if (s == NATS_NOT_FOUND) {
                kvConfig cfg;
                kvConfig_Init(&cfg);
                cfg.Bucket = settings.bucket.c_str();
                cfg.History = 1;
                s = js_CreateKeyValue(&made_kv, made_js, &cfg);
                if (s != NATS_OK) s = js_KeyValue(&made_kv, made_js, settings.bucket.c_str());   // made by another
            }
        }
        std::lock_guard lock(mutex);
        conn = made;
        js = made_js;
        kv = made_kv;
        watch = made_watch;
        if (s != NATS_OK) {
            const std::string why = "the duel server at " + settings.address +
                                    " has no matching bucket (is JetStream on?): " + status_text(s);
            disconnect();
            return why;
        }
        return std::nullopt;
    }

    // The waiting key: its value and revision; nullopt value when it does not exist.
    struct waiting_entry {
        natsStatus status = NATS_OK;
        std::optional<std::string> value;
        std::uint64_t revision = 0;
    };
    waiting_entry read_waiting() {
        waiting_entry w;
        kvEntry* e = nullptr;
        w.status = kvStore_Get(&e, kv, waiting_key);
        if (w.status == NATS_OK) {
            const char* v = kvEntry_ValueString(e);
            w.value = v != nullptr ? v : "";
            w.revision = kvEntry_Revision(e);
        }
        kvEntry_Destroy(e);
        if (w.status == NATS_NOT_FOUND) w.status = NATS_OK;
        return w;
    }

    // Subscribes to the opponent's subject of `room`; the match is not reported yet.
    bool join(std::uint64_t g, const std::string& room, const std::string& peer, const room_seal& keys) {
        auto made = std::make_shared<room_link>(mailbox, g, peer, keys);
        made->heard();
        auto* closure = new std::shared_ptr<room_link>(made);
        natsSubscription* sub = nullptr;
        natsStatus s = natsConnection_Subscribe(&sub, conn, room_subject(room, peer).c_str(), on_room_message, closure);
        if (s == NATS_OK) s = natsSubscription_SetPendingLimits(sub, pending_messages_limit, pending_bytes_limit);
        if (s == NATS_OK) s = natsSubscription_SetOnCompleteCB(sub, on_room_complete, closure);
        if (s != NATS_OK) {
            if (sub != nullptr) {
                natsSubscription_Unsubscribe(sub);
                natsSubscription_Destroy(sub);
            }
            delete closure;   // the library did not take it, or dropped it with the failed subscription
            mailbox->log(g, "duel room: cannot listen to the room: " + status_text(s));
            return false;
        }
        std::lock_guard lock(mutex);
        if (generation != g) {
            natsSubscription_Unsubscribe(sub);
            natsSubscription_Destroy(sub);
            return false;
        }
        room_sub = sub;
        link = made;
        out_subject = room_subject(room, self);
        seal = keys;
        send_sequence = room_sequence();
        pending_dropped_told = 0;
        return true;
    }

    // Drops a room subscribed to but never reported (the invited player did not answer).
    void unjoin(std::uint64_t g) {
        std::lock_guard lock(mutex);
        if (generation != g || room_sub == nullptr) return;
        natsSubscription_Unsubscribe(room_sub);
        natsSubscription_Destroy(room_sub);
        room_sub = nullptr;
        link.reset();
        out_subject.clear();
        seal.reset();
    }

    // The match is made: the game hears of it, then the opponent's messages flow.
    void matched(std::uint64_t g) {
        std::shared_ptr<room_link> l;
        {
            std::lock_guard lock(mutex);
            if (generation != g || link == nullptr) return;
            now = phase::in_room;
            breaks_at_match = watch != nullptr ? watch->breaks.load() : 0;
            next_heartbeat = clock_type::now();
            l = link;
        }
        mailbox->progress(g, 100);
        mailbox->connected(g, true);
        mailbox->peers(g, true, l->peer_id);
        l->heard();
        l->open_up();
        wake.notify_all();
    }

    void withdraw_ticket(const std::string& own) {
        const waiting_entry w = read_waiting();
        std::uint64_t rev = 0;
        if (w.value && *w.value == own) kvStore_UpdateString(&rev, kv, waiting_key, "", w.revision);
    }

    void run_seek(std::uint64_t g) {
        if (auto why = connect()) return fail(g, *why);
        const std::string me = random_id();
        const room_keys keys = room_keys::make();   // this search's; the ticket and the invitation carry the public half
        const std::string own_ticket = me + " " + keys.public_hex();
        {
            std::lock_guard lock(mutex);
            if (generation != g) return;
            self = me;
        }
        mailbox->progress(g, 10);

        natsSubscription* invites = nullptr;
        natsStatus s = natsConnection_SubscribeSync(&invites, conn, invite_subject(me).c_str());
        if (s != NATS_OK) return fail(g, "cannot listen for invitations: " + status_text(s));
        struct sub_guard {
            natsSubscription* sub;
            ~sub_guard() {
                natsSubscription_Unsubscribe(sub);
                natsSubscription_Destroy(sub);
            }
        } guard{invites};

        int trouble = 0;   // server errors in a row; races lost are not trouble
        bool posted = false;
        while (current(g)) {
            if (trouble > 50) return fail(g, "the matching bucket keeps failing");
            if (!posted) {
                const waiting_entry w = read_waiting();
                if (w.status != NATS_OK) {
                    ++trouble;
                    std::this_thread::sleep_for(std::chrono::milliseconds(20));
                    continue;
                }
                std::uint64_t rev = 0;
                if (!w.value || w.value->empty() || *w.value == own_ticket) {
                    // Nobody waits: post the ticket, if nobody else posted one first.
                    const natsStatus put =
                        !w.value ? kvStore_CreateString(&rev, kv, waiting_key, own_ticket.c_str())
                                 : kvStore_UpdateString(&rev, kv, waiting_key, own_ticket.c_str(), w.revision);
                    if (put == NATS_OK) {
                        posted = true;
                        mailbox->progress(g, 50);
                    } else {
                        ++trouble;
                    }
                    continue;
                }
                const auto waiting = read_ticket(*w.value);
                if (!waiting) {   // not a ticket of ours: clear it for everyone
                    if (kvStore_UpdateString(&rev, kv, waiting_key, "", w.revision) != NATS_OK) ++trouble;
                    continue;
                }
                // Someone waits: take the ticket, and invite its owner if the take held.
                if (kvStore_UpdateString(&rev, kv, waiting_key, "", w.revision) != NATS_OK) {
                    ++trouble;
                    continue;
                }
                const std::string& peer = waiting->id;
                const std::string room = random_id();
                const auto room_keys_made = room_seal::make(keys, waiting->key, true, room, me, peer);
                if (!room_keys_made || !join(g, room, peer, *room_keys_made)) continue;
                const std::string invite = "invite " + me + " " + room + " " + keys.public_hex();
                natsMsg* reply = nullptr;
                s = natsConnection_RequestString(&reply, conn, invite_subject(peer).c_str(), invite.c_str(),
                                                 settings.invite_timeout.count());
                // The answer must prove that its sender holds the ticket's key: anyone can
                // answer on the server, only the ticket's owner can make this hash.
                constexpr std::string_view word = "accept ";
                const std::string_view answer =
                    s == NATS_OK ? std::string_view(natsMsg_GetData(reply), static_cast<std::size_t>(natsMsg_GetDataLength(reply)))
                                 : std::string_view();
                const bool accepted = answer.starts_with(word) && room_keys_made->answer_holds(answer.substr(word.size()));
                natsMsg_Destroy(reply);
                if (accepted) return matched(g);
                unjoin(g);   // the ticket's owner is gone: look again
                continue;
            }
            // Waiting with the ticket posted: the first sound invitation makes the room.
            natsMsg* msg = nullptr;
            s = natsSubscription_NextMsg(&msg, invites, 100);
            if (s == NATS_TIMEOUT) continue;
            if (s != NATS_OK) {
                withdraw_ticket(own_ticket);
                return fail(g, "lost the invitations: " + status_text(s));
            }
            const std::string_view text(natsMsg_GetData(msg), static_cast<std::size_t>(natsMsg_GetDataLength(msg)));
            const char* reply_to = natsMsg_GetReply(msg);
            const auto invite = read_invitation(text);
            const auto room_keys_made =
                invite ? room_seal::make(keys, invite->key, false, invite->room, me, invite->from) : std::nullopt;
            if (room_keys_made && reply_to != nullptr && join(g, invite->room, invite->from, *room_keys_made)) {
                natsConnection_PublishString(conn, reply_to, ("accept " + room_keys_made->answer_tag()).c_str());
                natsMsg_Destroy(msg);
                return matched(g);
            }
            natsMsg_Destroy(msg);
        }
        if (posted) withdraw_ticket(own_ticket);   // left while waiting
    }

    // With the mutex held: what was dropped since the last line, told once a second at most.
    void tell_drops_locked(room_link& l, clock_type::time_point t) {
        if (t - drops_told_at < std::chrono::seconds(1)) return;
        std::string told;
        const auto part = [&](std::atomic<std::uint64_t>& count, const char* what) {
            if (const std::uint64_t n = count.exchange(0)) told += (told.empty() ? "" : ", ") + std::to_string(n) + " " + what;
        };
        part(l.unverified, "that did not verify (not the opponent's, or not of this room)");
        part(l.over_rate, "over the rate a race can send");
        part(l.too_long, "over-long");
        part(l.lost, "of the opponent lost on the way");
        std::int64_t pending_dropped = 0;
        if (room_sub != nullptr && natsSubscription_GetDropped(room_sub, &pending_dropped) == NATS_OK &&
            static_cast<std::uint64_t>(pending_dropped) > pending_dropped_told) {
            told += (told.empty() ? "" : ", ") + std::to_string(static_cast<std::uint64_t>(pending_dropped) - pending_dropped_told) +
                    " dropped as the room's subject had too many waiting";
            pending_dropped_told = static_cast<std::uint64_t>(pending_dropped);
        }
        if (told.empty()) return;
        mailbox->log(generation, "duel room: messages dropped: " + told);
        drops_told_at = t;
    }

    void tick() {
        std::unique_lock lock(mutex);
        if (now != phase::in_room || link == nullptr) return;
        const std::shared_ptr<room_link> l = link;
        const std::uint64_t g = generation;
        if (watch == nullptr || watch->breaks != breaks_at_match || natsConnection_IsClosed(conn))
            return link_lost_locked("the link broke");
        if (l->at_top) return end_at_top_locked("the opponent's");
        if (send_at_top) return end_at_top_locked("the own");
        const auto t = clock_type::now();
        tell_drops_locked(*l, t);
        if (t >= next_heartbeat && !l->peer_gone) {
            if (!publish_locked(kind_heartbeat) && !send_at_top) return link_lost_locked("a heartbeat could not go out");
            next_heartbeat = t + settings.heartbeat;
        }
        const auto heard = clock_type::time_point(clock_type::duration(l->last_heard.load()));
        if (l->peer_gone || t - heard <= settings.silence) return;
        // The opponent is silent. Before it is blamed, the own link must hold: a round trip to
        // the server. Only a game still connected may say that its opponent is gone.
        natsConnection* c = conn;
        lock.unlock();
        const natsStatus flushed = natsConnection_FlushTimeout(c, 1000);
        lock.lock();
        if (generation != g || now != phase::in_room) return;
        if (flushed != NATS_OK || watch == nullptr || watch->breaks != breaks_at_match)
            return link_lost_locked("the duel server did not answer: " + std::string(natsStatus_GetText(flushed)));
        if (!l->peer_gone.exchange(true)) {
            mailbox->log(generation, "duel room: the opponent has not been heard of for " +
                                         std::to_string(settings.silence.count()) + " ms");
            mailbox->peers(generation, false, l->peer_id);
        }
    }

    void run() {
        std::unique_lock lock(mutex);
        while (!stop) {
            wake.wait_for(lock, std::chrono::milliseconds(50), [this] { return stop || seek_pending; });
            if (stop) break;
            if (seek_pending) {
                seek_pending = false;
                const std::uint64_t g = generation;
                lock.unlock();
                run_seek(g);
                lock.lock();
                continue;
            }
            lock.unlock();
            tick();
            lock.lock();
        }
    }
};

nats_room::nats_room(nats_room_settings settings) : impl_(std::make_shared<impl>(std::move(settings))) {
    impl_->start_worker();
}

nats_room::~nats_room() {
    {
        std::lock_guard lock(impl_->mutex);
        impl_->part_locked(true);
        impl_->stop = true;
    }
    impl_->wake.notify_all();
    impl_->worker.join();
    impl_->disconnect();
}

void nats_room::seek(room_listener& listener) {
    {
        std::lock_guard lock(impl_->mutex);
        impl_->part_locked(true);
        impl_->listener = &listener;
        impl_->now = impl::phase::seeking;
        impl_->seek_pending = true;
    }
    impl_->wake.notify_all();
}

void nats_room::leave() {
    std::lock_guard lock(impl_->mutex);
    const bool was = impl_->now != impl::phase::idle;
    impl_->part_locked(true);
    if (was) impl_->mailbox->left(impl_->generation);
}

void nats_room::vanish() {
    std::lock_guard lock(impl_->mutex);
    impl_->part_locked(false);
}

bool nats_room::send(std::span<const std::uint8_t> data) {
    if (data.size() > room_message_limit) return false;
    std::lock_guard lock(impl_->mutex);
    impl& r = *impl_;
    if (r.now != impl::phase::in_room || r.link == nullptr || r.link->peer_gone || r.conn == nullptr) return false;
    return r.publish_locked(kind_message, data);
}

void nats_room::skip_sequence_to(std::uint64_t next) {
    std::lock_guard lock(impl_->mutex);
    impl_->send_sequence.set_next(next);
}

std::string nats_room::self_id() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->self;
}

void nats_room::deliver(engine_log& log) { impl_->mailbox->deliver(impl_->listener, log); }

void nats_room::forget(room_listener& listener) {
    if (impl_->listener != &listener) return;
    std::lock_guard lock(impl_->mutex);
    impl_->part_locked(true);
    impl_->listener = nullptr;
}

}  // namespace grim
