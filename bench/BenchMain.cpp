// The benchmarks' start: the headless backend's audio engine and libcurl, as in the tests.
#include <benchmark/benchmark.h>

#include "engine/backend/headless/HeadlessBackend.h"

int main(int argc, char** argv) {
    vl::HeadlessBackend::installDefaults();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
