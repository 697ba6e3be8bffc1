// The duel room between games of one process: pairing, messages, departures, and reports
// reaching the game only between frames and only for the room it is in.
#include <gtest/gtest.h>

#include "platform/engine.h"
#include "platform/headless/headless_host.h"
#include "platform/loopback_room.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/room_recorder.h"

namespace grim {
namespace {

using testing::bytes_of;
using testing::room_recorder;

// The hub is declared first because both rooms are built from it; members are destroyed in reverse
// order, so it also outlives them. Each recorder listens for one room and has its own log, which
// lets a test tell what either side heard.
struct two_games {
    loopback_room_hub hub;
    loopback_room a{hub}, b{hub};
    room_recorder ra, rb;
    // Stands in for the start of a frame in both games. Seeking, sending and leaving queue their
    // reports, so a test has to call this before it looks at a recorder.
    void deliver() {
        a.deliver(ra.log);
        b.deliver(rb.log);
    }
    // Leaves both sides connected and their first reports delivered, which is why the event lists
    // expected after it begin with "connected 1" and "peers+".
    void pair() {
        a.seek(ra);
        b.seek(rb);
        deliver();
    }
};

TEST(loopback_room, pairs_the_first_two_seekers_and_names_each_to_the_other) {
    two_games g;
    g.a.seek(g.ra);
    g.deliver();
    // The heard list includes progress reports, while events() leaves them out, so the later
    // comparisons don't depend on how many progress reports came.
    EXPECT_EQ(g.ra.heard, (std::vector<std::string>{"progress"})) << "alone, the first one waits";
    g.b.seek(g.rb);
    g.deliver();
    ASSERT_NE(g.a.self_id(), g.b.self_id());
    EXPECT_EQ(g.ra.events(), (std::vector<std::string>{"connected 1", "peers+ " + g.b.self_id()}));
    EXPECT_EQ(g.rb.events(), (std::vector<std::string>{"connected 1", "peers+ " + g.a.self_id()}));

    // A third seeker waits for a fourth rather than joining the room.
    loopback_room c{g.hub}, d{g.hub};
    room_recorder rc, rd;
    c.seek(rc);
    c.deliver(rc.log);
    EXPECT_TRUE(rc.events().empty());
    d.seek(rd);
    // Only c is delivered here: the pairing made by d's seek is already waiting in c's queue,
    // without d having had a frame.
    c.deliver(rc.log);
    EXPECT_EQ(rc.events(), (std::vector<std::string>{"connected 1", "peers+ " + d.self_id()}));
}

TEST(loopback_room, carries_messages_whole_and_in_order_to_the_opponent_only) {
    two_games g;
    EXPECT_FALSE(g.a.send(bytes_of("early"))) << "no opponent yet";
    g.pair();
    // The colons in these texts show that a message is carried as it is and not split at a
    // separator.
    for (const char* m : {"player_2_act:3", "a:b::c", "player_2_damage:12.5"}) EXPECT_TRUE(g.a.send(bytes_of(m)));
    // The length is given because a string built from the bare literal would stop at the zero byte
    // and hold just "x".
    const std::string with_nul("x\0y", 3);
    EXPECT_TRUE(g.b.send(bytes_of(with_nul)));
    g.deliver();
    EXPECT_EQ(g.rb.events(), (std::vector<std::string>{"connected 1", "peers+ " + g.a.self_id(),
                                                       "message player_2_act:3", "message a:b::c",
                                                       "message player_2_damage:12.5"}));
    // A single message, the one from b, shows that a does not hear its own three sends come back.
    ASSERT_EQ(g.ra.messages.size(), 1u);
    EXPECT_EQ(g.ra.messages[0].size(), 3u);
    EXPECT_FALSE(g.a.send(std::vector<std::uint8_t>(room_message_limit + 1))) << "too long to send";
}

TEST(loopback_room, leaving_tells_the_opponent_and_drops_what_the_old_room_still_had_queued) {
    two_games g;
    g.pair();
    // The id is taken while a is still in the room, since self_id() is empty after leaving and the
    // departure report names the old id.
    const std::string a_id = g.a.self_id();
    // Queued for a but not yet delivered, so leaving has to discard it while keeping the
    // "connected" and "peers+" reports.
    g.b.send(bytes_of("in flight"));
    g.a.leave();   // before the next frame hands the message over
    g.deliver();
    EXPECT_EQ(g.ra.events(), (std::vector<std::string>{"connected 1", "peers+ " + g.b.self_id(), "left"}))
        << "the room's own reports came first; the message queued before leaving is gone";
    EXPECT_TRUE(g.rb.has("peers- " + a_id));
    EXPECT_FALSE(g.b.send(bytes_of("after"))) << "the opponent is gone";
    EXPECT_EQ(g.a.self_id(), "");

    // With no room to leave, a second call must not queue another report, so the count stays at 1.
    g.a.leave();
    g.deliver();
    EXPECT_EQ(g.ra.count("left"), 1) << "leaving nothing reports nothing";
}

TEST(loopback_room, a_game_that_vanishes_or_forgets_its_listener_is_reported_gone) {
    for (bool vanish : {true, false}) {
        two_games g;
        g.pair();
        const std::string a_id = g.a.self_id();
        // Two silent ways out: the whole game goes away, or just its listener is withdrawn. The
        // opponent must get the same departure report from both.
        if (vanish) g.a.vanish();
        else g.a.forget(g.ra);
        // The result is left unchecked on purpose; what matters is that the text never reaches a's
        // recorder.
        g.b.send(bytes_of("hello?"));
        g.deliver();
        EXPECT_TRUE(g.rb.has("peers- " + a_id)) << (vanish ? "vanished" : "forgot");
        EXPECT_FALSE(g.ra.has("left")) << "the silent side hears nothing";
        EXPECT_FALSE(g.ra.has("message hello?"));
    }
}

TEST(loopback_room, a_flood_between_two_frames_is_bounded_and_a_departure_still_gets_through) {
    two_games g;
    g.pair();
    const std::string a_id = g.a.self_id();
    // More short messages than the queue takes, then long ones past its bytes, then the departure.
    const std::size_t count_limit = room_mailbox::message_limit;
    int refused = 0;
    // No delivery happens inside the loop, so the queue fills: the first count_limit sends are
    // taken and the 1000 after them return false.
    for (std::size_t i = 0; i < count_limit + 1000; ++i) refused += g.a.send(bytes_of("player_2_act:1")) ? 0 : 1;
    EXPECT_EQ(refused, 1000);
    g.deliver();
    EXPECT_EQ(g.rb.messages.size(), count_limit);
    // The line goes to the receiving side's log and carries the number dropped, instead of one
    // line for each message.
    EXPECT_EQ(g.rb.log_sink.lines().size(), 1u) << "one line for the whole flood";
    EXPECT_TRUE(g.rb.log_sink.contains("1000 messages dropped"));

    // Empties the recorder so that the next count covers the long messages alone.
    g.rb.messages.clear();
    // Exactly the limit is still a legal size, so these are turned away for the queue's total
    // bytes and not for their own length.
    const std::vector<std::uint8_t> long_one(room_message_limit, 'x');
    for (int i = 0; i < 200; ++i) g.a.send(long_one);
    g.b.send(bytes_of("the other way"));
    g.a.leave();
    g.deliver();
    EXPECT_EQ(g.rb.messages.size(), room_mailbox::message_bytes_limit / room_message_limit) << "as many as its bytes take";
    EXPECT_TRUE(g.rb.has("peers- " + a_id)) << "a flood never crowds out a departure";
    EXPECT_EQ(g.rb.log_sink.lines().size(), 1u) << "at most one line a second";
    // The count belongs to the receiving mailbox and adds up over both floods: 1000 short
    // messages, then the 200 long ones less those that fitted. It grows even when no line is
    // logged for the second flood.
    EXPECT_EQ(g.b.mailbox_dropped(), 1000u + 200u - room_mailbox::message_bytes_limit / room_message_limit);
}

TEST(loopback_room, a_cut_link_tells_its_own_side_and_the_opponent_hears_of_the_departure) {
    two_games g;
    g.pair();
    const std::string a_id = g.a.self_id();
    g.a.cut();
    g.b.send(bytes_of("hello?"));
    g.deliver();
    // The side that was cut hears "link lost" rather than "left", and its opponent hears an
    // ordinary departure.
    EXPECT_EQ(g.ra.events().back(), "link lost");
    EXPECT_FALSE(g.ra.has("message hello?"));
    EXPECT_TRUE(g.rb.has("peers- " + a_id));
    EXPECT_FALSE(g.rb.has("link lost"));
    g.a.cut();
    g.deliver();
    EXPECT_EQ(g.ra.count("link lost"), 1) << "outside a room there is no link to lose";
}

TEST(loopback_room, an_offline_hub_fails_every_search_with_a_log_line) {
    two_games g;
    g.hub.set_online(false);
    g.a.seek(g.ra);
    // The failure arrives as a report with the next delivery, like a success would, and the reason
    // goes to the log handed to deliver().
    g.deliver();
    EXPECT_EQ(g.ra.events(), (std::vector<std::string>{"connected 0"}));
    EXPECT_TRUE(g.ra.log_sink.contains("offline"));
}

// A component that listens to the room and notes the frame each report arrives in.
struct room_probe final : component, room_listener {
    std::vector<std::string> heard;
    // The stamp is the engine's frame counter at the moment of the call, so a report reads like
    // "left@3".
    void note(const std::string& what) {
        heard.push_back(what + "@" + std::to_string(eng().time().frame_count));
    }
    void OnRoomSetupProgress(float) override { note("progress"); }
    void OnRoomConnected(bool ok) override { note(ok ? "connected" : "failed"); }
    void OnLeftRoom() override { note("left"); }
    void OnRoomLinkLost() override { note("link lost"); }
    void OnPeersConnected(const std::vector<std::string>&) override { note("peers+"); }
    void OnPeersDisconnected(const std::vector<std::string>&) override { note("peers-"); }
    void OnRealTimeMessageReceived(bool, const std::string&, std::span<const std::uint8_t>) override {
        note("message");
    }
};

TEST(engine_room, hands_reports_over_as_a_frame_begins_and_without_a_room_fails_every_search) {
    loopback_room_hub hub;
    loopback_room room{hub}, other{hub};
    room_recorder other_side;
    testing::engine_fixture f;
    f.registry.add<room_probe>("room_probe");
    f.scenes.add("s", R"({"objects":[{"name":"p","components":[{"type":"room_probe"}]}]})");
    headless_options o;
    o.scenes = f.scenes.source();
    // The host is given a pointer, so the room is declared before the host and outlives it.
    o.room = &room;
    headless_host host(f.registry, std::move(o));
    ASSERT_FALSE(host.eng().load_scene_now("s").has_value());
    auto* probe = host.eng().active_scene()->find_component<room_probe>();
    ASSERT_NE(probe, nullptr);
    host.frame();
    host.eng().room().seek(*probe);
    other.seek(other_side);
    // Delivers the other side alone; the probe's reports stay queued until its own host runs a
    // frame.
    other.deliver(other_side.log);
    other.send(bytes_of("hit"));
    EXPECT_TRUE(probe->heard.empty()) << "nothing reaches the game outside the frame loop";
    // Handed over as the next frame begins, before its counter moves on and anything of it runs.
    const std::string at = "@" + std::to_string(host.eng().time().frame_count);
    host.frame();
    // One progress report comes from the search and another once the two are paired. All five
    // carry the same stamp because the queue is emptied in one go, in the order it was filled.
    EXPECT_EQ(probe->heard, (std::vector<std::string>{"progress" + at, "progress" + at, "connected" + at,
                                                      "peers+" + at, "message" + at}));

    // No room is set for this second game, so a search must still be answered, with a failure at
    // the next frame, rather than leave the listener waiting.
    testing::engine_fixture plain;
    plain.registry.add<room_probe>("room_probe");
    plain.scenes.add("s", R"({"objects":[{"name":"p","components":[{"type":"room_probe"}]}]})");
    headless_host& h = plain.start();
    ASSERT_FALSE(h.eng().load_scene_now("s").has_value());
    auto* lone = h.eng().active_scene()->find_component<room_probe>();
    h.eng().room().seek(*lone);
    h.frame();
    ASSERT_EQ(lone->heard.size(), 1u);
    // Compares just the six letters of "failed", leaving out the frame number after them.
    EXPECT_EQ(lone->heard[0].substr(0, 6), "failed");
    EXPECT_TRUE(h.log().contains("no duel server")) << "the reason is logged";
}

}  // namespace
}  // namespace grim
