// The one JSON entry point: one document, nothing after it but whitespace, never an exception.
#include <gtest/gtest.h>

#include <string>

#include "engine/services/Json.h"

namespace {

// Parses each text into a fresh value and error, then checks that the results agree: the error
// text is empty exactly when the document is accepted, and a refusal leaves a null value.
TEST(ParseJson, AcceptsOneDocumentAndRefusesWhatFollowsIt) {
    // text | accepted
    struct Case {
        // Holds a NUL that a char pointer would end at: seven characters of JSON plus the NUL give
        // the length 8.
        std::string text;
        bool accepted;
    } cases[] = {
        {R"({"a":1})", true},
        {" \t\r\n{\"a\":1} \t\r\n", true},
        {"[1,2]\n", true},
        {"{\"a\":1}\n<!DOCTYPE html><html></html>", false},
        {R"({"a":1}{"a":2})", false},
        {"{\"a\":1}\n\n x", false},
        {std::string("{\"a\":1}\0", 8), false},
        {"[1] ]", false},
        {"", false},
        {"1e999", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        picojson::value value;
        std::string error;
        EXPECT_EQ(vl::parseJson(c.text, value, &error), c.accepted) << error;
        EXPECT_EQ(error.empty(), c.accepted);
        if (!c.accepted) {
            EXPECT_TRUE(value.is<picojson::null>()) << "a refused document leaves nothing behind";
        }
    }
}

}  // namespace
