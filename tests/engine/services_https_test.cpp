// libcurl against a real HTTPS server on the loopback interface: certificates are checked, and a
// document asked for over https is never taken from a redirect to plain http.
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <string>

#include "engine/services/CurlHttpTransport.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/TlsLoopbackServer.h"

namespace {

// Serves the same path from a TLS and a plain loopback server, then runs a table of requests
// through CurlHttpTransport and compares outcome and body. Each request builds its own transport,
// since the CA file is passed in the options at construction. The callback hands its response to a
// promise, whose future is waited on for up to 20 seconds.
vl::HttpResponse fetch(const std::string& url, const std::string& caFile) {
    vl::CurlOptions options;
    options.caFile = caFile;
    vl::CurlHttpTransport transport(options);
    std::promise<vl::HttpResponse> answer;
    transport.send({url, ""}, [&answer](vl::HttpResponse r) { answer.set_value(std::move(r)); });
    auto future = answer.get_future();
    if (future.wait_for(std::chrono::seconds(20)) != std::future_status::ready) return {};
    return future.get();
}

TEST(CurlHttps, ChecksTheCertificateAndNeverFollowsARedirectToPlainHttp) {
    vltest::TlsLoopbackServer tls;
    ASSERT_TRUE(tls.ready()) << tls.why();
    vltest::LoopbackServer plain;
    const std::string document = R"({"share":"x","star5_review":true})";
    tls.respond("/velinora/and/appinfo.json", 200, document);
    // Differs from the TLS document in both fields, so a body taken from the plain server cannot
    // pass for the right one.
    plain.respond("/velinora/and/appinfo.json", 200, R"({"share":"swapped","star5_review":false})");
    tls.redirect("/to-https", tls.url("/velinora/and/appinfo.json"));
    tls.redirect("/to-http", plain.url("/velinora/and/appinfo.json"));
    // what is asked | url | trust the server's certificate | succeeded | body
    struct Case {
        const char* what;
        std::string url;
        bool trusted;
        bool succeeded;
        std::string body;
    } cases[] = {
        {"the document", tls.url("/velinora/and/appinfo.json"), true, true, document},
        {"a certificate nobody vouches for", tls.url("/velinora/and/appinfo.json"), false, false, ""},
        {"a redirect that stays on https", tls.url("/to-https"), true, true, document},
        {"a redirect down to http", tls.url("/to-http"), true, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The first two rows ask for the same URL, so only the CA file can change their outcome.
        vl::HttpResponse r = fetch(c.url, c.trusted ? tls.caFile() : "");
        EXPECT_EQ(r.succeeded, c.succeeded) << r.error;
        EXPECT_EQ(r.bodyString(), c.body);
    }
    // Also catches a redirect that was followed and whose body was then dropped, which the body
    // check alone would miss.
    EXPECT_EQ(plain.hits("/velinora/and/appinfo.json"), 0) << "the plain server is never asked";
}

}  // namespace
