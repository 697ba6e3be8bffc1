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

namespace grim {
namespace {

using clock_type = std::chrono::steady_clock;
constexpr const char* waiting_key = "waiting";
constexpr std::size_t id_length = 32;   // 128 bits in hex
constexpr std::size_t sequence_bytes = 8;

// Message kinds on a room subject: the first byte.
constexpr std::uint8_t kind_message = 'M';     // then the sequence number (8 bytes, big-endian) and the bytes
constexpr std::uint8_t kind_heartbeat = 'H';
constexpr std::uint8_t kind_leave = 'L';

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
    std::shared_ptr<room_mailbox> mailbox;
    std::uint64_t generation = 0;
    std::string peer_id;
    std::atomic<clock_type::rep> last_heard{0};
    std::atomic<bool> peer_gone{false};

    std::mutex mutex;                  // the fields below
    bool open = false;                 // the game has heard of the match: messages go through
    std::uint64_t expected = 1;        // the next sequence number from the opponent
    std::vector<std::vector<std::uint8_t>> early;   // messages that came before the match was reported

    void heard() { last_heard = clock_type::now().time_since_epoch().count(); }

    void on_message(const std::uint8_t* data, std::size_t size) {
        if (size == 0) return;
        heard();
        if (data[0] == kind_leave) {
            if (!peer_gone.exchange(true)) mailbox->peers(generation, false, peer_id);
            return;
        }
        if (data[0] != kind_message || size < 1 + sequence_bytes || peer_gone) return;
        std::uint64_t seq = 0;
        for (std::size_t i = 0; i < sequence_bytes; ++i) seq = (seq << 8) | data[1 + i];
        const std::span<const std::uint8_t> bytes(data + 1 + sequence_bytes, size - 1 - sequence_bytes);
        std::lock_guard lock(mutex);
        if (seq < expected) return;   // already had it
        if (seq > expected)
            mailbox->log(generation, "duel room: " + std::to_string(seq - expected) +
                                         " messages of the opponent were lost on the way");
        expected = seq + 1;
        if (bytes.size() > room_message_limit) {
            mailbox->log(generation, "duel room: an over-long message of the opponent was dropped");
            return;
        }
        if (!open) early.emplace_back(bytes.begin(), bytes.end());
        else mailbox->message(generation, peer_id, bytes);
    }

    void open_up() {
        std::lock_guard lock(mutex);
        open = true;
        for (const auto& m : early) mailbox->message(generation, peer_id, m);
        early.clear();
    }
};

namespace {

void on_room_message(natsConnection*, natsSubscription*, natsMsg* msg, void* closure) {
    auto& link = *static_cast<std::shared_ptr<room_link>*>(closure);
    link->on_message(reinterpret_cast<const std::uint8_t*>(natsMsg_GetData(msg)),
                     static_cast<std::size_t>(natsMsg_GetDataLength(msg)));
    natsMsg_Destroy(msg);
}

void on_room_complete(void* closure) { delete static_cast<std::shared_ptr<room_link>*>(closure); }

}  // namespace

struct nats_room::impl {
    explicit impl(nats_room_settings s) : settings(std::move(s)), mailbox(std::make_shared<room_mailbox>()) {}

    nats_room_settings settings;
    std::shared_ptr<room_mailbox> mailbox;

    // The room's thread only (and the destructor, once it has stopped).
    natsConnection* conn = nullptr;
    jsCtx* js = nullptr;
    kvStore* kv = nullptr;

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
    std::uint64_t send_seq = 0;
    clock_type::time_point next_heartbeat{};

    void start_worker() {
        worker = std::thread([this] { run(); });
    }

    bool current(std::uint64_t g) {
        std::lock_guard lock(mutex);
        return !stop && generation == g;
    }

    void publish_locked(std::uint8_t kind) {
        if (conn != nullptr && !out_subject.empty())
            natsConnection_Publish(conn, out_subject.c_str(), &kind, 1);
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
        now = phase::idle;
        self.clear();
        generation = mailbox->next_generation();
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
            if (made != nullptr) natsConnection_Destroy(made);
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
    bool join(std::uint64_t g, const std::string& room, const std::string& peer) {
        auto made = std::make_shared<room_link>();
        made->mailbox = mailbox;
        made->generation = g;
        made->peer_id = peer;
        made->heard();
        auto* closure = new std::shared_ptr<room_link>(made);
        natsSubscription* sub = nullptr;
        natsStatus s = natsConnection_Subscribe(&sub, conn, room_subject(room, peer).c_str(), on_room_message, closure);
        if (s == NATS_OK) s = natsSubscription_SetPendingLimits(sub, -1, -1);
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
    }

    // The match is made: the game hears of it, then the opponent's messages flow.
    void matched(std::uint64_t g) {
        std::shared_ptr<room_link> l;
        {
            std::lock_guard lock(mutex);
            if (generation != g || link == nullptr) return;
            now = phase::in_room;
            send_seq = 0;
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

    void withdraw_ticket(const std::string& ticket) {
        const waiting_entry w = read_waiting();
        std::uint64_t rev = 0;
        if (w.value && *w.value == ticket) kvStore_UpdateString(&rev, kv, waiting_key, "", w.revision);
    }

    void run_seek(std::uint64_t g) {
        if (auto why = connect()) return fail(g, *why);
        std::string me = random_id();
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
                if (!w.value || w.value->empty() || *w.value == me) {
                    // Nobody waits: post the ticket, if nobody else posted one first.
                    const natsStatus put = !w.value ? kvStore_CreateString(&rev, kv, waiting_key, me.c_str())
                                                    : kvStore_UpdateString(&rev, kv, waiting_key, me.c_str(), w.revision);
                    if (put == NATS_OK) {
                        posted = true;
                        mailbox->progress(g, 50);
                    } else {
                        ++trouble;
                    }
                    continue;
                }
                if (!is_id(*w.value)) {   // not a ticket of ours: clear it for everyone
                    if (kvStore_UpdateString(&rev, kv, waiting_key, "", w.revision) != NATS_OK) ++trouble;
                    continue;
                }
                // Someone waits: take the ticket, and invite its owner if the take held.
                if (kvStore_UpdateString(&rev, kv, waiting_key, "", w.revision) != NATS_OK) {
                    ++trouble;
                    continue;
                }
                const std::string peer = *w.value;
                const std::string room = random_id();
                if (!join(g, room, peer)) continue;
                const std::string invite = "invite " + me + " " + room;
                natsMsg* reply = nullptr;
                s = natsConnection_RequestString(&reply, conn, invite_subject(peer).c_str(), invite.c_str(),
                                                 settings.invite_timeout.count());
                const bool accepted = s == NATS_OK && natsMsg_GetDataLength(reply) == 6 &&
                                      std::string_view(natsMsg_GetData(reply), 6) == "accept";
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
                withdraw_ticket(me);
                return fail(g, "lost the invitations: " + status_text(s));
            }
            const std::string_view text(natsMsg_GetData(msg), static_cast<std::size_t>(natsMsg_GetDataLength(msg)));
            const char* reply_to = natsMsg_GetReply(msg);
            const bool sound = text.size() == 7 + 2 * id_length + 1 && text.starts_with("invite ") &&
                               is_id(text.substr(7, id_length)) && text[7 + id_length] == ' ' &&
                               is_id(text.substr(8 + id_length)) && reply_to != nullptr;
            if (sound && join(g, std::string(text.substr(8 + id_length)), std::string(text.substr(7, id_length)))) {
                natsConnection_PublishString(conn, reply_to, "accept");
                natsMsg_Destroy(msg);
                return matched(g);
            }
            natsMsg_Destroy(msg);
        }
        if (posted) withdraw_ticket(me);   // left while waiting
    }

    void tick() {
        std::lock_guard lock(mutex);
        if (now != phase::in_room || link == nullptr) return;
        const auto t = clock_type::now();
        if (t >= next_heartbeat && !link->peer_gone) {
            publish_locked(kind_heartbeat);
            next_heartbeat = t + settings.heartbeat;
        }
        const auto heard = clock_type::time_point(clock_type::duration(link->last_heard.load()));
        if (!link->peer_gone && t - heard > settings.silence && !link->peer_gone.exchange(true)) {
            mailbox->log(generation, "duel room: the opponent has not been heard of for " +
                                         std::to_string(settings.silence.count()) + " ms");
            mailbox->peers(generation, false, link->peer_id);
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
    const std::uint64_t seq = ++r.send_seq;
    r.send_buffer.resize(1 + sequence_bytes + data.size());
    r.send_buffer[0] = kind_message;
    for (std::size_t i = 0; i < sequence_bytes; ++i)
        r.send_buffer[1 + i] = static_cast<std::uint8_t>(seq >> (8 * (sequence_bytes - 1 - i)));
    std::copy(data.begin(), data.end(), r.send_buffer.begin() + 1 + sequence_bytes);
    return natsConnection_Publish(r.conn, r.out_subject.c_str(), r.send_buffer.data(),
                                  static_cast<int>(r.send_buffer.size())) == NATS_OK;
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
