// velinora-sim's flags: what each sets, and a clear refusal of what it cannot use.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/velinora-sim/SimOptions.h"
#include "tests/support/RunProgram.h"

namespace {

// First one command line that sets many fields at once, then a row for each refusal. A refusal is
// matched by the part of its message that names the option or the bad value.
TEST(SimOptions, FlagsSetTheRunAndBadValuesAreRefusedByName) {
    sim::SimOptions o;
    std::string error;
    ASSERT_TRUE(sim::parseSimOptions(
        {"--strategy", "casual,never-watches", "--rules", "1", "--seed", "42", "--players", "3", "--tap-rate",
         "10", "--sessions", "8,20", "--session-minutes", "5", "--out", "/tmp/o", "--plot"},
        o, error))
        << error;
    EXPECT_EQ(o.strategies, (std::vector<sim::Strategy>{sim::Strategy::Casual, sim::Strategy::NeverWatches}));
    EXPECT_EQ(o.ruleVersions, std::vector<int>{1});
    EXPECT_EQ(o.seed, 42u);
    EXPECT_EQ(o.players, 3);
    // The rate is kept as a number of frames: 10 gives 60 / 10 = 6.
    EXPECT_EQ(o.player.tapFrames, 6);
    EXPECT_EQ(o.player.casualSessionHours, (std::vector<double>{8, 20}));
    EXPECT_EQ(o.player.casualSessionMinutes, 5);
    EXPECT_EQ(o.outDir, "/tmp/o");
    EXPECT_TRUE(o.plot);

    // arguments, part of the message
    const std::vector<std::pair<std::vector<std::string>, std::string>> bad = {
        {{"--strategy", "greedy"}, "no strategy \"greedy\""},
        {{"--rules", "3"}, "--rules takes 1 and 2"},
        {{"--players", "0"}, "--players wants"},
        {{"--players", "2.5"}, "--players wants"},
        {{"--seed", "-1"}, "--seed wants"},
        {{"--sessions", "20,8"}, "rising hours"},
        {{"--tap-rate", "fast"}, "--tap-rate wants"},
        {{"--out"}, "--out needs a value"},
        {{"--frobnicate"}, "unknown option --frobnicate"},
    };
    // Players must be a whole number above zero, so 0 and 2.5 get the same refusal. Sessions must
    // rise, so "20,8" is refused where "8,20" was taken above.
    for (const auto& [args, why] : bad) {
        // Fresh options for each row, so nothing set by one refused line reaches the next.
        sim::SimOptions refused;
        EXPECT_FALSE(sim::parseSimOptions(args, refused, error)) << args[0];
        EXPECT_NE(error.find(why), std::string::npos) << args[0] << " gave: " << error;
    }
}

// The conventions the three programs share: --name=value, a name cut short while it stays unique,
// "--" ending the options.
TEST(SimOptions, ValuesMayBeJoinedByEqualsAndADoubleDashEndsTheOptions) {
    sim::SimOptions o;
    std::string error;
    // "--plo" is as short as the name can be cut, since "--pl" also begins --players. A closing
    // "--" with nothing after it is accepted.
    ASSERT_TRUE(sim::parseSimOptions({"--seed=42", "--plo", "--out=/tmp/o", "--"}, o, error)) << error;
    EXPECT_EQ(o.seed, 42u);
    EXPECT_TRUE(o.plot);
    EXPECT_EQ(o.outDir, "/tmp/o");
    // arguments, part of the message
    const std::vector<std::pair<std::vector<std::string>, std::string>> bad = {
        {{"--", "--plot"}, "unexpected argument --plot"},
        {{"--sess", "8"}, "--sess is ambiguous"},
        {{"--plot=yes"}, "--plot takes no value"},
        {{"--seed="}, "--seed wants"},
    };
    // "--sess" could mean --sessions or --session-minutes, so it is refused and not guessed. After
    // "--" even a known flag counts as a plain argument, which the program does not take.
    // "--seed=" does carry a value, an empty one, so it is refused as a bad value and not as a
    // missing one.
    for (const auto& [args, why] : bad) {
        sim::SimOptions refused;
        EXPECT_FALSE(sim::parseSimOptions(args, refused, error)) << args[0];
        EXPECT_NE(error.find(why), std::string::npos) << args[0] << " gave: " << error;
    }
}

TEST(SimOptions, AnUnknownOptionIsOneLineThenAPointerToHelpAndExitsWithTwo) {
    const vltest::ProgramRun run = vltest::runBuiltProgram("app/velinora-sim/velinora-sim", {"--frobnicate"});
    EXPECT_EQ(run.exitCode, 2);
    // Compared whole, so an extra line such as a full usage text would fail here.
    EXPECT_EQ(run.stderrText,
              "velinora-sim: unknown option --frobnicate\nTry 'velinora-sim --help' for more information.\n");
}

}  // namespace
