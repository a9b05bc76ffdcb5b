// The HTTP client end to end: libcurl against a real server on the loopback interface, and the
// scripted transport on the virtual clock. Responses must reach the game on the main thread, in a
// frame after the request, never inside get() and never on the worker.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/core/Clock.h"
#include "engine/core/Director.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/services/CurlHttpTransport.h"
#include "engine/services/HttpClient.h"
#include "engine/services/ScriptedHttpTransport.h"
#include "tests/support/Harness.h"
#include "tests/support/LoopbackServer.h"

namespace {

namespace fs = std::filesystem;

// Passes requests to the real transport and lets the test block until its worker has finished a
// number of them, so the test waits on the transfer itself and never on a timer.
class ObservedTransport : public vl::HttpTransport {
  public:
    explicit ObservedTransport(vl::CurlOptions options)
        : options_(options), inner_(std::make_unique<vl::CurlHttpTransport>(options)) {}

    // Requests for `url` go through a second transport that gives up after `totalTimeoutMs`, so a
    // time-out is quick to see while the other requests keep limits that a loaded machine meets.
    void giveUpQuicklyOn(const std::string& url, long totalTimeoutMs) {
        vl::CurlOptions impatient = options_;
        impatient.totalTimeoutMs = totalTimeoutMs;
        impatient_ = std::make_unique<vl::CurlHttpTransport>(impatient);
        impatientUrl_ = url;
    }

    void send(const vl::HttpRequest& request, Done done) override {
        vl::CurlHttpTransport& inner = request.url == impatientUrl_ && impatient_ ? *impatient_ : *inner_;
        inner.send(request, [this, done = std::move(done)](vl::HttpResponse response) {
            done(std::move(response));
            std::lock_guard<std::mutex> lock(mutex_);
            ++finished_;
            changed_.notify_all();
        });
    }
    // True once `count` transfers have finished (and posted their responses). The bound only keeps
    // a broken build from hanging; no transfer here comes near it.
    bool awaitFinished(int count) {
        std::unique_lock<std::mutex> lock(mutex_);
        return changed_.wait_for(lock, std::chrono::seconds(20), [&] { return finished_ >= count; });
    }
    void destroyInner() {
        inner_.reset();
        impatient_.reset();
    }

  private:
    vl::CurlOptions options_;
    std::unique_ptr<vl::CurlHttpTransport> inner_;
    std::unique_ptr<vl::CurlHttpTransport> impatient_;
    std::string impatientUrl_;
    std::mutex mutex_;
    std::condition_variable changed_;
    int finished_ = 0;
};

// What a callback saw: the response, how often it ran, on which thread and in which frame.
struct Received {
    int calls = 0;
    vl::HttpResponse response;
    std::thread::id thread;
    uint64_t frame = 0;
};

vl::HttpCallback recordInto(Received& received) {
    return [&received](const vl::HttpResponse& response) {
        ++received.calls;
        received.response = response;
        received.thread = std::this_thread::get_id();
        received.frame = vl::Director::getInstance()->getTotalFrames();
    };
}

// A port with a bound socket that does not listen: connecting to it is refused, and nothing else
// can take the port while the socket lives.
class RefusingPort {
  public:
    RefusingPort() : fd_(socket(AF_INET, SOCK_STREAM, 0)) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
            getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
            port_ = ntohs(address.sin_port);
        }
    }
    ~RefusingPort() { ::close(fd_); }
    std::string url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }
    int port() const { return port_; }

  private:
    int fd_;
    int port_ = 0;
};

class CurlHttpTest : public ::testing::Test {
  protected:
    void SetUp() override {
        char pattern[] = "/tmp/velinora_http_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder_ = pattern;
        fs::create_directories(folder_ + "/velinora");
        std::ofstream(folder_ + "/velinora/index_table.json", std::ios::binary) << kTable;
        server_ = std::make_unique<vltest::LoopbackServer>(folder_);
        vl::CurlOptions options;
        options.connectTimeoutMs = 5000;
        options.totalTimeoutMs = 10000;
        options.maxBodyBytes = 1024;
        transport_ = std::make_shared<ObservedTransport>(options);
        vl::HttpClient::getInstance().setTransport(transport_);
    }
    void TearDown() override {
        vl::HttpClient::getInstance().setTransport(nullptr);
        transport_.reset();
        server_.reset();
        fs::remove_all(folder_);
    }

    static constexpr const char* kTable = "{\"chapter\":[{\"exp\":120,\"story\":3}],\"title\":\"第1章\"}";
    vltest::Harness harness_;
    std::string folder_;
    std::unique_ptr<vltest::LoopbackServer> server_;
    std::shared_ptr<ObservedTransport> transport_;
};

TEST_F(CurlHttpTest, EachOutcomeReachesTheMainThreadInTheNextFrame) {
    RefusingPort refusing;
    ASSERT_NE(refusing.port(), 0);
    server_->respond("/big.json", 200, std::string(4096, 'x'));
    server_->stall("/slow.json");
    transport_->giveUpQuicklyOn(server_->url("/slow.json"), 300);
    // what is asked | url | succeeded | status | body | words of the error
    struct Case {
        const char* what;
        std::string url;
        bool succeeded;
        long status;
        std::string body;
        std::string error;
    } cases[] = {
        {"a file of the folder", server_->url("/velinora/index_table.json"), true, 200, kTable, ""},
        {"a missing document", server_->url("/velinora/nothing.json"), true, 404, "", ""},
        {"a refused connection", refusing.url("/velinora/index_table.json"), false, 0, "", "onnect"},
        {"a server that never answers", server_->url("/slow.json"), false, 0, "", "timed out"},
        {"a body over the limit", server_->url("/big.json"), false, 200, "", "larger than 1024"},
        {"a scheme other than http(s)", "file:///etc/hostname", false, 0, "", "not supported"},
    };
    const std::thread::id mainThread = std::this_thread::get_id();
    std::vector<Received> received(std::size(cases));
    // All in one frame, as the splash does: a hanging server must not hold up the others.
    for (size_t i = 0; i < std::size(cases); ++i) {
        vl::HttpClient::getInstance().get(cases[i].url, recordInto(received[i]), cases[i].what);
        EXPECT_EQ(received[i].calls, 0) << "never inside get()";
    }
    ASSERT_TRUE(transport_->awaitFinished(static_cast<int>(std::size(cases))));
    for (const Received& r : received) EXPECT_EQ(r.calls, 0) << "never on the worker";

    harness_.frame();
    const uint64_t frame = vl::Director::getInstance()->getTotalFrames();
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        const vl::HttpResponse& response = received[i].response;
        SCOPED_TRACE(c.what);
        ASSERT_EQ(received[i].calls, 1);
        EXPECT_EQ(received[i].thread, mainThread);
        EXPECT_EQ(received[i].frame, frame);
        EXPECT_EQ(response.url, c.url);
        EXPECT_EQ(response.tag, c.what);
        EXPECT_EQ(response.succeeded, c.succeeded) << response.error;
        EXPECT_EQ(response.statusCode, c.status);
        EXPECT_EQ(response.bodyString(), c.body);
        EXPECT_EQ(response.ok(), c.succeeded && c.status == 200);
        if (c.error.empty()) {
            EXPECT_EQ(response.error, "");
        } else {
            EXPECT_NE(response.error.find(c.error), std::string::npos) << response.error;
        }
    }
    harness_.frames(3);
    for (const Received& r : received) EXPECT_EQ(r.calls, 1) << "exactly once";
}

TEST_F(CurlHttpTest, RequestMadeDuringAFrameIsAnsweredInALaterOne) {
    Received received;
    uint64_t requestedIn = 0;
    // Sent from main-thread work, the way a scene's step sends it.
    vl::MainThreadQueue::getInstance().post([&] {
        requestedIn = vl::Director::getInstance()->getTotalFrames();
        vl::HttpClient::getInstance().get(server_->url("/velinora/index_table.json"), recordInto(received));
    });
    harness_.frame();
    ASSERT_NE(requestedIn, 0u);
    ASSERT_TRUE(transport_->awaitFinished(1));
    EXPECT_EQ(received.calls, 0);
    harness_.frame();
    ASSERT_EQ(received.calls, 1);
    EXPECT_GT(received.frame, requestedIn);
    EXPECT_EQ(received.response.bodyString(), kTable);
    EXPECT_EQ(server_->hits("/velinora/index_table.json"), 1);
}

TEST_F(CurlHttpTest, DestroyingTheTransportDropsAHangingTransferAtOnce) {
    server_->stall("/slow.json");
    Received received;
    vl::HttpClient::getInstance().get(server_->url("/slow.json"), recordInto(received));
    // Make sure the transfer is under way before the transport goes.
    while (server_->hits("/slow.json") == 0) std::this_thread::yield();
    transport_->destroyInner();
    harness_.frames(2);
    EXPECT_EQ(received.calls, 0) << "a dropped transfer never calls back";
}

// Records the thread of every copy, move and destruction of itself: a callback that captures one
// shows where the client handles what the caller captured.
class ThreadWitness {
  public:
    struct Log {
        std::mutex mutex;
        std::vector<std::thread::id> threads;
        int made = 0;
        int destroyed = 0;
    };
    explicit ThreadWitness(std::shared_ptr<Log> log) : log_(std::move(log)) { note(false); }
    ThreadWitness(const ThreadWitness& other) : log_(other.log_) { note(false); }
    ThreadWitness(ThreadWitness&& other) noexcept : log_(other.log_) { note(false); }
    ~ThreadWitness() { note(true); }

  private:
    void note(bool destroyed) {
        std::lock_guard<std::mutex> lock(log_->mutex);
        log_->threads.push_back(std::this_thread::get_id());
        ++(destroyed ? log_->destroyed : log_->made);
    }
    std::shared_ptr<Log> log_;
};

TEST_F(CurlHttpTest, CallbacksAreCopiedCalledAndDestroyedOnTheMainThreadOnly) {
    server_->stall("/slow.json");
    auto log = std::make_shared<ThreadWitness::Log>();
    int answered = 0;
    const int kRequests = 20;
    for (int i = 0; i < kRequests; ++i) {
        ThreadWitness witness(log);
        vl::HttpClient::getInstance().get(server_->url("/velinora/index_table.json"),
                                          [witness, &answered](const vl::HttpResponse&) { ++answered; });
    }
    // One more that the transport drops unanswered when it goes.
    {
        ThreadWitness witness(log);
        vl::HttpClient::getInstance().get(server_->url("/slow.json"),
                                          [witness, &answered](const vl::HttpResponse&) { ++answered; });
    }
    ASSERT_TRUE(transport_->awaitFinished(kRequests));
    while (server_->hits("/slow.json") == 0) std::this_thread::yield();
    transport_->destroyInner();
    harness_.frames(2);
    EXPECT_EQ(answered, kRequests);
    EXPECT_EQ(vl::HttpClient::getInstance().pendingCallbacks(), 0u) << "the dropped callback is forgotten";
    std::lock_guard<std::mutex> lock(log->mutex);
    EXPECT_EQ(log->destroyed, log->made) << "no copy outlives its request";
    const std::thread::id mainThread = std::this_thread::get_id();
    for (std::thread::id thread : log->threads) ASSERT_EQ(thread, mainThread);
}

// The scripted transport, on the virtual clock: the harness starts every test at the same time.
class ScriptedHttpTest : public ::testing::Test {
  protected:
    void SetUp() override {
        start_ = vl::Clock::nowPrecise();
        vl::HttpClient::getInstance().setTransport(scripted_);
    }
    void TearDown() override { vl::HttpClient::getInstance().setTransport(nullptr); }
    // A virtual time half a frame past `seconds` after the start, so no float rounding decides which
    // frame it falls in.
    double at(double seconds) const { return start_ + seconds + vltest::Harness::kFrameSeconds / 2; }

    vltest::Harness harness_;
    std::shared_ptr<vl::ScriptedHttpTransport> scripted_ = std::make_shared<vl::ScriptedHttpTransport>();
    double start_ = 0;
};

TEST_F(ScriptedHttpTest, AnswersArriveInTheFirstFrameAtOrAfterTheirTime) {
    scripted_->respondAt("http://server/table.json", at(0.5), 200, "{\"heart\":[5]}");
    scripted_->respondAt("http://server/missing.json", at(1.0), 404, "not here");
    scripted_->failAt("http://server/ads.json", at(0.25), "could not resolve host");
    scripted_->never("http://server/app.json");
    // url | seconds after the start it arrives (-1: never) | succeeded | status | body
    struct Case {
        const char* url;
        double arrives;
        bool succeeded;
        long status;
        const char* body;
    } cases[] = {
        {"http://server/table.json", 0.5, true, 200, "{\"heart\":[5]}"},
        {"http://server/missing.json", 1.0, true, 404, "not here"},
        {"http://server/ads.json", 0.25, false, 0, ""},
        {"http://server/app.json", -1, false, 0, ""},
        {"http://server/unscripted.json", 0, false, 0, ""},
    };
    std::vector<Received> received(std::size(cases));
    std::vector<double> arrivedAt(std::size(cases), -1);
    for (size_t i = 0; i < std::size(cases); ++i) {
        vl::HttpCallback record = recordInto(received[i]);
        vl::HttpClient::getInstance().get(cases[i].url, [&, i, record](const vl::HttpResponse& response) {
            record(response);
            arrivedAt[i] = vl::Clock::nowPrecise() - start_;
        });
    }
    for (const Received& r : received) EXPECT_EQ(r.calls, 0) << "never inside get()";
    harness_.step(3.0);

    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.url);
        if (c.arrives < 0) {
            EXPECT_EQ(received[i].calls, 0);
            continue;
        }
        ASSERT_EQ(received[i].calls, 1);
        // The first frame is 1/60 s after the start; an answer due earlier comes with it.
        const double due =
            std::max(c.arrives + vltest::Harness::kFrameSeconds / 2, vltest::Harness::kFrameSeconds);
        EXPECT_GE(arrivedAt[i], due - 1e-6);
        EXPECT_LT(arrivedAt[i], due + vltest::Harness::kFrameSeconds);
        EXPECT_EQ(received[i].response.succeeded, c.succeeded);
        EXPECT_EQ(received[i].response.statusCode, c.status);
        EXPECT_EQ(received[i].response.bodyString(), c.body);
        EXPECT_EQ(received[i].response.error.empty(), c.succeeded);
    }
    EXPECT_EQ(scripted_->waiting(), 1u);
    EXPECT_EQ(scripted_->requests().size(), std::size(cases));
}

TEST_F(ScriptedHttpTest, AnswersDueInOneFrameComeInTheOrderOfTheirTimes) {
    std::vector<std::string> order;
    auto record = [&order](const vl::HttpResponse& response) { order.push_back(response.tag); };
    // Both fall in the frame that ends at 31/60 s; "b" is due first although it was asked second.
    scripted_->respondAt("http://server/a", start_ + 0.510, 200, "a");
    scripted_->respondAt("http://server/b", start_ + 0.505, 200, "b");
    vl::HttpClient::getInstance().get("http://server/a", record, "a");
    vl::HttpClient::getInstance().get("http://server/b", record, "b");
    // Scripted only after it was asked, at a time already past: it comes in the next frame.
    vl::HttpClient::getInstance().get("http://server/late", record, "late");
    scripted_->never("http://server/late");
    harness_.frames(30);
    EXPECT_TRUE(order.empty());
    harness_.frame();
    EXPECT_EQ(order, (std::vector<std::string>{"b", "a"}));
    scripted_->respondAt("http://server/late", start_, 200, "late");
    harness_.frame();
    EXPECT_EQ(order, (std::vector<std::string>{"b", "a", "late"}));
}

// A program that named no transport: the request still fails the way every failure does, later.
TEST(HttpClientWithoutTransport, FailsInALaterFrameSayingSo) {
    vltest::Harness harness;
    auto& client = vl::HttpClient::getInstance();
    client.setDefaultTransport(nullptr);
    client.setTransport(nullptr);
    std::vector<vl::HttpResponse> answers;
    client.get(
        "http://server/app.json", [&](const vl::HttpResponse& r) { answers.push_back(r); }, "app");
    EXPECT_TRUE(answers.empty()) << "never inside get()";
    harness.frame();
    vl::HeadlessBackend::installDefaults();  // as the test program started
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_FALSE(answers[0].succeeded);
    EXPECT_EQ(answers[0].tag, "app");
    EXPECT_EQ(answers[0].error, "no HTTP transport installed");
}

}  // namespace
