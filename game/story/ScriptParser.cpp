/*
 * Turns a chapter's script text into the list of records to play. parseChapterScript classifies
 * each line: a header decides whether the lines after it are taken, text gathers in a page buffer
 * until a page break makes it a record, and a command line becomes a record at once. The small
 * JSON readers return false and fill an error string, which travels up unchanged until
 * reportSkipped logs it, so one bad line does not stop the parse. readStory adds loading the file
 * and appending to the caller's list.
 */
#include "game/story/ScriptParser.h"

#include <cfloat>
#include <climits>
#include <cmath>
#include <iterator>

#include "engine/core/Log.h"
#include "engine/services/FileUtils.h"
#include "engine/services/Json.h"

namespace {

// Matched byte for byte anywhere in a line, so a space after the brace or before the colon makes
// the line plain text. A marker found later in a line still selects its form, but readObject then
// rejects the line because the object does not open it.
constexpr std::string_view kHeaderMarker = "{\"chapter\":";
constexpr std::string_view kEffectMarker = "{\"effect\":";
constexpr std::string_view kMovieMarker = "{\"movie\":";
constexpr std::string_view kLetterMarker = "{\"letter\":";
constexpr std::string_view kEndingMarker = "{\"ending\":";
constexpr std::string_view kPageBreak = "<PG>";
const char* const kLogTag = "story";

bool contains(std::string_view line, std::string_view marker) {
    return line.find(marker) != line.npos;
}
bool containsByte(std::string_view line, char c) {
    return std::memchr(line.data(), c, line.size()) != nullptr;
}

// The object must open the line (JSON white space aside); whatever follows its closing brace is ignored.
bool readObject(std::string_view line, picojson::value& out, std::string& error) {
    std::string why;
    if (!vl::parseJsonPrefix(std::string(line), out, &why)) {
        error = "invalid JSON (" + why + ")";
        return false;
    }
    if (!out.is<picojson::object>()) {
        error = "not a JSON object";
        return false;
    }
    return true;
}

// Tells an absent key from one of the wrong type: a missing x gives "missing "x" (a number)", a
// text in its place gives ""x" must be a number".
std::string badKey(const picojson::value& object, const char* key, const char* kind) {
    std::string quoted = std::string("\"") + key + "\"";
    if (!object.contains(key)) return "missing " + quoted + " (" + kind + ")";
    return quoted + " must be " + kind;
}

bool readNumber(const picojson::value& object, const char* key, double& out, std::string& error) {
    if (vl::jsonGetNumber(object, key, out)) return true;
    error = badKey(object, key, "a number");
    return false;
}

bool readString(const picojson::value& object, const char* key, std::string& out, std::string& error) {
    if (vl::jsonGetString(object, key, out)) return true;
    error = badKey(object, key, "a string");
    return false;
}

bool readBool(const picojson::value& object, const char* key, bool& out, std::string& error) {
    if (vl::jsonGetBool(object, key, out)) return true;
    error = badKey(object, key, "true or false");
    return false;
}

// Truncates toward zero; a value beyond int cannot be converted safely and counts as malformed.
bool readInt(const picojson::value& object, const char* key, int& out, std::string& error) {
    double value = 0;
    if (!readNumber(object, key, value, error)) return false;
    double truncated = std::trunc(value);
    // Written as a negated range test so that NaN, for which every comparison is false, is
    // rejected too. Truncating first means 3.9 is read as 3, and 2147483647.5 still fits.
    if (!(truncated >= INT_MIN && truncated <= INT_MAX)) {
        error = std::string("\"") + key + "\" is out of range";
        return false;
    }
    out = static_cast<int>(truncated);
    return true;
}

bool readFloat(const picojson::value& object, const char* key, float& out, std::string& error) {
    double value = 0;
    if (!readNumber(object, key, value, error)) return false;
    // A double such as 1e39 is finite but beyond FLT_MAX, about 3.4e38, and converting it to float
    // would be undefined. NaN fails this test as well.
    if (!(std::fabs(value) <= FLT_MAX)) {
        error = std::string("\"") + key + "\" is out of range";
        return false;
    }
    out = static_cast<float>(value);
    return true;
}

bool readEffect(const picojson::value& object, Sinario& out, std::string& error) {
    std::string fileName, move;
    float x = 0, y = 0;
    bool wait = false;
    // The chain stops at the first bad key, so the error names that one. Values go into locals
    // first, which leaves the record untouched when a key is bad.
    if (!readString(object, "effect", fileName, error) || !readFloat(object, "x", x, error) ||
        !readFloat(object, "y", y, error) || !readBool(object, "wait", wait, error) ||
        !readString(object, "move", move, error))
        return false;
    out.setType(Sinario::Effect);
    out.setFileName(std::move(fileName));
    out.setPosition(vl::Vec2(x, y));
    out.setWait(wait);
    out.setMove(std::move(move));
    return true;
}

bool readMovie(const picojson::value& object, Sinario& out, std::string& error) {
    std::string fileName;
    bool wait = false;
    if (!readString(object, "movie", fileName, error) || !readBool(object, "wait", wait, error)) return false;
    out.setType(Sinario::Movie);
    out.setFileName(std::move(fileName));
    out.setWait(wait);
    return true;
}

bool readLetter(const picojson::value& object, Sinario& out, std::string& error) {
    std::string fileName;
    // The file name is taken from "image"; the value of "letter" only marks the line and is not
    // read.
    if (!readString(object, "image", fileName, error)) return false;
    out.setType(Sinario::Letter);
    out.setFileName(std::move(fileName));
    return true;
}

// Appends `in` to `out` with every `from` replaced by `to`, in one left-to-right pass: linear time
// even for a line full of tags, and an inserted text is never searched again.
void appendReplaced(std::string& out, std::string_view in, std::string_view from, std::string_view to) {
    size_t start = 0;
    for (size_t found = in.find(from); found != in.npos; found = in.find(from, start)) {
        out.append(in.substr(start, found - start));
        out.append(to);
        start = found + from.size();
    }
    out.append(in.substr(start));
}

void reportSkipped(ScriptDiagnostics* diag, const std::string& fileName, int line, ScriptLineForm form,
                   const std::string& error) {
    // Worded as velinora-lint words it, so a writer meets one message in the tool and in the game.
    std::string message = std::string(formName(form)) + " line skipped: " + error;
    vl::logWarning(kLogTag,
                   (fileName.empty() ? "line " : fileName + ":") + std::to_string(line) + ": " + message);
    if (diag) diag->push_back({line, std::move(message)});
}

}  // namespace

std::string chapterScriptName(int chapter) {
    return "story/chapter" + std::to_string(chapter) + ".txt";
}

ScriptLineForm classifyScriptLine(std::string_view line) {
    // Every command marker opens with a brace; most lines are story text without one.
    if (containsByte(line, '{')) {
        // The order settles lines with several markers: one holding both an effect and a movie
        // marker is an effect, and a command marker wins over a page break.
        if (contains(line, kHeaderMarker)) return ScriptLineForm::StoryHeader;
        if (contains(line, kEffectMarker)) return ScriptLineForm::Effect;
        if (contains(line, kMovieMarker)) return ScriptLineForm::Movie;
        if (contains(line, kLetterMarker)) return ScriptLineForm::Letter;
        if (contains(line, kEndingMarker)) return ScriptLineForm::Ending;
    }
    if (containsByte(line, '<') && contains(line, kPageBreak)) return ScriptLineForm::PageBreak;
    return ScriptLineForm::Text;
}

bool readStoryHeader(std::string_view line, StoryHeader& out, std::string& error) {
    picojson::value object;
    StoryHeader header;
    if (!readObject(line, object, error) || !readInt(object, "chapter", header.chapter, error) ||
        !readInt(object, "number", header.number, error))
        return false;
    out = header;
    return true;
}

bool readCommandRecord(ScriptLineForm form, std::string_view line, Sinario& out, std::string& error) {
    // Answered before any JSON is read, so an ending line is accepted whatever follows its marker.
    if (form == ScriptLineForm::Ending) {
        out.setType(Sinario::Ending);
        return true;
    }
    picojson::value object;
    if (!readObject(line, object, error)) return false;
    switch (form) {
        case ScriptLineForm::Effect:
            return readEffect(object, out, error);
        case ScriptLineForm::Movie:
            return readMovie(object, out, error);
        case ScriptLineForm::Letter:
            return readLetter(object, out, error);
        default:
            error = std::string(formName(form)) + " lines make no command record";
            return false;
    }
}

void strReplace(std::string& str, const std::string& from, const std::string& to) {
    // The guard keeps an empty `from` away from appendReplaced and spares a copy when there is
    // nothing to replace.
    if (from.empty() || str.find(from) == std::string::npos) return;
    std::string result;
    result.reserve(str.size());
    appendReplaced(result, str, from, to);
    str.swap(result);
}

void appendTextLine(std::string& page, std::string_view line) {
    if (!containsByte(line, '<'))
        page.append(line);
    else if (contains(line, "<BR1>"))
        appendReplaced(page, line, "<BR1>", "\n");
    else
        appendReplaced(page, line, "<BR>", "\n\n");
}

std::vector<Sinario> parseChapterScript(const std::string& text, int chapter, int story,
                                        const StoryReleaseQuery& isStoryReleased, ScriptDiagnostics* diag,
                                        const std::string& fileName) {
    const bool chapterMode = story == kChapterModeStory;
    std::vector<Sinario> records;
    std::string page;
    // Starts true so that lines ahead of the first header are taken; after that, each header sets
    // it anew.
    bool take = true;
    forEachScriptLine(text, [&](int lineNumber, std::string_view line) {
        ScriptLineForm form = classifyScriptLine(line);
        std::string error;
        if (form == ScriptLineForm::StoryHeader) {
            StoryHeader header;
            if (!readStoryHeader(line, header, error)) {
                take = false;
                reportSkipped(diag, fileName, lineNumber, form, error);
            } else if (chapterMode) {
                // Goes by the chapter number in the header, not the `chapter` argument. Without a
                // query function no story counts as released.
                take = isStoryReleased && isStoryReleased(header.chapter, header.number);
            } else {
                take = header.chapter == chapter && header.number == story;
            }
            return;
        }
        // Headers are read even while skipping, but other lines of a skipped story are not
        // checked, so their errors go unreported.
        if (!take) return;
        switch (form) {
            case ScriptLineForm::Text:
                appendTextLine(page, line);
                return;
            case ScriptLineForm::PageBreak:
                // A break on an empty page still makes a record with empty text, and other text on
                // the break's own line is not added. The clear afterwards is needed because a
                // moved-from string has an unspecified value.
                records.emplace_back().setText(std::move(page));
                page.clear();
                return;
            default: {
                Sinario record;
                // A command does not close the open page: text, then an effect, then "<PG>" yields
                // the effect record first and the text record second.
                if (readCommandRecord(form, line, record, error))
                    records.push_back(std::move(record));
                else
                    reportSkipped(diag, fileName, lineNumber, form, error);
            }
        }
    });
    return records;
}

void readStoryFromText(std::vector<Sinario>& list, const std::string& text, int chapter, int story,
                       const StoryReleaseQuery& isStoryReleased) {
    // No diagnostics list is passed, so skipped lines show up only in the log, under the name of
    // the chapter's script.
    std::vector<Sinario> records =
        parseChapterScript(text, chapter, story, isStoryReleased, nullptr, chapterScriptName(chapter));
    list.insert(list.end(), std::make_move_iterator(records.begin()), std::make_move_iterator(records.end()));
}

std::string loadChapterScript(int chapter) {
    return vl::FileUtils::getInstance().getStringFromFile(chapterScriptName(chapter));
}

void readStory(std::vector<Sinario>& list, int chapter, int story, const StoryReleaseQuery& isStoryReleased) {
    readStoryFromText(list, loadChapterScript(chapter), chapter, story, isStoryReleased);
}

const char* formName(ScriptLineForm form) {
    switch (form) {
        case ScriptLineForm::StoryHeader:
            return "story header";
        case ScriptLineForm::Effect:
            return "effect";
        case ScriptLineForm::Movie:
            return "movie";
        case ScriptLineForm::Letter:
            return "letter";
        case ScriptLineForm::Ending:
            return "ending";
        case ScriptLineForm::PageBreak:
            return "page break";
        case ScriptLineForm::Text:
            return "text";
    }
    // Reached only by a value outside the enum. Leaving out a default case lets compilers warn
    // when a new form has no name here.
    return "?";
}
