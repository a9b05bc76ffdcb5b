// The test programs' start: the headless backend's audio engine and libcurl are what the game falls
// back to, as in the tools.
#include <gtest/gtest.h>

#include "engine/backend/headless/HeadlessBackend.h"

int main(int argc, char** argv) {
    vl::HeadlessBackend::installDefaults();
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
