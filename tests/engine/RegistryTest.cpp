// Registrations that cannot work are found at start, not when a tap or a
// delayed call silently does nothing.
#include <gtest/gtest.h>

#include "core/Registry.h"

namespace ch::test {
namespace {

struct First : Component {
    int pings = 0;
    void ping() { ++pings; }
};
struct Second : Component {
    void ping() {}
};

TEST(Registry, ASecondClassUnderATakenNameIsRefusedAndTheFirstStaysUsable) {
    Registry r;
    const Registration<First> first("Dup", [](auto& c) { c.handler("ping", &First::ping); }, r);
    const ClassInfo* kept = r.find("Dup");
    const Registration<Second> second("Dup", [](auto& c) { c.handler("ping", &Second::ping); }, r);

    ASSERT_EQ(r.find("Dup"), kept);
    EXPECT_EQ(r.find(typeid(First)), kept);
    EXPECT_EQ(r.find(typeid(Second)), nullptr);
    auto made = kept->make();
    kept->handlers.at("ping")(*made);
    EXPECT_EQ(static_cast<First&>(*made).pings, 1);

    const auto problems = r.problems();
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].find("engine/RegistryTest.cpp:"), std::string::npos) << problems[0];
    EXPECT_NE(problems[0].find(": class 'Dup' registered a second time; the first registration is at "),
              std::string::npos)
        << problems[0];
}

TEST(Registry, ADelayedCallMustNameAHandlerOfItsClass) {
    Registry r;
    const Registration<First> good("Good", [](auto& c) { c.handler("ping", &First::ping).invokes("ping"); }, r);
    const Registration<Second> bad("Bad", [](auto& c) { c.handler("ping", &Second::ping).invokes("pign"); }, r);
    const auto problems = r.problems();
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].find("Bad invokes 'pign', which is not one of its handlers"), std::string::npos)
        << problems[0];
    EXPECT_TRUE(r.find("Good")->declaresInvoke("ping"));
    EXPECT_FALSE(r.find("Good")->declaresInvoke("pign"));
}

TEST(Registry, TheGamesOwnRegistrationsAreSound) {
    EXPECT_EQ(Registry::instance().problems(), std::vector<std::string>{});
}

}  // namespace
}  // namespace ch::test
