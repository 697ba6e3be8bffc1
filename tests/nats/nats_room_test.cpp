// The duel room over a nats-server started here on a loopback port: matching through the
// key-value bucket, the room's messages, departures, settings and a missing server.
#include <gtest/gtest.h>
#include <nats/nats.h>

#include <limits>
#include <memory>
#include <mutex>

#include "platform/nats/nats_room.h"
#include "tests/support/case_names.h"
#include "tests/support/nats_server.h"
#include "tests/support/room_eavesdropper.h"
#include "tests/support/room_recorder.h"
#include "tests/support/tcp_proxy.h"

namespace grim {
namespace {

using namespace std::chrono_literals;
using testing::bytes_of;
using testing::nats_server;
using testing::pump_until;
using testing::room_recorder;

// Quick heartbeats and a short silence, so departures show within a test's patience.
nats_room_settings quick(const std::string& address) {
    nats_room_settings s;
    s.address = address;
    s.heartbeat = 100ms;
    s.silence = 600ms;
    s.invite_timeout = 300ms;
    return s;
}

struct player {
    std::unique_ptr<nats_room> room;
    room_recorder heard;
    explicit player(const nats_room_settings& s) : room(std::make_unique<nats_room>(s)) {}
    testing::room_side side() { return {room.get(), &heard}; }
    bool connected() const { return heard.has("connected 1"); }
};

#define NEED_SERVER(server) \
    if (!(server).running()) GTEST_SKIP() << nats_server::skip_reason

TEST(nats_room, pairs_two_seekers_and_carries_their_messages_whole_and_in_order) {
    nats_server server;
    NEED_SERVER(server);
    player a(quick(server.address())), b(quick(server.address()));
    a.room->seek(a.heard);
    b.room->seek(b.heard);
    // The room posts "connected" and then the opponent's arrival: a delivery may fall between the two.
    const auto paired = [&](player& p, player& other) { return p.connected() && p.heard.has("peers+ " + other.room->self_id()); };
    ASSERT_TRUE(pump_until({a.side(), b.side()}, [&] { return paired(a, b) && paired(b, a); }))
        << a.heard.log_sink.lines().size();
    EXPECT_TRUE(a.heard.has("progress"));
    EXPECT_TRUE(a.heard.has("peers+ " + b.room->self_id()));
    EXPECT_TRUE(b.heard.has("peers+ " + a.room->self_id()));
    EXPECT_EQ(a.room->self_id().size(), 32u) << "128 random bits";

    const std::string binary("a:\0\xff:b", 6);
    for (const std::string& m : {std::string("player_2_act:1"), binary, std::string("player_2_damage:5")})
        EXPECT_TRUE(a.room->send(bytes_of(m)));
    ASSERT_TRUE(pump_until({a.side(), b.side()}, [&] { return b.heard.messages.size() == 3; }));
    EXPECT_EQ(std::string(b.heard.messages[1].begin(), b.heard.messages[1].end()), binary);
    EXPECT_EQ(b.heard.events().back(), "message player_2_damage:5");
    EXPECT_TRUE(a.heard.messages.empty()) << "a sender does not hear itself";

    // Idle for several silences: the heartbeats keep the room together.
    pump_until({a.side(), b.side()}, [] { return false; }, 1500ms);
    EXPECT_FALSE(a.heard.has("peers- " + b.room->self_id()));
    EXPECT_FALSE(b.heard.has("peers- " + a.room->self_id()));
}

TEST(nats_room, three_seekers_at_once_make_one_pair_and_the_third_waits_for_a_fourth) {
    nats_server server;
    NEED_SERVER(server);
    for (int round = 0; round < 3; ++round) {
        std::vector<std::unique_ptr<player>> p;
        for (int i = 0; i < 3; ++i) p.push_back(std::make_unique<player>(quick(server.address())));
        for (auto& x : p) x->room->seek(x->heard);
        auto connected_count = [&] {
            int n = 0;
            for (auto& x : p) n += x->connected() ? 1 : 0;
            return n;
        };
        ASSERT_TRUE(pump_until({p[0]->side(), p[1]->side(), p[2]->side()}, [&] { return connected_count() == 2; }));
        pump_until({p[0]->side(), p[1]->side(), p[2]->side()}, [] { return false; }, 400ms);
        EXPECT_EQ(connected_count(), 2) << "round " << round << ": no room of three";
        player* third = nullptr;
        for (auto& x : p)
            if (!x->connected()) third = x.get();
        ASSERT_NE(third, nullptr);
        for (auto& x : p) {
            if (x.get() == third) continue;
            EXPECT_FALSE(x->heard.has("peers+ " + third->room->self_id()));
        }

        player fourth(quick(server.address()));
        fourth.room->seek(fourth.heard);
        ASSERT_TRUE(pump_until({third->side(), fourth.side()}, [&] { return third->connected() && fourth.connected(); }))
            << "round " << round;
        EXPECT_TRUE(fourth.heard.has("peers+ " + third->room->self_id()));
    }
}

TEST(nats_room, a_leave_is_reported_at_once_and_a_silent_opponent_after_the_silence) {
    nats_server server;
    NEED_SERVER(server);
    for (bool leave : {true, false}) {
        player a(quick(server.address())), b(quick(server.address()));
        a.room->seek(a.heard);
        b.room->seek(b.heard);
        ASSERT_TRUE(pump_until({a.side(), b.side()}, [&] { return a.connected() && b.connected(); }));
        const std::string a_id = a.room->self_id();
        const auto t0 = std::chrono::steady_clock::now();
        if (leave) a.room->leave();
        else a.room->vanish();
        ASSERT_TRUE(pump_until({a.side(), b.side()}, [&] { return b.heard.has("peers- " + a_id); }, 3s));
        const auto took = std::chrono::steady_clock::now() - t0;
        if (leave) {
            EXPECT_LT(took, 400ms) << "the leave message, not the silence";
            EXPECT_TRUE(a.heard.has("left"));
        } else {
            EXPECT_GE(took, 500ms) << "only the silence tells";
            EXPECT_FALSE(a.heard.has("left"));
            EXPECT_TRUE(b.heard.log_sink.contains("not been heard of"));
        }
        EXPECT_FALSE(b.room->send(bytes_of("anyone?")));
    }
}

TEST(nats_room, a_waiting_ticket_whose_owner_is_gone_does_not_stop_the_next_two) {
    nats_server server;
    NEED_SERVER(server);
    // A game that posted its ticket and crashed: the ticket stays in the bucket.
    {
        player ghost(quick(server.address()));
        ghost.room->seek(ghost.heard);
        ASSERT_TRUE(pump_until({ghost.side()}, [&] { return ghost.heard.count("progress") >= 2; }));
        natsConnection* nc = nullptr;
        ASSERT_EQ(natsConnection_ConnectTo(&nc, server.address().c_str()), NATS_OK);
        jsCtx* js = nullptr;
        kvStore* kv = nullptr;
        ASSERT_EQ(natsConnection_JetStream(&js, nc, nullptr), NATS_OK);
        ASSERT_EQ(js_KeyValue(&kv, js, "grimholt_duel"), NATS_OK);
        ghost.room->vanish();
        pump_until({ghost.side()}, [] { return false; }, 300ms);   // it withdraws its ticket ...
        std::uint64_t rev = 0;
        ASSERT_EQ(kvStore_PutString(&rev, kv, "waiting", "0123456789abcdef0123456789abcdef"), NATS_OK);   // ... or not
        kvStore_Destroy(kv);
        jsCtx_Destroy(js);
        natsConnection_Destroy(nc);
    }
    player a(quick(server.address())), b(quick(server.address()));
    a.room->seek(a.heard);
    b.room->seek(b.heard);
    ASSERT_TRUE(pump_until({a.side(), b.side()}, [&] { return a.connected() && b.connected(); }));
    EXPECT_TRUE(a.heard.has("peers+ " + b.room->self_id()));
}

TEST(nats_room, without_a_server_a_search_fails_promptly_and_says_why) {
    struct no_server_case {
        const char* what;
        std::string address;
        const char* said;
    };
    for (const no_server_case& c :
         {no_server_case{"no address set", "", "no duel server set"},
          {"nothing listening", "nats://127.0.0.1:" + std::to_string(nats_server::free_port()), "cannot reach"},
          {"credentials in the address", "nats://user:secret@127.0.0.1:4222", "GRIMHOLT_DUEL_USER"}}) {
        player a(quick(c.address));
        const auto t0 = std::chrono::steady_clock::now();
        a.room->seek(a.heard);
        ASSERT_TRUE(pump_until({a.side()}, [&] { return a.heard.has("connected 0"); }, 5s)) << c.what;
        EXPECT_LT(std::chrono::steady_clock::now() - t0, 3s) << c.what;
        EXPECT_TRUE(a.heard.log_sink.contains(c.said)) << c.what;
        EXPECT_FALSE(a.heard.log_sink.contains("secret")) << "a password is never logged";
        EXPECT_FALSE(a.room->send(bytes_of("x")));
    }
}

TEST(nats_room, a_server_without_jetstream_fails_the_search) {
    nats_server server({}, false);
    NEED_SERVER(server);
    player a(quick(server.address()));
    a.room->seek(a.heard);
    ASSERT_TRUE(pump_until({a.side()}, [&] { return a.heard.has("connected 0"); }, 8s));
    EXPECT_TRUE(a.heard.log_sink.contains("JetStream"));
}

TEST(nats_room, uses_the_token_or_the_user_and_password_of_the_settings) {
    struct auth_case {
        const char* what;
        std::vector<std::string> server;
        std::string user, password, token;
        bool ok;
    };
    for (const auth_case& c : {auth_case{"token", {"--auth", "s3cret"}, "", "", "s3cret", true},
                               {"wrong token", {"--auth", "s3cret"}, "", "", "guess", false},
                               {"user", {"--user", "duel", "--pass", "pw1"}, "duel", "pw1", "", true},
                               {"no password", {"--user", "duel", "--pass", "pw1"}, "", "", "", false}}) {
        nats_server server(c.server);
        NEED_SERVER(server);
        nats_room_settings s = quick(server.address());
        s.user = c.user;
        s.password = c.password;
        s.token = c.token;
        player a(s);
        a.room->seek(a.heard);
        ASSERT_TRUE(pump_until({a.side()}, [&] { return a.heard.has("progress") || a.heard.has("connected 0"); }))
            << c.what;
        EXPECT_EQ(a.heard.has("progress"), c.ok) << c.what;
        for (const char* secret : {"s3cret", "pw1"})
            EXPECT_FALSE(a.heard.log_sink.contains(secret)) << c.what;
    }
}

TEST(nats_room, speaks_tls_to_a_server_whose_certificate_the_settings_trust) {
    if (std::system("command -v openssl >/dev/null 2>&1") != 0) GTEST_SKIP() << "openssl is not installed here";
    // A certificate for localhost, signed by itself: the game trusts it only through the setting.
    const auto dir = std::filesystem::temp_directory_path() / ("grimholt-tls-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string cert = (dir / "cert.pem").string(), key = (dir / "key.pem").string();
    ASSERT_EQ(std::system(("openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=localhost "
                           "-addext subjectAltName=DNS:localhost -keyout '" + key + "' -out '" + cert +
                           "' >/dev/null 2>&1").c_str()),
              0);
    {
        nats_server server({"--tls", "--tlscert", cert, "--tlskey", key});
        NEED_SERVER(server);
        const std::string address = "tls://localhost:" + std::to_string(server.port());
        struct tls_case {
            const char* what;
            std::string ca;
            bool ok;
        };
        for (const tls_case& c : {tls_case{"trusted", cert, true}, {"not trusted", "", false}}) {
            nats_room_settings s = quick(address);
            s.ca_file = c.ca;
            player a(s), b(s);
            a.room->seek(a.heard);
            b.room->seek(b.heard);
            if (c.ok) {
                EXPECT_TRUE(pump_until({a.side(), b.side()}, [&] { return a.connected() && b.connected(); })) << c.what;
            } else {
                EXPECT_TRUE(pump_until({a.side()}, [&] { return a.heard.has("connected 0"); })) << c.what;
            }
        }
        // Plain text to a TLS server is refused too.
        player plain(quick("nats://127.0.0.1:" + std::to_string(server.port())));
        plain.room->seek(plain.heard);
        EXPECT_TRUE(pump_until({plain.side()}, [&] { return plain.heard.has("connected 0"); }));
    }
    std::filesystem::remove_all(dir);
}

TEST(nats_room, a_third_client_on_the_room_subjects_can_neither_forge_nor_replay_nor_end_the_room) {
    nats_server server;
    NEED_SERVER(server);
    testing::room_eavesdropper third(server.address());
    ASSERT_TRUE(third.listening());
    player a(quick(server.address())), b(quick(server.address()));
    a.room->seek(a.heard);
    b.room->seek(b.heard);
    ASSERT_TRUE(pump_until({a.side(), b.side()}, [&] { return a.connected() && b.connected(); }));
    const std::string a_id = a.room->self_id(), b_id = b.room->self_id();
    for (const char* m : {"player_2_damage:1", "player_2_damage:2"}) a.room->send(bytes_of(m));
    ASSERT_TRUE(pump_until({a.side(), b.side()}, [&] { return b.heard.messages.size() == 2; }));
    pump_until({a.side(), b.side()}, [] { return false; }, 200ms);

    // Everything the third heard, sent again to both subjects; forgeries on both, a leave among them.
    const auto heard = third.taken();
    const std::vector<std::string> subjects = third.subjects();
    ASSERT_EQ(subjects.size(), 2u) << "one subject for each side";
    for (int round = 0; round < 3; ++round)
        for (const std::string& subject : subjects) {
            for (const auto& [_, bytes] : heard) third.publish(subject, bytes);
            for (const auto& f : testing::room_forgeries()) third.publish(subject, f);
        }
    a.room->send(bytes_of("player_2_damage:3"));
    ASSERT_TRUE(pump_until({a.side(), b.side()}, [&] {
        return b.heard.messages.size() >= 3 && b.heard.log_sink.contains("did not verify");
    }, 5s));
    pump_until({a.side(), b.side()}, [] { return false; }, 300ms);
    EXPECT_EQ(b.heard.events(), (std::vector<std::string>{"connected 1", "peers+ " + a_id, "message player_2_damage:1",
                                                          "message player_2_damage:2", "message player_2_damage:3"}))
        << "the opponent's three, once each and nothing forged";
    EXPECT_TRUE(a.heard.messages.empty()) << "its own messages sent back are not the opponent's";
    EXPECT_FALSE(a.heard.has("peers- " + b_id)) << "a forged leave ends nothing";
    EXPECT_FALSE(b.heard.log_sink.contains("lost on the way")) << "numbers far ahead did not move the count";
}

TEST(nats_room, a_room_whose_numbers_are_used_up_ends_with_a_goodbye_rather_than_wrap) {
    nats_server server;
    NEED_SERVER(server);
    player a(quick(server.address())), b(quick(server.address()));
    a.room->seek(a.heard);
    b.room->seek(b.heard);
    ASSERT_TRUE(pump_until({a.side(), b.side()}, [&] { return a.connected() && b.connected(); }));
    const std::string a_id = a.room->self_id();
    a.room->skip_sequence_to(std::numeric_limits<std::uint64_t>::max() - 2);
    a.room->send(bytes_of("player_2_act:1"));   // or the heartbeat takes the last number first
    ASSERT_TRUE(pump_until({a.side(), b.side()}, [&] { return a.heard.has("left") && b.heard.has("peers- " + a_id); }, 3s));
    EXPECT_TRUE(a.heard.log_sink.contains("message numbers are used up"));
    EXPECT_FALSE(b.heard.log_sink.contains("not been heard of")) << "the goodbye came, not the silence";
    EXPECT_FALSE(a.room->send(bytes_of("more")));
}

TEST(nats_room, the_own_link_lost_is_told_apart_from_the_opponents_silence) {
    nats_server server;
    NEED_SERVER(server);
    testing::tcp_proxy proxy(server.port());
    ASSERT_TRUE(proxy.running());
    player a(quick(proxy.address())), b(quick(server.address()));
    a.room->seek(a.heard);
    b.room->seek(b.heard);
    ASSERT_TRUE(pump_until({a.side(), b.side()}, [&] { return a.connected() && b.connected(); }));
    const std::string a_id = a.room->self_id(), b_id = b.room->self_id();
    proxy.cut();
    ASSERT_TRUE(pump_until({a.side(), b.side()}, [&] { return a.heard.has("link lost") && b.heard.has("peers- " + a_id); }, 5s));
    EXPECT_FALSE(a.heard.has("peers- " + b_id)) << "the side that lost its link is not told its opponent left";
    EXPECT_TRUE(a.heard.log_sink.contains("connection to the duel server was lost"));
    EXPECT_FALSE(b.heard.has("link lost"));
    EXPECT_TRUE(b.heard.log_sink.contains("not been heard of"));
    EXPECT_FALSE(a.room->send(bytes_of("anyone?")));

    // The next search makes its connection afresh.
    player c(quick(server.address()));
    b.room->seek(b.heard);
    c.room->seek(c.heard);
    EXPECT_TRUE(pump_until({b.side(), c.side()}, [&] { return c.connected() && b.heard.count("connected 1") == 2; }));
}

TEST(nats_room, a_server_gone_mid_room_loses_both_links_and_neither_hears_of_a_departure) {
    nats_server server;
    NEED_SERVER(server);
    player a(quick(server.address())), b(quick(server.address()));
    a.room->seek(a.heard);
    b.room->seek(b.heard);
    ASSERT_TRUE(pump_until({a.side(), b.side()}, [&] { return a.connected() && b.connected(); }));
    server.kill();
    ASSERT_TRUE(pump_until({a.side(), b.side()}, [&] { return a.heard.has("link lost") && b.heard.has("link lost"); }, 5s));
    pump_until({a.side(), b.side()}, [] { return false; }, 800ms);   // past the silence
    for (player* p : {&a, &b}) {
        EXPECT_EQ(p->heard.count("link lost"), 1);
        for (const std::string& h : p->heard.heard) EXPECT_FALSE(h.starts_with("peers-")) << h;
    }
}

struct address_case {
    const char* what;
    const char* address;
    bool ok;
};

class nats_address : public ::testing::TestWithParam<address_case> {};

TEST_P(nats_address, is_refused_unless_it_is_a_plain_host_and_port) {
    EXPECT_EQ(!nats_address_problem(GetParam().address).has_value(), GetParam().ok);
}

INSTANTIATE_TEST_SUITE_P(cases, nats_address,
                         ::testing::Values(address_case{"nats host port", "nats://127.0.0.1:4222", true},
                                           address_case{"tls host", "tls://duel.example:4443", true},
                                           address_case{"host without port", "nats://localhost", true},
                                           address_case{"ipv6", "nats://[::1]:4222", true},
                                           address_case{"no scheme", "127.0.0.1:4222", false},
                                           address_case{"http", "http://127.0.0.1:4222", false},
                                           address_case{"user and password", "nats://a:b@127.0.0.1:4222", false},
                                           address_case{"token", "nats://tok@127.0.0.1", false},
                                           address_case{"path", "nats://127.0.0.1:4222/x", false},
                                           address_case{"two servers", "nats://a:1,nats://b:2", false},
                                           address_case{"port 0", "nats://127.0.0.1:0", false},
                                           address_case{"port too big", "nats://127.0.0.1:65536", false},
                                           address_case{"empty port", "nats://127.0.0.1:", false},
                                           address_case{"no host", "nats://:4222", false},
                                           address_case{"a space", "nats://127.0.0.1 :4222", false}),
                         testing::named_by_what{});

}  // namespace
}  // namespace grim
