/*
 * Wraps picojson so that callers get a bool and a message instead of an exception. Both public
 * parsers go through one helper and differ only in whether text after the value counts as an
 * error. The typed getters share one lookup and check the member's type before reading it.
 */
#include "engine/services/Json.h"

#include <algorithm>
#include <exception>

namespace vl {

namespace {
bool parse(const std::string& text, picojson::value& out, std::string* error, bool wholeText) {
    std::string message;
    try {
        auto end = picojson::parse(out, text.begin(), text.end(), &message);
        // One document and nothing after it but whitespace: a document followed by an error page
        // (a proxy's, a captive portal's) is not the document that was asked for.
        end = std::find_if(end, text.end(),
                           [](char c) { return c != ' ' && c != '\t' && c != '\n' && c != '\r'; });
        // A parser error keeps its own message. For `{"a":1} x` the scan skips the space and
        // reports offset 8.
        if (wholeText && message.empty() && end != text.end()) {
            message = "unexpected bytes after the document at offset " + std::to_string(end - text.begin());
        }
    } catch (const std::exception& e) {
        message = e.what();
        // An empty message means success below, so an exception without text needs one.
        if (message.empty()) message = "invalid JSON";
    }
    if (message.empty()) return true;
    // A failed parse may have filled part of the value.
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
