#include "engine/core/Log.h"

#include <algorithm>
#include <cstdio>
#include <ctime>

namespace vl {
namespace {
LogSink& sink() {
    static LogSink s;
    return s;
}
std::vector<std::string>& secrets() {
    static std::vector<std::string> list;
    return list;
}
constexpr size_t kShortestSecret = 4;
constexpr char kSecretMask[] = "<secret>";

std::string masked(std::string message) {
    for (const std::string& secret : secrets()) {
        for (size_t at = message.find(secret); at != std::string::npos; at = message.find(secret, at)) {
            message.replace(at, secret.size(), kSecretMask);
            at += sizeof kSecretMask - 1;
        }
    }
    return message;
}

// Masks, then cuts at a character boundary so a sink never gets half of a UTF-8 sequence. Only the
// head that can show is masked (a huge message costs no more than a short one), with room for a
// secret that starts before the cut and ends after it.
std::string bounded(const std::string& message) {
    // Past the cut: the longest secret, and the rest of a character the cut falls in.
    const size_t lookAhead = (secrets().empty() ? 0 : secrets().front().size()) + 4;
    std::string line = masked(message.substr(0, kMaxLogMessageBytes + lookAhead));
    if (line.size() <= kMaxLogMessageBytes && message.size() <= kMaxLogMessageBytes + lookAhead) return line;
    size_t cut = kMaxLogMessageBytes;
    while (cut > 0 && (static_cast<unsigned char>(line[cut]) & 0xC0) == 0x80) --cut;
    return line.substr(0, cut) + "... (a message of " + std::to_string(message.size()) + " bytes, cut)";
}
}  // namespace

const char* logLevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Debug:
            return "debug";
        case LogLevel::Info:
            return "info";
        case LogLevel::Warning:
            return "warning";
        case LogLevel::Error:
            return "error";
    }
    return "?";
}

std::string formatLogLine(std::chrono::system_clock::time_point when, LogLevel level, const std::string& tag,
                          const std::string& message) {
    using namespace std::chrono;
    std::time_t seconds = system_clock::to_time_t(when);
    long millis = long(duration_cast<milliseconds>(when.time_since_epoch()).count() % 1000);
    std::tm local{};
    localtime_r(&seconds, &local);
    char stamp[40], zone[8];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%S", &local);
    std::strftime(zone, sizeof zone, "%z", &local);
    char head[64];
    std::snprintf(head, sizeof head, "%s.%03ld%s ", stamp, millis < 0 ? 0 : millis, zone);
    return head + std::string(logLevelName(level)) + " " + tag + ": " + message;
}

void log(LogLevel level, const std::string& tag, const std::string& message) {
    const std::string line = bounded(message);
    if (sink()) {
        sink()(level, tag, line);
        return;
    }
    std::fprintf(stderr, "[%s] %s: %s\n", logLevelName(level), tag.c_str(), line.c_str());
}

void setLogSecrets(std::vector<std::string> list) {
    list.erase(std::remove_if(list.begin(), list.end(),
                              [](const std::string& secret) { return secret.size() < kShortestSecret; }),
               list.end());
    // Longest first, so a secret that holds another is masked whole.
    std::sort(list.begin(), list.end(),
              [](const std::string& a, const std::string& b) { return a.size() > b.size(); });
    secrets() = std::move(list);
}

std::string logExcerpt(const std::string& text, size_t at) {
    static const char kHex[] = "0123456789abcdef";
    std::string out = "\"";
    size_t end = at < text.size() ? std::min(text.size(), at + kMaxExcerptBytes) : at;
    for (size_t i = at; i < end; ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += char(c);
        } else if (c < 0x20 || c >= 0x7F) {
            out += "\\x";
            out += kHex[c >> 4];
            out += kHex[c & 15];
        } else {
            out += char(c);
        }
    }
    out += '"';
    if (end < text.size()) out += "...";
    return out;
}

void setLogSink(LogSink s) {
    sink() = std::move(s);
}

ScopedLogCapture::ScopedLogCapture() {
    // The lambda holds this, so the sink must be cleared before the object goes; the destructor
    // does that.
    setLogSink([this](LogLevel, const std::string& tag, const std::string& message) {
        text_ += tag + ": " + message + "\n";
        ++count_;
    });
}

ScopedLogCapture::~ScopedLogCapture() {
    setLogSink(nullptr);
}

}  // namespace vl
