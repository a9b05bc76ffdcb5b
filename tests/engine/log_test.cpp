// What reaches the log from outside input: a bounded line, a short escaped excerpt of a document
// that does not parse, and no secret of the settings.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "engine/core/Log.h"
#include "engine/services/FileUtils.h"
#include "engine/services/Json.h"
#include "engine/services/Settings.h"

namespace {

TEST(Log, AHugeMessageIsCutAtACharacterBoundaryAndSaysHowLongItWas) {
    vl::ScopedLogCapture log;
    std::string huge(10u << 20, 'x');
    huge.replace(vl::kMaxLogMessageBytes - 1, 3, "あ");  // a character across the cut
    vl::logWarning("test", huge);
    EXPECT_LT(log.text().size(), vl::kMaxLogMessageBytes + 80);
    EXPECT_NE(log.text().find("xx... (a message of 10485760 bytes, cut)"), std::string::npos)
        << log.text().substr(vl::kMaxLogMessageBytes - 20);
}

TEST(Log, SecretSettingsAreMaskedWhereverAMessageQuotesThem) {
    vl::Settings& settings = vl::Settings::getInstance();
    settings.set("nend_api_key", "3f9c0a7e51d84b26");
    settings.set("gift_code_1", "HoshiNoTobira37");
    settings.set("gift_code_2", "abc");           // too short to mask without masking words
    settings.set("unity_game_id", "48213-game");  // an id, not a secret
    vl::ScopedLogCapture log;
    vl::logWarning("test", "key 3f9c0a7e51d84b26, code HoshiNoTobira37HoshiNoTobira37, id 48213-game, abc");
    // A secret that straddles the cut of a long message is masked too.
    vl::logWarning("test", std::string(vl::kMaxLogMessageBytes - 4, '.') + "HoshiNoTobira37");
    settings.clear();
    vl::logWarning("test", "after clear: HoshiNoTobira37");
    EXPECT_NE(log.text().find("key <secret>, code <secret><secret>, id 48213-game, abc"), std::string::npos)
        << log.text();
    // Only after the settings were cleared does the code show.
    EXPECT_EQ(log.text().find("HoshiNo"), log.text().find("after clear: HoshiNoTobira37") + 13) << log.text();
}

TEST(Log, AnExcerptIsShortQuotedAndEscaped) {
    // text | from | excerpt
    struct Case {
        std::string text;
        size_t at;
        std::string excerpt;
    } cases[] = {
        {"abc", 0, "\"abc\""},
        {"say \"hi\" \\ now", 4, "\"\\\"hi\\\" \\\\ now\""},
        {std::string("a\0b\n\x1b\xe3\x81\x82", 8), 0, "\"a\\x00b\\x0a\\x1b\\xe3\\x81\\x82\""},
        {"0123456789abcdefXYZ", 0, "\"0123456789abcdef\"..."},
        {"0123456789abcdefXYZ", 16, "\"XYZ\""},
        {"abc", 7, "\"\""},
    };
    for (const Case& c : cases) EXPECT_EQ(vl::logExcerpt(c.text, c.at), c.excerpt) << c.text;
}

TEST(ParseJson, TheErrorQuotesAShortExcerptAtWhereTheDocumentWentWrong) {
    // text | the error holds
    struct Case {
        std::string text;
        std::string holds;
    } cases[] = {
        {"{\"a\": [1, 2, x]}", "line 1, byte 13 near \" [1, 2, x]}\""},
        {"{\n\"a\": 1,\n\"b\" 2}", "line 3, byte 14 near \" 1,\\x0a\\\"b\\\" 2}\""},
        {"root:x:0:0:root:/root:/bin/bash\ndaemon:x:1:1", "near \"root:x:0:0:root:\"..."},
        {"[\"" + std::string(16u << 20, 'y'), "byte 16777218 near \"yyyyyyyy\""},
    };
    for (const Case& c : cases) {
        picojson::value value;
        std::string error;
        EXPECT_FALSE(vl::parseJson(c.text, value, &error));
        EXPECT_NE(error.find(c.holds), std::string::npos) << error;
        EXPECT_LT(error.size(), 100u) << error.substr(0, 200);
    }
}

// A settings value naming a file that is no alias file (a system file, say): the warning names the
// file and where it went wrong, and quotes no more of it than the excerpt.
TEST(FileUtils, AnAliasFileThatIsNoJsonIsQuotedOnlyInAnExcerpt) {
    char path[] = "/tmp/velinora-aliasXXXXXX";
    int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    const std::string passwdLike =
        "root:x:0:0:root:/root:/bin/bash\nsecret-user:x:1000:1000::/home/s:/bin/sh\n";
    ASSERT_EQ(write(fd, passwdLike.data(), passwdLike.size()), ssize_t(passwdLike.size()));
    close(fd);
    vl::ScopedLogCapture log;
    EXPECT_FALSE(vl::FileUtils::getInstance().loadFilenameAliases(path));
    std::remove(path);
    EXPECT_EQ(log.count(), 1);
    EXPECT_NE(log.text().find(path), std::string::npos) << log.text();
    EXPECT_EQ(log.text().find("/bin/bash"), std::string::npos) << log.text();
    EXPECT_EQ(log.text().find("secret-user"), std::string::npos) << log.text();
}

}  // namespace
