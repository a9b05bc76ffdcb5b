/*
 * Checks how the ad manager turns a JSON configuration into five weighted network lists and two
 * switches, and how it draws a network name from such a list. Most tests build a text with
 * document(), hand it to parse() and read the getters, while several draw tests call choiceAd()
 * directly with a list and a total. The fetch tests put the same parsing behind the HTTP client,
 * where a scripted transport answers at a virtual time and stepping the harness lets the answer
 * through. The manager, random generator, settings and HTTP client are shared between tests, so
 * the fixtures seed or reset state around each one.
 */
#include <gtest/gtest.h>

#include <climits>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/services/HttpClient.h"
#include "engine/services/Random.h"
#include "engine/services/ScriptedHttpTransport.h"
#include "engine/services/Settings.h"
#include "game/ads/AdManager.h"
#include "tests/support/GameFixture.h"
#include "tests/support/Harness.h"

namespace {

using Ads = std::vector<AdInfo>;

// A complete document; each slot's object text is given as it stands in the JSON.
std::string document(const std::string& banner = "{}", const std::string& icon = "{}",
                     const std::string& interstitial = "{}", const std::string& wall = "{}",
                     const std::string& movie = "{}", bool camouflage = false, bool iconWallCamo = false) {
    // Slot texts are pasted in unquoted and unchecked, so a test can pass "[]" or "3" and get
    // valid JSON with one slot of the wrong type. With no arguments all seven members are present
    // and every slot is empty.
    return std::string("{\"camouflage\":") + (camouflage ? "true" : "false") +
           ",\"icon_wall_camo\":" + (iconWallCamo ? "true" : "false") + ",\"banner\":" + banner +
           ",\"icon\":" + icon + ",\"interstitial\":" + interstitial + ",\"wall\":" + wall +
           ",\"movie\":" + movie + "}";
}

class AdManagerTest : public vltest::GameFixture {
  protected:
    void SetUp() override {
        GameFixture::SetUp();
        // The fixed seed makes the share checks repeatable: a tolerance that holds once holds on
        // the next run too.
        vl::Random::seed(20260101);
    }
    void TearDown() override {
        GameFixture::TearDown();
        // The client outlives the test, so it drops the transport here; otherwise a later test
        // could be answered from this test's script.
        vl::HttpClient::getInstance().setTransport(nullptr);
        vl::Settings::getInstance().clear();
    }
    static AdManager* ads() { return AdManager::getInstance(); }

    // How often each name is drawn from `list` in `draws` draws.
    static std::map<std::string, int> drawMany(int total, const Ads& list, int draws) {
        std::map<std::string, int> counts;
        // A draw that picks nobody is counted under the empty name, so the counts add up to
        // `draws`. A name that was never drawn has no key at all.
        for (int i = 0; i < draws; ++i) ++counts[ads()->choiceAd(total, list)];
        return counts;
    }
};

TEST_F(AdManagerTest, EmptyBeforeAnyDocument) {
    EXPECT_FALSE(ads()->isCamouflage());
    EXPECT_FALSE(ads()->isIconWallCamouflage());
    for (const Ads* list : {&ads()->getBannerAds(), &ads()->getIconAds(), &ads()->getWallAds(),
                            &ads()->getInterstitialAds(), &ads()->getMovieAds()})
        EXPECT_TRUE(list->empty());
    // One sum stands for five checks; it could only miss totals of opposite sign.
    EXPECT_EQ(ads()->getBannerTotal() + ads()->getIconTotal() + ads()->getWallTotal() +
                  ads()->getInterstitialTotal() + ads()->getMovieTotal(),
              0);
    // Drawing before a configuration has arrived is allowed and gives the empty name.
    EXPECT_EQ(ads()->choiceBannerAd(), "");
    EXPECT_EQ(ads()->choiceIconAd(), "");
}

TEST_F(AdManagerTest, ReadsEverySlotAndBothSwitches) {
    // The arguments go banner, icon, interstitial, wall, movie. No two slots get the same entries,
    // so a list stored under the wrong slot would show.
    ASSERT_TRUE(ads()->parse(document(R"({"webview":3,"hike":1})", R"({"webview":1})", R"({"nend":2})",
                                      R"({"gamefeat":5})", R"({"unity":1,"adclony":4})", true, true)));
    EXPECT_TRUE(ads()->isCamouflage());
    EXPECT_TRUE(ads()->isIconWallCamouflage());
    // "hike" is written second but comes back first, because the list is ordered by name; the
    // total is 1 + 3 = 4.
    EXPECT_EQ(ads()->getBannerAds(), (Ads{{"hike", 1}, {"webview", 3}}));
    EXPECT_EQ(ads()->getBannerTotal(), 4);
    EXPECT_EQ(ads()->getIconAds(), (Ads{{"webview", 1}}));
    EXPECT_EQ(ads()->getIconTotal(), 1);
    EXPECT_EQ(ads()->getInterstitialAds(), (Ads{{"nend", 2}}));
    EXPECT_EQ(ads()->getInterstitialTotal(), 2);
    EXPECT_EQ(ads()->getWallAds(), (Ads{{"gamefeat", 5}}));
    EXPECT_EQ(ads()->getWallTotal(), 5);
    EXPECT_EQ(ads()->getMovieAds(), (Ads{{"adclony", 4}, {"unity", 1}}));
    EXPECT_EQ(ads()->getMovieTotal(), 5);

    // Each slot's draw uses its own list.
    EXPECT_EQ(ads()->choiceIconAd(), "webview");
    EXPECT_EQ(ads()->choiceInterstitialAd(), "nend");
    EXPECT_EQ(ads()->choiceWallAd(), "gamefeat");
}

TEST_F(AdManagerTest, SlotListsAreInByteOrderWithTruncatedWeights) {
    struct Case {
        const char* banner;  // the "banner" object as written in the document
        Ads list;            // the list read from it
        int total;
    };
    // Each weight is cut toward zero before the total is summed: 2.9 and 0.5 become 2 and 0 with a
    // total of 2, where cutting the sum 3.4 would give 3.
    const Case cases[] = {
        {R"({"webview":2.9,"hike":0.5})", {{"hike", 0}, {"webview", 2}}, 2},
        // Byte order: upper case before lower case, a prefix before its extensions, UTF-8 after ASCII.
        {R"({"ñ":1,"b":1,"ab":1,"a":1,"Z":1,"B":1})",
         {{"B", 1}, {"Z", 1}, {"a", 1}, {"ab", 1}, {"b", 1}, {"ñ", 1}},
         6},
        {R"({"a":-0.9,"b":7.99999,"c":1e2})", {{"a", 0}, {"b", 7}, {"c", 100}}, 107},
        // A negative weight would shift the other entries' shares: it counts as 0.
        {R"({"a":-5,"b":3})", {{"a", 0}, {"b", 3}}, 3},
        // Weights and totals beyond a 32-bit integer saturate instead of wrapping.
        {R"({"a":1e12,"b":1})", {{"a", INT_MAX}, {"b", 1}}, INT_MAX},
        {R"({"a":2147483647,"b":2147483647})", {{"a", INT_MAX}, {"b", INT_MAX}}, INT_MAX},
        {R"({})", {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.banner);
        // Each document is parsed over the one before without a clear(), so the loop also shows
        // that a successful parse replaces the old list, down to the empty list of the last case.
        ASSERT_TRUE(ads()->parse(document(c.banner)));
        EXPECT_EQ(ads()->getBannerAds(), c.list);
        EXPECT_EQ(ads()->getBannerTotal(), c.total);
    }
}

TEST_F(AdManagerTest, OtherMembersAreIgnored) {
    // The known members stand in an unusual order between two unknown ones, so they have to be
    // found by name and not by position.
    const std::string text = R"({"version":3,"movie":{"unity":2},"camouflage":true,"banner":{"hike":1},
        "icon_wall_camo":false,"wall":{},"icon":{},"interstitial":{},"notes":["x"]})";
    ASSERT_TRUE(ads()->parse(text));
    EXPECT_TRUE(ads()->isCamouflage());
    EXPECT_EQ(ads()->getMovieAds(), (Ads{{"unity", 2}}));
    EXPECT_EQ(ads()->getBannerAds(), (Ads{{"hike", 1}}));
}

TEST_F(AdManagerTest, MalformedDocumentChangesNothingAndLogsOneLine) {
    // The switch is on and three slots are filled, so that a malformed text which got as far as
    // storing anything would leave a visible change.
    const std::string good =
        document(R"({"hike":1})", R"({"webview":1})", "{}", "{}", R"({"unity":1})", true);
    // Most of these texts are complete but for one flaw. Several have it in "movie" after a valid
    // empty "banner", so a parser that stored slots as it went would already have wiped "hike":
    // everything must be checked before anything is stored.
    const std::string malformed[] = {
        "",
        "not json",
        R"({"camouflage":true,)",
        "[]",
        "42",
        "null",
        R"("a string")",
        // Each of the seven members missing.
        R"({"icon_wall_camo":false,"banner":{},"icon":{},"interstitial":{},"wall":{},"movie":{}})",
        R"({"camouflage":false,"banner":{},"icon":{},"interstitial":{},"wall":{},"movie":{}})",
        R"({"camouflage":false,"icon_wall_camo":false,"icon":{},"interstitial":{},"wall":{},"movie":{}})",
        R"({"camouflage":false,"icon_wall_camo":false,"banner":{},"interstitial":{},"wall":{},"movie":{}})",
        R"({"camouflage":false,"icon_wall_camo":false,"banner":{},"icon":{},"wall":{},"movie":{}})",
        R"({"camouflage":false,"icon_wall_camo":false,"banner":{},"icon":{},"interstitial":{},"movie":{}})",
        R"({"camouflage":false,"icon_wall_camo":false,"banner":{},"icon":{},"interstitial":{},"wall":{}})",
        // Members of another type.
        R"({"camouflage":1,"icon_wall_camo":false,"banner":{},"icon":{},"interstitial":{},"wall":{},"movie":{}})",
        R"({"camouflage":false,"icon_wall_camo":"true","banner":{},"icon":{},"interstitial":{},"wall":{},"movie":{}})",
        document("[]"),
        document("{}", "null"),
        document("{}", "{}", "3"),
        document("{}", "{}", "{}", R"("gamefeat")"),
        document("{}", "{}", "{}", "{}", R"([{"unity":1}])"),
        // A slot entry that is not a number.
        document(R"({"hike":"1"})"),
        document(R"({"hike":1,"webview":null})"),
        document("{}", R"({"webview":true})"),
        document("{}", "{}", "{}", "{}", R"({"unity":{"weight":1}})"),
        // A number beyond a double.
        document(R"({"hike":1e999})"),
    };
    for (const std::string& text : malformed) {
        SCOPED_TRACE(text);
        // Puts the known configuration back before each text. The log capture starts only
        // afterwards, so the one line counted belongs to the rejected text.
        ASSERT_TRUE(ads()->parse(good));
        vl::ScopedLogCapture log;
        EXPECT_FALSE(ads()->parse(text));
        EXPECT_EQ(log.count(), 1) << log.text();
        EXPECT_TRUE(ads()->isCamouflage());
        EXPECT_EQ(ads()->getBannerAds(), (Ads{{"hike", 1}}));
        EXPECT_EQ(ads()->getIconAds(), (Ads{{"webview", 1}}));
        EXPECT_EQ(ads()->getMovieAds(), (Ads{{"unity", 1}}));
        EXPECT_EQ(ads()->getMovieTotal(), 1);
    }
}

TEST_F(AdManagerTest, DrawPicksTheEntryWhoseShareHoldsTheNumber) {
    // With "hike" 1 and "webview" 3 a draw of 0 is "hike" and 1, 2 or 3 is "webview": replay each draw
    // on a copy of the shared generator to know the number it used.
    const Ads list{{"hike", 1}, {"webview", 3}};
    for (int i = 0; i < 200; ++i) {
        // The copy must be taken before choiceAd() moves the shared generator on. The replay
        // matches only while choiceAd() takes a single number, from 0 to total - 1, with this same
        // distribution; a change to either breaks this test.
        std::mt19937 copy = vl::Random::engine();
        const int r = std::uniform_int_distribution<int>(0, 3)(copy);
        ASSERT_EQ(ads()->choiceAd(4, list), r == 0 ? "hike" : "webview") << "r = " << r;
    }
}

TEST_F(AdManagerTest, DrawsFollowTheWeights) {
    // With 40000 draws the standard deviation of a share is at most 0.0025 (for a share of one
    // half), so the tolerance of 0.01 leaves at least four deviations.
    const int draws = 40000;
    auto counts = drawMany(4, {{"hike", 1}, {"webview", 3}}, draws);
    EXPECT_NEAR(counts["hike"] / double(draws), 0.25, 0.01);
    EXPECT_NEAR(counts["webview"] / double(draws), 0.75, 0.01);
    // The lookups above would have created both keys anyway; what this catches is a third one,
    // such as the empty name.
    EXPECT_EQ(counts.size(), 2u);

    // The range [0, 10) is split in list order: "a" holds 0 to 4, "b" nothing, "c" 5 and 6, "d" 7
    // to 9.
    counts = drawMany(10, {{"a", 5}, {"b", 0}, {"c", 2}, {"d", 3}}, draws);
    // count() looks without inserting, whereas counts["b"] would add the key it is asked about.
    EXPECT_EQ(counts.count("b"), 0u) << "a zero weight is never drawn";
    EXPECT_EQ(counts.count(""), 0u);
    EXPECT_NEAR(counts["a"] / double(draws), 0.5, 0.01);
    EXPECT_NEAR(counts["c"] / double(draws), 0.2, 0.01);
    EXPECT_NEAR(counts["d"] / double(draws), 0.3, 0.01);
}

TEST_F(AdManagerTest, TruncatedZeroWeightIsNeverDrawn) {
    ASSERT_TRUE(ads()->parse(document(R"({"webview":2.9,"hike":0.5})")));
    // The list read is "hike" 0 and "webview" 2, so a draw is 0 or 1. A draw of 0 has to pass over
    // "hike" at the head of the list, which a share test that is off by one would get wrong.
    for (int i = 0; i < 2000; ++i) ASSERT_EQ(ads()->choiceBannerAd(), "webview");
}

TEST_F(AdManagerTest, NothingToDrawGivesTheEmptyName) {
    struct Case {
        const char* what;
        int total;
        Ads list;
    };
    const Case cases[] = {
        {"empty list", 0, {}},
        {"all weights 0", 0, {{"hike", 0}, {"webview", 0}}},
        {"a total of 0 whatever the list", 0, {{"hike", 5}}},
        {"a negative total", -3, {{"hike", 5}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The whole map is compared: the empty name has all 500 draws and no other key exists.
        EXPECT_EQ(drawMany(c.total, c.list, 500), (std::map<std::string, int>{{"", 500}}));
    }
    // A total above the list's weights leaves the rest of the range to nobody.
    auto counts = drawMany(4, {{"hike", 1}}, 4000);
    // Only a draw of 0 falls to "hike"; 1, 2 and 3 belong to nobody, which makes 3/4. With 4000
    // draws the standard deviation is about 0.007, so 0.03 is more than four of them.
    EXPECT_NEAR(counts[""] / 4000.0, 0.75, 0.03);
}

TEST_F(AdManagerTest, SeededDrawsRepeat) {
    ASSERT_TRUE(ads()->parse(document(R"({"a":1,"b":1,"c":1,"d":1})")));
    std::vector<std::string> first, second;
    // Seeding comes after parse(), so both rounds start from the same generator state. Four equal
    // weights make a chance match of 50 draws practically impossible.
    vl::Random::seed(7);
    for (int i = 0; i < 50; ++i) first.push_back(ads()->choiceBannerAd());
    vl::Random::seed(7);
    for (int i = 0; i < 50; ++i) second.push_back(ads()->choiceBannerAd());
    EXPECT_EQ(first, second);
}

// The fetch through the HTTP client, answered by the scripted transport at chosen virtual times.
class AdFetchTest : public AdManagerTest {
  protected:
    void SetUp() override {
        AdManagerTest::SetUp();
        vl::HttpClient::getInstance().setTransport(transport_);
        // Must be set before a test asks for adInfoUrl(); url_ spells out the full address
        // expected from this base.
        vl::Settings::getInstance().set("server_base", "http://ads.test");
        // Answers are scripted at absolute times on the virtual clock, so tests give them as
        // offsets from this moment.
        t0_ = vl::Clock::nowPrecise();
    }

    // Starts a fetch that records what its callback received.
    void load() {
        // The callback writes into the fixture, so it has to run while the test is still alive.
        ads()->loadAdInfo(AdManager::adInfoUrl(), [this](const AdManager* manager) {
            ++calls_;
            received_ = manager;
        });
    }

    std::shared_ptr<vl::ScriptedHttpTransport> transport_ = std::make_shared<vl::ScriptedHttpTransport>();
    double t0_ = 0;
    int calls_ = 0;
    // Null before the callback has run as well as after a failed transfer, so it means something
    // only together with calls_.
    const AdManager* received_ = nullptr;
    const std::string url_ = "http://ads.test/velinora/and/adinfo.json";
};

TEST_F(AdFetchTest, DocumentArrivesOnALaterFrame) {
    transport_->respondAt(url_, t0_ + 0.5, 200, document(R"({"hike":1})", "{}", "{}", "{}", "{}", true));
    load();
    ASSERT_EQ(transport_->requests().size(), 1u);
    EXPECT_EQ(transport_->requests()[0].url, url_);
    EXPECT_EQ(calls_, 0) << "the fetch returns at once";
    // The answer is due at 0.5 s; the two steps bring the clock to 0.45 and then 0.55, one on each
    // side of it.
    harness_->step(0.45);
    EXPECT_EQ(calls_, 0);
    EXPECT_FALSE(ads()->isCamouflage());
    harness_->step(0.1);
    EXPECT_EQ(calls_, 1);
    EXPECT_EQ(received_, ads());
    EXPECT_TRUE(ads()->isCamouflage());
    EXPECT_EQ(ads()->getBannerAds(), (Ads{{"hike", 1}}));
}

// Only a failed transfer is an error (the splash ends the game on it); an answered request, even
// with an error status, is read, and a body that is no configuration leaves the configuration empty.
TEST_F(AdFetchTest, OnlyAFailedTransferGivesNull) {
    struct Case {
        const char* what;
        // When this is set the request gets no answer, and status and body are not used.
        bool transferFails;
        long status;
        std::string body;
        bool nullExpected;
        int logLines;
    };
    const Case cases[] = {
        {"transfer failed", true, 0, "", true, 1},
        {"service unavailable", false, 503, "<html>Service Unavailable</html>", false, 1},
        {"server error without a body", false, 500, "", false, 1},
        {"not found", false, 404, "<html>not found</html>", false, 1},
        {"malformed document", false, 200, "{\"camouflage\":true", false, 1},
        {"document missing a member", false, 200, R"({"camouflage":true})", false, 1},
        {"empty body", false, 200, "", false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A rejected document leaves the earlier configuration in place, so each case has to start
        // from an empty one for the last two checks to mean anything.
        ads()->clear();
        calls_ = 0;
        received_ = nullptr;
        if (c.transferFails)
            transport_->failAt(url_, vl::Clock::nowPrecise() + 0.2);
        else
            transport_->respondAt(url_, vl::Clock::nowPrecise() + 0.2, c.status, c.body);
        vl::ScopedLogCapture log;
        load();
        harness_->step(0.5);
        // Comes before the null check: received_ was reset to null, so without a counted call a
        // missing callback would look like a failed transfer.
        ASSERT_EQ(calls_, 1);
        EXPECT_EQ(received_ == nullptr, c.nullExpected);
        EXPECT_EQ(log.count(), c.logLines) << log.text();
        // Whatever went wrong, the configuration is still the empty one.
        EXPECT_FALSE(ads()->isCamouflage());
        EXPECT_TRUE(ads()->getBannerAds().empty());
    }
}

TEST_F(AdFetchTest, FailedFetchKeepsAnEarlierConfiguration) {
    ASSERT_TRUE(ads()->parse(document(R"({"hike":1})")));
    // The failure is due at once, so the one short step below is enough to deliver it.
    transport_->failAt(url_, t0_);
    vl::ScopedLogCapture log;
    load();
    harness_->step(0.1);
    EXPECT_EQ(calls_, 1);
    EXPECT_EQ(received_, nullptr);
    // A null in the callback speaks of this transfer only; the manager still holds what it read
    // before.
    EXPECT_EQ(ads()->getBannerAds(), (Ads{{"hike", 1}}));
}

TEST_F(AdFetchTest, EmptyCallbackStillReadsTheDocument) {
    transport_->respondAt(url_, t0_, 200, document("{}", R"({"webview":1})"));
    // With no callback to call, the fetch still has to store what it read.
    ads()->loadAdInfo(url_, nullptr);
    harness_->step(0.1);
    EXPECT_EQ(ads()->getIconAds(), (Ads{{"webview", 1}}));
}

}  // namespace
