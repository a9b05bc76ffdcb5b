/*
 * Turns a table of options into the two forms getopt_long wants, runs the scan, and maps each
 * reported code back to a table entry whose callback stores the value. parseOptions drives the
 * rest: shortOptions and longOptions encode the table, byCode decodes a result, and refusal words
 * the line for a rejected argument. The scan uses getopt's process-wide variables, so two scans
 * must not run at the same time.
 */
#include "app/cli/CommandLine.h"

#include <getopt.h>

namespace cli {
namespace {

// getopt_long reports a long option by its index in the table, past every character value.
constexpr int kLongBase = 256;

// A table with "help" as 'h' and "size" as 's' taking a value gives ":hs:".
std::string shortOptions(const std::vector<Option>& table) {
    std::string letters = ":";  // a leading colon: a missing value is told apart from an unknown option
    for (const Option& option : table) {
        if (option.shortName == 0) continue;
        letters += option.shortName;
        if (option.takesValue) letters += ':';
    }
    return letters;
}

// The entries point into the table's own strings, so the table must outlive the result and stay
// unchanged while it is used.
std::vector<struct option> longOptions(const std::vector<Option>& table) {
    std::vector<struct option> longs;
    for (size_t i = 0; i < table.size(); ++i)
        longs.push_back({table[i].name.c_str(), table[i].takesValue ? required_argument : no_argument,
                         nullptr, kLongBase + int(i)});
    // getopt_long finds the end of the array by this all-zero entry.
    longs.push_back({nullptr, 0, nullptr, 0});
    return longs;
}

// Code 258 is table[2]; a smaller code is looked up as a short letter. Null when neither matches.
const Option* byCode(const std::vector<Option>& table, int code) {
    if (code >= kLongBase && code - kLongBase < int(table.size())) return &table[size_t(code - kLongBase)];
    for (const Option& option : table)
        if (code != 0 && option.shortName == code) return &option;
    return nullptr;
}

std::string spelled(const Option& option, int code) {
    return code >= kLongBase ? "--" + option.name : std::string("-") + option.shortName;
}

// Why getopt_long refused `argument` ("--sess", "--plot=yes", "-x").
std::string refusal(const std::vector<Option>& table, int code, const std::string& argument) {
    // A known option can only be refused here for a value it does not take, as in "--plot=yes".
    if (const Option* option = byCode(table, code)) return spelled(*option, code) + " takes no value";
    if (code > 0 && code < kLongBase) return "unknown option -" + std::string(1, char(code));
    // "--plot=yes" is cut to "--plot"; without '=' the whole word is kept.
    const std::string given = argument.substr(0, argument.find('='));
    std::string matches;
    for (const Option& option : table)
        if (("--" + option.name).compare(0, given.size(), given) == 0) matches += " --" + option.name;
    // Each match adds a leading space, so a second space means at least two names fit.
    if (matches.find(' ', 1) != std::string::npos) return "option " + given + " is ambiguous:" + matches;
    return "unknown option " + given;
}

}  // namespace

Option flag(const std::string& name, bool& target, char shortName) {
    // The callback holds a reference, so `target` must outlive every use of the option.
    return {name, false, [&target](const std::string&, std::string&) { return target = true; }, shortName};
}

Option text(const std::string& name, std::string& target) {
    return {name, true, [&target](const std::string& value, std::string&) {
                target = value;
                return true;
            }};
}

bool parseOptions(const std::vector<std::string>& args, const std::vector<Option>& table,
                  std::vector<std::string>* operands, std::string& error) {
    // getopt_long starts at argv[1], so slot 0 needs a placeholder.
    std::vector<std::string> words = {"program"};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // Pointers are taken only once `words` is complete, as growing it could move the strings.
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    const std::string letters = shortOptions(table);
    const std::vector<struct option> longs = longOptions(table);

    opterr = 0;  // the refusal is ours, in one line
    optind = 0;  // a fresh scan: getopt keeps its place between calls
    const int argc = int(words.size());
    for (;;) {
        const int code = getopt_long(argc, argv.data(), letters.c_str(), longs.data(), nullptr);
        if (code == -1) break;
        if (code == '?') {
            // The word matters only for unknown or ambiguous long options, for which optind has
            // already moved past it.
            error = refusal(table, optopt, argv[size_t(optind - 1)]);
            return false;
        }
        if (code == ':') {
            const Option* option = byCode(table, optopt);
            error = (option ? spelled(*option, optopt) : "an option") + " needs a value";
            return false;
        }
        const Option* option = byCode(table, code);
        // A refusal ends the scan at once; options applied before it keep their effect.
        if (option && !option->apply(optarg ? optarg : "", error)) return false;
    }
    // By default getopt_long has moved the operands behind the options by now, in their given
    // order.
    for (int i = optind; i < argc; ++i) {
        if (!operands) {
            error = "unexpected argument " + std::string(argv[size_t(i)]);
            return false;
        }
        operands->push_back(argv[size_t(i)]);
    }
    return true;
}

std::string usageError(const std::string& program, const std::string& error) {
    return program + ": " + error + "\nTry '" + program + " --help' for more information.\n";
}

}  // namespace cli
