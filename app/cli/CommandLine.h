#pragma once
// The command line of velinora, velinora-lint and velinora-sim: each program lists its options in
// one table, read with getopt_long, so all three follow the GNU conventions: `--name value` or
// `--name=value`, a unique abbreviation of a name, `-h`, operands anywhere, `--` ending the options.
// A usage error is one line, then a pointer to --help (usageError), and the program exits with 2.
#include <functional>
#include <string>
#include <vector>

namespace cli {

struct Option {
    std::string name;         // "size" for --size
    bool takesValue = false;  // --size WxH, --size=WxH
    // Called with the value ("" for an option without one) in the order given; returning false
    // with `error` set refuses the command line.
    std::function<bool(const std::string& value, std::string& error)> apply;
    char shortName = 0;  // 'h' for -h; 0 for none
};

// An option without a value that sets `target`; --help is flag("help", help, 'h').
Option flag(const std::string& name, bool& target, char shortName = 0);
// An option whose value is kept as given.
Option text(const std::string& name, std::string& target);

// Reads `args` (without the program's name) against `table`. The arguments that are not options,
// and all after "--", go to `operands` in order; with no `operands` the program takes none and one is
// an error. On a usage error returns false with `error` set to one line.
bool parseOptions(const std::vector<std::string>& args, const std::vector<Option>& table,
                  std::vector<std::string>* operands, std::string& error);

// "<program>: <error>\nTry '<program> --help' for more information.\n"
std::string usageError(const std::string& program, const std::string& error);

}  // namespace cli
