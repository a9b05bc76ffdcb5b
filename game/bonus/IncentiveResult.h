#pragma once
// What an incentive action (a rewarded video, a share) reports to the flow that started it.
#include <functional>

enum class IncentiveResult : int {
    TwitterShared = 1,
    FacebookShared = 2,
    MovieCompleted = 3,  // a rewarded video was watched to the end
    MovieFailed = 4,     // no video network could show a video
};

// Stored by value; an empty callback means nobody listens.
using IncentiveCallback = std::function<void(IncentiveResult)>;
