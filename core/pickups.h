#pragma once
// The pickups a hit, a fallen castle or an opened box throws into the air: coins, mana drops and
// gems bob, fly to their counter and credit one unit when they arrive; the box lands and waits.
//
// Each is a component on a scene object with a 2D body, made once with the scene and reused from
// the effect manager's pools. A pickup is free while its component is disabled. Its routine runs
// on the effect manager, so hiding the pickup (as a duel does) never stops it: it still credits.
#include "platform/decimal_number.h"
#include "platform/engine.h"
#include "platform/geometry.h"
#include "platform/routine.h"

namespace grim {

class body2d;

// What the four pickups share: the body, the toss, the bob, and for the flying three the flight.
class pickup_script : public component {
public:
    body2d* body = nullptr;   // on the pickup's own object
    bool ani_bool = false;    // flying to the counter
    float ran_x = 0;          // the toss force, drawn as whole numbers
    float ran_y = 0;
    float ran_time = 0;       // the start delay drawn

    void bind_fields(field_binder& b) override;
    void fixed_update() override;

protected:
    // The one routine of every pickup: wait, toss, bob, and (unless it is the box) fly and credit.
    routine pickup_corou();

    virtual bool is_box() const { return false; }
    virtual vec3 target() const { return {}; }   // the counter's captured local position
    virtual void credit() {}
};

class gold_script : public pickup_script {
public:
    // What this coin has paid over all its flights: how many landings, and the coin value held
    // at each (before an opened box's multiplier). Kept for the battle's accounts; the game never reads it.
    int coins_paid = 0;
    decimal_number gold_paid = 0;

    routine gold_corou() { return pickup_corou(); }

protected:
    vec3 target() const override;
    void credit() override;   // one coin's gold
};

class mana_script : public pickup_script {
public:
    routine mana_corou() { return pickup_corou(); }

protected:
    vec3 target() const override;
    void credit() override;   // one mana, stored at once
};

class gem_script : public pickup_script {
public:
    // The gem's routine bears the mana drop's name.
    routine mana_corou() { return pickup_corou(); }

protected:
    vec3 target() const override;
    void credit() override;   // one gem, stored at once
};

// The treasure box: tossed straight up, it lands on the floor at height 5.68 and waits there.
class box_script : public pickup_script {
public:
    // Where the box comes to rest: beside the castle on the left, clear of the castle, the
    // monster's title above it and the buttons down the left edge.
    static constexpr float rest_x = -2.0f;
    static constexpr float rest_y = 4.9f;
    static constexpr float floor_y = 4.2f;

    routine box_corou() { return pickup_corou(); }
    void fixed_update() override;

protected:
    bool is_box() const override { return true; }
};

}  // namespace grim
