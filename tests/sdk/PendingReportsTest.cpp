#include "sdk/PendingReports.h"

#include <gtest/gtest.h>

namespace {

using carrot::Json;
using sdk::PendingReports;

// Owed per board: the best scores the board would keep, best first; per achievement the highest progress.
TEST(PendingReports, KeepsWhatTheServiceWouldKeep) {
    PendingReports p(3);
    for (int64_t s : {5, 40, -2, 40, 9}) p.addScore("board", s);
    p.addProgress("ach", 20.0);
    p.addProgress("ach", 100.0);
    p.addProgress("ach", 50.0);
    EXPECT_EQ(p.toJson(), (Json{{"scores", {{"board", {40, 40, 9}}}}, {"achievements", {{"ach", 100.0}}}}));
    EXPECT_FALSE(p.takeScore("board", 5)) << "outranked: the board would not keep it";
    EXPECT_TRUE(p.takeScore("board", 40));
    EXPECT_FALSE(p.takeProgress("ach", 50.0)) << "the higher progress is still owed";
    EXPECT_TRUE(p.takeProgress("ach", 100.0));
    EXPECT_FALSE(p.takeProgress("ach", 100.0));
    EXPECT_EQ(p.takeAllScores(), (std::vector<std::pair<std::string, int64_t>>{{"board", 40}, {"board", 9}}));
    EXPECT_TRUE(p.empty());
}

TEST(PendingReports, ReadsBackWhatItWroteAndNothingElse) {
    PendingReports p(10);
    p.addScore("b", 7);
    p.addProgress("a", 100.0);
    PendingReports back(10);
    std::string why;
    ASSERT_TRUE(back.fromJson(p.toJson(), why)) << why;
    EXPECT_EQ(back.toJson(), p.toJson());
    for (const Json& bad : {Json::array(), Json{{"scores", {{"b", 7}}}, {"achievements", Json::object()}},
                            Json{{"scores", {{"b", {"7"}}}}, {"achievements", Json::object()}},
                            Json{{"scores", Json::object()}, {"achievements", {{"a", -1.0}}}}}) {
        why.clear();
        EXPECT_FALSE(back.fromJson(bad, why)) << bad.dump();
        EXPECT_FALSE(why.empty());
        EXPECT_EQ(back.toJson(), p.toJson()) << "left as it was";
    }
}

}  // namespace
