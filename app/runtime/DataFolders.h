#pragma once
// Where the programs find what they read at run time, never by a path compiled in: the assets and
// the embedded server's documents. Each place is a root holding assets/ and server/, tried in order:
// beside the executable (the build tree links them there), ../share/velinora from it (an installed
// prefix), then velinora/ under each of $XDG_DATA_DIRS. `--assets DIR` names the assets folder
// itself; the server folder beside it comes first then.
#include <string>
#include <vector>

namespace runtime {

struct DataFolders {
    std::string assets;               // empty: none found
    std::string server;               // empty: none found
    std::vector<std::string> looked;  // the assets folders tried, in order, for the message
};

// The folder of the running program, or "" when it cannot be told.
std::string executableDir();

// The roots in the order they are tried. `xdgDataDirs` null or empty: the XDG default
// (/usr/local/share:/usr/share).
std::vector<std::string> dataRoots(const std::string& exeDir, const char* xdgDataDirs);

// A root's assets count when they hold settings.json; a chosen folder only has to be a folder.
DataFolders findDataFolders(const std::string& chosenAssets, const std::vector<std::string>& roots);
// The same for this program and environment.
DataFolders findDataFolders(const std::string& chosenAssets);

// The first root that holds the file `name` (a script shipped with the data), as a path; "" if none.
std::string findDataFile(const std::string& name);

// "no assets folder found: looked in A, B, C; name one with --assets DIR"
std::string missingAssetsMessage(const DataFolders& folders);

}  // namespace runtime
