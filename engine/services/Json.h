#pragma once
// The one place where JSON text is parsed. picojson throws from parse on some inputs (a number out
// of range gives std::overflow_error); this turns every failure into a handled parse error.
#include <picojson.h>

#include <string>

namespace vl {

// Parses `text` into `out`: one JSON value, with nothing after it but whitespace. On failure returns
// false, leaves `out` null and, if given, fills `error`.
bool parseJson(const std::string& text, picojson::value& out, std::string* error = nullptr);
// The same for a value that opens `text` and may be followed by anything (a command line of a
// chapter script carries words after its object).
bool parseJsonPrefix(const std::string& text, picojson::value& out, std::string* error = nullptr);

// Typed member access that never throws: false when `object` is not an object, lacks `key`, or the
// member has another type.
bool jsonGetNumber(const picojson::value& object, const std::string& key, double& out);
bool jsonGetString(const picojson::value& object, const std::string& key, std::string& out);
bool jsonGetBool(const picojson::value& object, const std::string& key, bool& out);

}  // namespace vl
