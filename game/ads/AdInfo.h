#pragma once
// One entry of an ad-slot list: a network and how often it serves the slot relative to the others.
#include <string>

struct AdInfo {
    std::string name;
    int weight = 0;

    bool operator==(const AdInfo& other) const { return name == other.name && weight == other.weight; }
    bool operator!=(const AdInfo& other) const { return !(*this == other); }
};
