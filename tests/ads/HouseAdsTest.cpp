// The house networks: creative files, fill rate and load delay, test units.
#include <gtest/gtest.h>

#include <stdexcept>

#include "core/ads/AdCreativeFile.h"
#include "core/ads/HouseAdNetwork.h"
#include "prefs/PrefTestDir.h"

namespace ch::ads {
namespace {

const char* kGood = R"(game: Dock Runner
store: "market://details?id=x.dock"
colors: { background: "#102030", accent: "#ff8000", text: "#ffffff" }
creatives:
  - format: banner
    line: "Run the dock"
  - format: video
    line: "Run it on video"
    action: WATCH
)";

TEST(AdCreativeFile, ReadsAGameWithItsCreatives) {
    test::PrefTestDir dir;
    test::writeBytes(dir.path("dock.yaml"), kGood);
    const auto all = parseAdCreativeFile(dir.path("dock.yaml"));
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].format, AdFormat::Banner);
    EXPECT_EQ(all[0].game, "Dock Runner");
    EXPECT_EQ(all[0].icon, "DR");
    EXPECT_EQ(all[0].action, "INSTALL");
    EXPECT_EQ(all[0].store, "market://details?id=x.dock");
    EXPECT_FLOAT_EQ(all[0].accent.g, 128.0f / 255.0f);
    EXPECT_FALSE(all[0].test);
    EXPECT_EQ(all[1].format, AdFormat::Video);
    EXPECT_EQ(all[1].action, "WATCH");
}

TEST(AdCreativeFile, BadFilesNameFileLineAndProblem) {
    struct Bad {
        const char* text;
        const char* where;
        const char* what;
    };
    const Bad cases[] = {
        {"game: A\nstore: s\ncolour: {}\ncreatives: []\n", ":3:", "unknown key 'colour'"},
        {"game: A\nstore: s\ncolors: { background: \"#zz0000\", accent: \"#000000\", text: \"#ffffff\" }\n"
         "creatives: [{format: banner, line: x}]\n",
         ":3:", "not a hex digit"},
        {"game: A\nstore: s\ncolors: { background: \"#000000\", accent: \"#000000\", text: \"#ffffff\" }\n"
         "creatives:\n  - format: poster\n    line: x\n",
         ":5:", "must be banner, interstitial or video"},
        {"game: A\nstore: s\ncolors: { background: \"#000000\", accent: \"#000000\", text: \"#ffffff\" }\n",
         ":1:", "missing 'creatives'"},
        {"game: [unclosed\n", ":", "file"},
    };
    test::PrefTestDir dir;
    for (const Bad& b : cases) {
        SCOPED_TRACE(b.text);
        test::writeBytes(dir.path("bad.yaml"), b.text);
        try {
            parseAdCreativeFile(dir.path("bad.yaml"));
            ADD_FAILURE() << "accepted";
        } catch (const std::runtime_error& e) {
            const std::string msg = e.what();
            EXPECT_EQ(msg.rfind(dir.path("bad.yaml") + b.where, 0), 0u) << msg;
            EXPECT_EQ(msg.find('\n'), std::string::npos) << msg;
            if (std::string(b.what) != "file") { EXPECT_NE(msg.find(b.what), std::string::npos) << msg; }
        }
    }
}

TEST(AdCreativeFile, TheCatalogueLeavesBadFilesOut) {
    test::PrefTestDir dir;
    test::writeBytes(dir.path("a_good.yaml"), kGood);
    test::writeBytes(dir.path("b_bad.yaml"), "game: [\n");
    test::writeBytes(dir.path("notes.txt"), "not an ad");
    EXPECT_EQ(adCatalogue(dir.path("")).size(), 2u);
}

std::vector<AdCreative> catalogue() {
    AdCreative banner, test;
    banner.game = "Real";
    test.game = "Test";
    test.test = true;
    return {banner, test};
}

TEST(HouseAdNetwork, AnswersAfterTheLoadDelay) {
    const auto ads = catalogue();
    HouseAdNetwork net({"acct", 2.0f, 1.0f, 9}, ads);
    AdLoad load{"unit/banner", AdFormat::Banner};
    net.request(load, 10.0);
    EXPECT_TRUE(load.pending);
    net.tick(11.99);
    EXPECT_FALSE(load.creative);
    net.tick(12.0);
    ASSERT_TRUE(load.creative);
    EXPECT_EQ(load.creative->game, "Real");
    EXPECT_FALSE(load.pending);
    // A new request drops what was loaded until its own answer comes.
    net.request(load, 13.0);
    EXPECT_FALSE(load.creative);
    EXPECT_EQ(load.requests, 2);
}

TEST(HouseAdNetwork, FillRateIsRepeatableAndRoughlyKept) {
    const auto ads = catalogue();
    auto filled = [&](uint32_t seed) {
        HouseAdNetwork net({"acct", 0.0f, 0.6f, seed}, ads);
        std::string pattern;
        for (int i = 0; i < 400; ++i) {
            AdLoad load{"unit", AdFormat::Banner};
            net.request(load, i);
            net.tick(i);
            pattern += load.creative ? '1' : '0';
        }
        return pattern;
    };
    const std::string a = filled(4);
    EXPECT_EQ(a, filled(4));
    const auto ones = std::count(a.begin(), a.end(), '1');
    EXPECT_GT(ones, 200);
    EXPECT_LT(ones, 280);
}

TEST(HouseAdNetwork, TestUnitsGetTestCreativesAndNothingWithoutAccountOrUnit) {
    const auto ads = catalogue();
    HouseAdNetwork net({"acct", 0.0f, 1.0f, 1}, ads);
    AdLoad test{HouseAdNetwork::testUnit(AdFormat::Banner), AdFormat::Banner};
    AdLoad none{"", AdFormat::Banner};
    net.request(test, 0);
    net.request(none, 0);
    net.tick(0);
    ASSERT_TRUE(test.creative);
    EXPECT_EQ(test.creative->game, "Test");
    EXPECT_FALSE(none.creative);

    HouseAdNetwork off({"", 0.0f, 1.0f, 1}, ads);
    AdLoad load{"unit", AdFormat::Banner};
    off.request(load, 0);
    off.tick(1);
    EXPECT_FALSE(load.creative);
    EXPECT_FALSE(load.pending);
    EXPECT_EQ(load.requests, 1);
}

}  // namespace
}  // namespace ch::ads
