#include "engine/services/Json.h"

#include <algorithm>
#include <exception>

#include "engine/core/Log.h"

namespace vl {

namespace {

// picojson's own message copies the rest of the line after the error, which may be the whole of a
// huge line or a line of a file that is no JSON at all: ours quotes a short, escaped excerpt.
std::string syntaxError(const std::string& text, size_t at, int line) {
    constexpr size_t kBytesBefore = 8;
    return "syntax error at line " + std::to_string(line) + ", byte " + std::to_string(at) + " near " +
           logExcerpt(text, at > kBytesBefore ? at - kBytesBefore : 0);
}

// The parser's input, which also tells where it stopped: the byte it read last, whether it kept it
// or gave it back.
class Input : public picojson::input<std::string::const_iterator> {
  public:
    explicit Input(const std::string& text) : input(text.begin(), text.end()), begin_(text.begin()) {}
    size_t stoppedAt() const { return size_t(cur_ - begin_); }

  private:
    std::string::const_iterator begin_;
};

bool parse(const std::string& text, picojson::value& out, std::string* error, bool wholeText) {
    std::string message;
    try {
        picojson::default_parse_context context(&out);
        Input in(text);
        if (!picojson::_parse(context, in)) {
            message = syntaxError(text, in.stoppedAt(), in.line());
        } else if (wholeText) {
            // One document and nothing after it but whitespace: a document followed by an error page
            // (a proxy's, a captive portal's) is not the document that was asked for.
            auto end = std::find_if(in.cur(), text.end(),
                                    [](char c) { return c != ' ' && c != '\t' && c != '\n' && c != '\r'; });
            if (end != text.end())
                message =
                    "unexpected bytes after the document at offset " + std::to_string(end - text.begin());
        }
    } catch (const std::exception& e) {
        message = e.what();
        if (message.empty()) message = "invalid JSON";
    }
    if (message.empty()) return true;
    out = picojson::value();
    if (error) *error = message;
    return false;
}
}  // namespace

bool parseJson(const std::string& text, picojson::value& out, std::string* error) {
    return parse(text, out, error, true);
}

bool parseJsonPrefix(const std::string& text, picojson::value& out, std::string* error) {
    return parse(text, out, error, false);
}

namespace {
// The pointer refers into `object`, so it holds only while that value is unchanged.
const picojson::value* member(const picojson::value& object, const std::string& key) {
    if (!object.is<picojson::object>()) return nullptr;
    const auto& map = object.get<picojson::object>();
    auto it = map.find(key);
    return it == map.end() ? nullptr : &it->second;
}
}  // namespace

// `out` is written only on success, so a default set beforehand survives a miss.
bool jsonGetNumber(const picojson::value& object, const std::string& key, double& out) {
    const picojson::value* v = member(object, key);
    if (!v || !v->is<double>()) return false;
    out = v->get<double>();
    return true;
}

bool jsonGetString(const picojson::value& object, const std::string& key, std::string& out) {
    const picojson::value* v = member(object, key);
    if (!v || !v->is<std::string>()) return false;
    out = v->get<std::string>();
    return true;
}

// Nothing is converted: 1 or "true" gives false and leaves `out` alone.
bool jsonGetBool(const picojson::value& object, const std::string& key, bool& out) {
    const picojson::value* v = member(object, key);
    if (!v || !v->is<bool>()) return false;
    out = v->get<bool>();
    return true;
}

}  // namespace vl
