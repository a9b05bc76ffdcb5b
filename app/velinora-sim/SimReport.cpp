/*
 * Formats simulated runs as a CSV file, an indented JSON file, a printed table of mean hours, and
 * a single line of JSON that can be read back. The two file writers build their whole text in
 * memory and share one helper that puts it on disk. The line form keeps seconds unrounded and
 * chapters counted from 0, while the CSV and JSON files round seconds and count chapters from 1.
 * Its chapters and curve points are bare arrays, so writer and reader must agree on the order of
 * the elements.
 */
#include "app/velinora-sim/SimReport.h"

#include <picojson.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <utility>

#include "game/rules/Chapters.h"

namespace sim {
namespace {

// A failed open leaves the stream in a failed state, so the insertion does nothing and the test
// after it catches the open as well. The error text is left alone on success.
bool writeText(const std::string& path, const std::string& text, std::string& error) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    if (!out) error = "cannot write " + path;
    return bool(out);
}

// picojson throws on NaN and infinity, so every number passed here must be finite.
picojson::value num(double v) {
    return picojson::value(v);
}

}  // namespace

// The columns of the run are repeated on each of its chapter rows; a run without chapters leaves
// no row at all.
bool writeCsv(const std::string& path, const std::vector<SimRun>& runs, std::string& error) {
    std::string text =
        "strategy,rules,seed,player,chapter,game_seconds,taps,hearts_spent,videos_watched,waits,wait_seconds,"
        "finished\n";
    char row[256];
    for (const SimRun& run : runs)
        for (const ChapterStats& c : run.result.chapters) {
            // The order of the arguments must follow the header line. Chapter 0 is printed as 1,
            // and %.0f drops the fraction of the seconds, so 90.7 becomes 91.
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
        // Rounded to milliseconds: 1.23456 becomes 1234.56, then 1235, then 1.235.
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
        // The value holds a copy of the array, so it is made only once the loop has filled it.
        o["chapters"] = picojson::value(chapters);
        picojson::array curve;
        // Each point becomes a pair of seconds and exp: 12.6 s with 40 exp is written as [13,40].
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
        // The first run of a group creates its entry. The map's order sorts the table by rules,
        // then by the strategy's number.
        auto& [hours, players] = sums[{run.rules, int(run.strategy)}];
        // One slot more than there are chapters: the last one holds the total. After the group's
        // first run this changes nothing.
        hours.resize(kChapters + 1, 0);
        // Counts each run, finished or not. A chapter that a run lacks adds nothing to the sum but
        // still shares the divisor: 2 hours from one of two runs shows as 1.0.
        ++players;
        for (const ChapterStats& c : run.result.chapters)
            if (c.chapter >= 0 && c.chapter < kChapters) {
                // 5400 seconds add 1.5 to the chapter's slot and 1.5 to the total.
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
        // Five digits, a space and fifteen characters make 21 columns, the width of the heading's
        // first part; change them together.
        std::snprintf(cell, sizeof cell, "%5d %-15s", key.first, strategyName(Strategy(key.second)));
        text += cell;
        for (double h : value.first) {
            // The divisor is at least 1, since a group exists only once a run has been counted in
            // it.
            std::snprintf(cell, sizeof cell, "%7.1f", h / value.second);
            text += cell;
        }
        text += (value.first.size() > size_t(kChapters) ? " " : "") + std::string("\n");
    }
    return text;
}

}  // namespace sim

namespace sim {
namespace {

// A missing key or a value of another type reads as 0. The value passed in must be an object,
// which runFromLine checks first.
double numberAt(const picojson::value& object, const char* key) {
    const picojson::value& v = object.get(key);
    return v.is<double>() ? v.get<double>() : 0;
}

}  // namespace

// Serializing without indentation escapes line breaks inside strings, so the result stays on one
// line.
std::string runToLine(const SimRun& run) {
    picojson::object o;
    // Stored as the enum's number, so the process that reads the line must number the strategies
    // alike.
    o["strategy"] = num(double(int(run.strategy)));
    o["rules"] = num(run.rules);
    o["seed"] = num(run.seed);
    o["player"] = num(run.player);
    o["wall"] = num(run.wallSeconds);
    o["finished"] = picojson::value(run.result.finished);
    o["version2"] = picojson::value(run.result.version2);
    o["stopped"] = picojson::value(run.result.stoppedBecause);
    o["game"] = num(run.result.gameSeconds);
    picojson::array chapters;
    for (const ChapterStats& c : run.result.chapters)
        chapters.push_back(picojson::value(
            picojson::array{num(c.chapter), num(c.startSeconds), num(c.gameSeconds), num(c.taps),
                            num(c.heartsSpent), num(c.videosWatched), num(c.waits), num(c.waitSeconds)}));
    o["chapters"] = picojson::value(chapters);
    picojson::array curve;
    for (const ExpPoint& p : run.result.expOverTime)
        curve.push_back(picojson::value(picojson::array{num(p.gameSeconds), num(p.totalExp)}));
    o["curve"] = picojson::value(curve);
    return picojson::value(o).serialize();
}

// Chapters and curve points are appended, so pass a fresh run. After a false return it may be
// partly filled.
bool runFromLine(const std::string& line, SimRun& run) {
    picojson::value v;
    // picojson::parse returns its error text, so an empty string means success.
    if (!picojson::parse(v, line).empty() || !v.is<picojson::object>()) return false;
    run.strategy = Strategy(int(numberAt(v, "strategy")));
    run.rules = int(numberAt(v, "rules"));
    run.seed = uint32_t(numberAt(v, "seed"));
    run.player = int(numberAt(v, "player"));
    run.wallSeconds = numberAt(v, "wall");
    run.result.finished = v.get("finished").is<bool>() && v.get("finished").get<bool>();
    run.result.version2 = v.get("version2").is<bool>() && v.get("version2").get<bool>();
    run.result.stoppedBecause = v.get("stopped").is<std::string>() ? v.get("stopped").get<std::string>() : "";
    run.result.gameSeconds = numberAt(v, "game");
    if (v.get("chapters").is<picojson::array>())
        for (const picojson::value& c : v.get("chapters").get<picojson::array>()) {
            // Eight elements, in the order runToLine writes them; a field added there needs its
            // index here and a new size.
            if (!c.is<picojson::array>() || c.get<picojson::array>().size() != 8) return false;
            const picojson::array& f = c.get<picojson::array>();
            auto at = [&f](size_t i) { return f[i].is<double>() ? f[i].get<double>() : 0; };
            ChapterStats s;
            s.chapter = int(at(0));
            s.startSeconds = at(1);
            s.gameSeconds = at(2);
            s.taps = int(at(3));
            s.heartsSpent = int(at(4));
            s.videosWatched = int(at(5));
            s.waits = int(at(6));
            s.waitSeconds = at(7);
            run.result.chapters.push_back(s);
        }
    if (v.get("curve").is<picojson::array>())
        for (const picojson::value& p : v.get("curve").get<picojson::array>()) {
            // A malformed point rejects the line, whereas a missing curve only leaves the list as
            // it was.
            if (!p.is<picojson::array>() || p.get<picojson::array>().size() != 2) return false;
            const picojson::array& f = p.get<picojson::array>();
            run.result.expOverTime.push_back(
                {f[0].is<double>() ? f[0].get<double>() : 0, f[1].is<double>() ? f[1].get<double>() : 0});
        }
    return true;
}

}  // namespace sim
