// Where the programs look for their data: beside the executable, ../share/velinora from it, then
// velinora/ under each of $XDG_DATA_DIRS; a chosen --assets folder, with its server folder beside it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/runtime/DataFolders.h"
#include "tests/desktop/DesktopFixture.h"

namespace desktoptest {
namespace {

namespace fs = std::filesystem;

// Checks the data folder search at two levels. The first test hands dataRoots an executable folder
// and an XDG text and compares the whole list, so order and count matter as much as content. The
// second builds real folders in a TempDir and passes them to findDataFolders as roots, following
// its result from a plain search through a chosen folder to a miss.
TEST(DataFolders, TheRootsComeInTheirOrderAndAnEmptyOrRelativeXdgEntryIsSkipped) {
    struct Case {
        const char* xdg;
        std::vector<std::string> roots;
    };
    const Case cases[] = {
        // $XDG_DATA_DIRS  roots after /opt/v/bin and /opt/v/share/velinora
        {nullptr, {"/usr/local/share/velinora", "/usr/share/velinora"}},
        {"", {"/usr/local/share/velinora", "/usr/share/velinora"}},
        {"/a:rel::/b/", {"/a/velinora", "/b/velinora"}},
    };
    for (const Case& c : cases) {
        // These two roots lead in each case. "/a:rel::/b/" therefore gives four entries: the
        // relative "rel" and the empty piece drop out, and the closing slash of "/b/" is not
        // doubled in "/b/velinora".
        std::vector<std::string> expected = {"/opt/v/bin", "/opt/v/share/velinora"};
        expected.insert(expected.end(), c.roots.begin(), c.roots.end());
        EXPECT_EQ(runtime::dataRoots("/opt/v/bin", c.xdg), expected) << (c.xdg ? c.xdg : "(unset)");
    }
}

TEST(DataFolders, TheFirstRootWithAssetsWinsAChosenFolderComesFirstAndAMissOnesNamesEveryPlace) {
    TempDir dir;
    auto makeRoot = [&](const std::string& name, bool assets, bool server) {
        if (assets) dir.write(name + "/assets/settings.json", "{}");
        if (server) fs::create_directories(dir.file(name + "/server/velinora"));
        return dir.file(name);
    };
    const std::string empty = makeRoot("empty", false, false);
    fs::create_directories(dir.file("empty/assets"));  // a folder without the settings is not the assets
    const std::string second = makeRoot("second", true, true);
    const std::string third = makeRoot("third", true, true);

    // `second` and `third` are both complete, so getting `second` shows that the earlier root
    // wins.
    runtime::DataFolders found = runtime::findDataFolders("", {empty, second, third});
    EXPECT_EQ(found.assets, second + "/assets");
    EXPECT_EQ(found.server, second + "/server");

    // The chosen path is the assets folder itself, not the root that holds it, hence the added
    // "/assets".
    const std::string chosen = makeRoot("chosen", true, false) + "/assets";
    found = runtime::findDataFolders(chosen, {second});
    EXPECT_EQ(found.assets, chosen);
    EXPECT_EQ(found.server, second + "/server");  // none beside the chosen one
    fs::create_directories(dir.file("chosen/server/velinora"));
    EXPECT_EQ(runtime::findDataFolders(chosen, {second}).server, dir.file("chosen/server"));

    found = runtime::findDataFolders("", {empty, dir.file("nowhere")});
    EXPECT_EQ(found.assets, "");
    EXPECT_EQ(runtime::missingAssetsMessage(found), "no assets folder found: looked in " + empty +
                                                        "/assets, " + dir.file("nowhere") +
                                                        "/assets; name one with --assets DIR");
    // A chosen folder without assets leaves the result empty, although `second` would have served.
    EXPECT_EQ(runtime::findDataFolders(dir.file("nowhere"), {second}).assets, "");
}

}  // namespace
}  // namespace desktoptest
