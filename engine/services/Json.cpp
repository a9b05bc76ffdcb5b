#include "engine/services/Json.h"

#include <exception>

namespace vl {

bool parseJson(const std::string& text, picojson::value& out, std::string* error) {
    std::string message;
    try {
        message = picojson::parse(out, text);
    } catch (const std::exception& e) {
        message = e.what();
        if (message.empty()) message = "invalid JSON";
    }
    if (message.empty()) return true;
    out = picojson::value();
    if (error) *error = message;
    return false;
}

namespace {
const picojson::value* member(const picojson::value& object, const std::string& key) {
    if (!object.is<picojson::object>()) return nullptr;
    const auto& map = object.get<picojson::object>();
    auto it = map.find(key);
    return it == map.end() ? nullptr : &it->second;
}
}  // namespace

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

bool jsonGetBool(const picojson::value& object, const std::string& key, bool& out) {
    const picojson::value* v = member(object, key);
    if (!v || !v->is<bool>()) return false;
    out = v->get<bool>();
    return true;
}

}  // namespace vl
