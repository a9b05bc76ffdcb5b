// velinora-lint: see ScriptLint.h; `velinora-lint --help` for the options.
#include <iostream>
#include <string>
#include <vector>

#include "app/velinora-lint/ScriptLint.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    return lint::runLint(args, std::cout, std::cerr);
}
