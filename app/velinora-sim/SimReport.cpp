#include "app/velinora-sim/SimReport.h"

#include <picojson.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <utility>

#include "game/rules/Chapters.h"

namespace sim {
namespace {

bool writeText(const std::string& path, const std::string& text, std::string& error) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    if (!out) error = "cannot write " + path;
    return bool(out);
}

picojson::value num(double v) {
    return picojson::value(v);
}

}  // namespace

bool writeCsv(const std::string& path, const std::vector<SimRun>& runs, std::string& error) {
    std::string text =
        "strategy,rules,seed,player,chapter,game_seconds,taps,hearts_spent,videos_watched,waits,wait_seconds,"
        "finished\n";
    char row[256];
    for (const SimRun& run : runs)
        for (const ChapterStats& c : run.result.chapters) {
            std::snprintf(row, sizeof row, "%s,%d,%u,%d,%d,%.0f,%d,%d,%d,%d,%.0f,%d\n",
                          strategyName(run.strategy), run.rules, run.seed, run.player, c.chapter + 1,
                          c.gameSeconds, c.taps, c.heartsSpent, c.videosWatched, c.waits, c.waitSeconds,
                          run.result.finished ? 1 : 0);
            text += row;
        }
    return writeText(path, text, error);
}

bool writeJson(const std::string& path, const std::vector<SimRun>& runs, std::string& error) {
    picojson::array list;
    for (const SimRun& run : runs) {
        picojson::object o;
        o["strategy"] = picojson::value(std::string(strategyName(run.strategy)));
        o["rules"] = num(run.rules);
        o["seed"] = num(run.seed);
        o["player"] = num(run.player);
        o["finished"] = picojson::value(run.result.finished);
        o["stopped_because"] = picojson::value(run.result.stoppedBecause);
        o["game_seconds"] = num(std::round(run.result.gameSeconds));
        o["wall_seconds"] = num(std::round(run.wallSeconds * 1000) / 1000);
        picojson::array chapters;
        for (const ChapterStats& c : run.result.chapters) {
            picojson::object ch;
            ch["chapter"] = num(c.chapter + 1);
            ch["game_seconds"] = num(std::round(c.gameSeconds));
            ch["taps"] = num(c.taps);
            ch["hearts_spent"] = num(c.heartsSpent);
            ch["videos_watched"] = num(c.videosWatched);
            ch["waits"] = num(c.waits);
            ch["wait_seconds"] = num(std::round(c.waitSeconds));
            chapters.push_back(picojson::value(ch));
        }
        o["chapters"] = picojson::value(chapters);
        picojson::array curve;
        for (const ExpPoint& p : run.result.expOverTime)
            curve.push_back(
                picojson::value(picojson::array{num(std::round(p.gameSeconds)), num(p.totalExp)}));
        o["exp_over_time"] = picojson::value(curve);
        list.push_back(picojson::value(o));
    }
    picojson::object root;
    root["runs"] = picojson::value(list);
    return writeText(path, picojson::value(root).serialize(true), error);
}

std::string chapterTable(const std::vector<SimRun>& runs) {
    const int kChapters = Chapters::count();
    // (rules, strategy) -> per chapter sum of hours, and the number of finished players.
    std::map<std::pair<int, int>, std::pair<std::vector<double>, int>> sums;
    for (const SimRun& run : runs) {
        auto& [hours, players] = sums[{run.rules, int(run.strategy)}];
        hours.resize(kChapters + 1, 0);
        ++players;
        for (const ChapterStats& c : run.result.chapters)
            if (c.chapter >= 0 && c.chapter < kChapters) {
                hours[c.chapter] += c.gameSeconds / 3600;
                hours[kChapters] += c.gameSeconds / 3600;
            }
    }
    std::string text = "hours per chapter (mean over the players)\nrules strategy       ";
    char cell[64];
    for (int c = 1; c <= kChapters; ++c) {
        std::snprintf(cell, sizeof cell, "%7d", c);
        text += cell;
    }
    text += "   total\n";
    for (const auto& [key, value] : sums) {
        std::snprintf(cell, sizeof cell, "%5d %-15s", key.first, strategyName(Strategy(key.second)));
        text += cell;
        for (double h : value.first) {
            std::snprintf(cell, sizeof cell, "%7.1f", h / value.second);
            text += cell;
        }
        text += (value.first.size() > size_t(kChapters) ? " " : "") + std::string("\n");
    }
    return text;
}

}  // namespace sim
