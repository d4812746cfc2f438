/*
 * Builds one small world and queries it by name, path, tag and component type. The finds see
 * active objects only, unless inactive ones are asked for, and return them in creation order. The
 * test then switches off a parent and repeats some queries to show that this hides its children as
 * well.
 */
#include <gtest/gtest.h>

#include "Fixtures.h"
#include "engine/core/World.h"

namespace {

struct Find : ::testing::Test {
    void SetUp() override { coretest::registerTestTypes(); }
    testing_support::TestApp app;
    carrot::World& world() { return app.world(); }
};

// A road with lanes, a hidden object, and pieces on both.
TEST_F(Find, ByNameTagAndComponentSearchTheLoadedActiveObjects) {
    carrot::Object& road = world().createObject("Road");
    carrot::Object& lane = world().createObject("Lane", &road);
    // Lane, Hidden and Other share this tag, so the tag queries below have to choose by activity
    // and order.
    lane.tag = "Player";
    lane.addComponent<coretest::Piece>().label = "lane";
    carrot::Object& hidden = world().createObject("Hidden");
    hidden.tag = "Player";
    hidden.addComponent<coretest::Piece>().label = "hidden";
    // Hidden was created before Other, so a find that ignored activity would list it in between.
    hidden.setActive(false);
    carrot::Object& other = world().createObject("Other");
    other.tag = "Player";

    struct NameCase {
        const char* query;
        carrot::Object* want;
    };
    // A bare name also finds a child. A path runs from parent to child, letter case counts, and an
    // empty query finds nothing.
    const NameCase names[] = {
        {"Road", &road}, {"Lane", &lane},  {"Road/Lane", &lane}, {"Hidden", nullptr},
        {"road", nullptr}, {"Lane/Road", nullptr}, {"Road/Nope", nullptr}, {"", nullptr},
    };
    for (const NameCase& c : names) EXPECT_EQ(world().find(c.query), c.want) << "\"" << c.query << "\"";

    EXPECT_EQ(world().findWithTag("Player"), &lane);
    EXPECT_EQ(world().findAllWithTag("Player"), (std::vector<carrot::Object*>{&lane, &other}));
    EXPECT_EQ(world().findWithTag("player"), nullptr) << "tags are compared exactly";

    auto pieces = world().findComponents<coretest::Piece>();
    ASSERT_EQ(pieces.size(), 1u);
    EXPECT_EQ(pieces[0]->label, "lane");
    EXPECT_EQ(world().findComponents<coretest::Piece>(true).size(), 2u) << "inactive ones only when asked";

    // Only the parent is switched off. Lane's own setting is untouched, yet it drops out and Other
    // becomes the first with the tag.
    road.setActive(false);
    EXPECT_EQ(world().find("Road/Lane"), nullptr) << "a child of an inactive parent is inactive";
    EXPECT_EQ(world().findComponent<coretest::Piece>(), nullptr);
    EXPECT_EQ(world().findWithTag("Player"), &other);
}

}  // namespace
