// Families of like objects bound from the scene: by their parent's children or as a list of
// names, of the objects or of a component on each; a family of the wrong size stops the load
// with the field named, so no member is left empty for the game to reach.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "battle/scene_family.h"
#include "platform/ui.h"
#include "tests/support/engine_fixture.h"

namespace grim {
namespace {

class family_probe : public component {
public:
    std::array<ui_text*, 3> kids{};
    std::array<game_object*, 3> listed{};
    std::array<ui_text*, 3> listed_texts{};
    void bind_fields(field_binder& b) override {
        bind_family(b, "kid_set", kids);
        bind_list(b, GRIM_FIELD(listed));
        bind_list(b, GRIM_FIELD(listed_texts));
    }
};

struct family_test : ::testing::Test {
    testing::engine_fixture f;
    void SetUp() override {
        f.registry.add<family_probe>("family_probe");
        f.start();
    }
    std::string load(const std::string& kid_count, const std::string& list_to) {
        f.scenes.add("s", R"({"objects": [
            {"name": "kid_set", "children": [{"repeat": {"var": "i", "from": 1, "to": )" + kid_count + R"(},
                "object": {"name": "kid_{i}", "components": [{"type": "ui_text"}]}}]},
            {"name": "holder", "components": [{"type": "family_probe", "kid_set": "kid_set",
                "listed": {"pattern": "kid_{i}", "from": 1, "to": )" + list_to + R"(},
                "listed_texts": {"pattern": "kid_{i}", "from": 1, "to": 3}}]}]})");
        auto err = f.eng().load_scene_now("s");
        return err ? *err : std::string();
    }
};

TEST_F(family_test, members_bind_in_order_by_children_and_by_list) {
    ASSERT_EQ(load("3", "3"), "");
    auto& p = *f.eng().find("holder")->get_component<family_probe>();
    for (std::size_t i = 0; i < 3; ++i) {
        const std::string name = "kid_" + std::to_string(i + 1);
        ASSERT_NE(p.kids[i], nullptr);
        EXPECT_EQ(p.kids[i]->object().name(), name);
        ASSERT_NE(p.listed[i], nullptr);
        EXPECT_EQ(p.listed[i]->name(), name);
        ASSERT_NE(p.listed_texts[i], nullptr);
        EXPECT_EQ(p.listed_texts[i], p.kids[i]);
    }
}

TEST_F(family_test, a_family_of_the_wrong_size_stops_the_load_naming_its_field) {
    const std::string too_few_listed = load("3", "2");
    EXPECT_NE(too_few_listed.find("listed"), std::string::npos) << too_few_listed;
    EXPECT_NE(too_few_listed.find("must name 3 objects"), std::string::npos) << too_few_listed;

    const std::string too_many_children = load("4", "3");
    EXPECT_NE(too_many_children.find("kid_set"), std::string::npos) << too_many_children;
    EXPECT_NE(too_many_children.find("must have 3 children, not 4"), std::string::npos) << too_many_children;
}

}  // namespace
}  // namespace grim
