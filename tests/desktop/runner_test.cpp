// The desktop game's runner: the embedded server, the choice of the server base, and the off-screen
// screenshot of a game that fetches a document from the embedded server at launch.
#include <SDL_image.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <future>
#include <memory>
#include <thread>
#include <tuple>
#include <vector>

#include "app/velinora/DesktopRunner.h"
#include "app/velinora/EmbeddedServer.h"
#include "engine/core/Application.h"
#include "engine/core/View.h"
#include "engine/services/CurlHttpTransport.h"
#include "engine/services/HttpClient.h"
#include "engine/services/Settings.h"
#include "engine/ui/LayerColor.h"
#include "tests/desktop/DesktopFixture.h"
#include "tests/support/RunProgram.h"

namespace desktoptest {
namespace {

// Turns the transport's callback into a blocking call: the callback fulfils a promise and the
// calling thread waits on its future. The wait is capped at 20 seconds, after which a
// default-constructed response comes back in place of an answer, so a server that hangs shows up
// as failed expectations and not as a stuck test.
vl::HttpResponse fetch(const std::string& url) {
    vl::CurlHttpTransport transport;
    std::promise<vl::HttpResponse> answer;
    transport.send({url, ""}, [&answer](vl::HttpResponse r) { answer.set_value(std::move(r)); });
    // Taking the future after send() loses nothing: the promise stores the value, so an answer set
    // before this line is still there to be read.
    auto future = answer.get_future();
    if (future.wait_for(std::chrono::seconds(20)) != std::future_status::ready) return {};
    return future.get();
}

// Lays out a folder with files, links and a pipe, then asks a running server for one path per
// table row. The expected split is by where a path really ends, not by how it is spelled: a link
// that stays within the folder is served, one that leaves it is not.
TEST(EmbeddedServer, ServesTheFolderAndNothingOutsideIt) {
    TempDir root;
    root.write("served/velinora/and/appinfo.json", "{\"share\":\"テスト\"}");
    root.write("secret.txt", "not served");
    // The target of the folder link below; "/etc_link/shadow" would reach it if just the last part
    // of a path were checked for being a link.
    root.write("outside/shadow", "not served either");
    // Links planted in the folder: out of it (to a file, to a folder, dangling) and within it.
    ASSERT_EQ(::symlink("../secret.txt", root.file("served/link_out.txt").c_str()), 0);
    // An absolute target, where the link above has a relative one. Relative targets are resolved
    // from the folder that holds the link, so "../secret.txt" seen from served/ is the secret.txt
    // beside it.
    ASSERT_EQ(::symlink(root.file("outside").c_str(), root.file("served/etc_link").c_str()), 0);
    ASSERT_EQ(::symlink("../nowhere", root.file("served/dangling.json").c_str()), 0);
    ASSERT_EQ(::symlink("appinfo.json", root.file("served/velinora/and/same.json").c_str()), 0);
    // Opening a pipe for reading normally blocks until somebody opens it for writing, and nobody
    // does here. A server that opened it like a plain file would hang, and fetch() would give up
    // after its 20 seconds.
    ASSERT_EQ(::mkfifo(root.file("served/pipe").c_str(), 0600), 0);
    desktop::EmbeddedServer server;
    std::string error;
    ASSERT_TRUE(server.start(root.file("served"), error)) << error;
    // rfind with position 0 can match at the start alone, so this is a "starts with" test. The
    // port after the colon is left open because it is the server's choice.
    EXPECT_EQ(server.base().rfind("http://127.0.0.1:", 0), 0u);
    struct Case {
        const char* path;
        bool served;
        const char* body;
    };
    const Case cases[] = {
        // path                         served  body
        {"/velinora/and/appinfo.json", true, "{\"share\":\"テスト\"}"},
        {"/velinora/and/missing.json", false, ""},
        {"/../secret.txt", false, ""},
        {"/velinora/../../secret.txt", false, ""},
        {"/link_out.txt", false, ""},
        {"/etc_link/shadow", false, ""},
        {"/dangling.json", false, ""},
        {"/velinora/and/same.json", true, "{\"share\":\"テスト\"}"},
        {"/velinora/and", false, ""},
        {"/pipe", false, ""},
    };
    for (const Case& c : cases) {
        vl::HttpResponse r = fetch(server.base() + c.path);
        // succeeded and ok() are checked apart: a refused path must still bring back a complete
        // HTTP answer, just not a good status. A dropped connection therefore fails the test even
        // for the rows that are not served.
        EXPECT_TRUE(r.succeeded) << c.path << ": " << r.error;
        EXPECT_EQ(r.ok(), c.served) << c.path << " gave " << r.statusCode;
        if (c.served) {
            EXPECT_EQ(r.bodyString(), c.body) << c.path;
        }
    }
}

// A client that sends its request a byte at a time, until the server closes the connection.
class TricklingClient {
  public:
    // Connects on the calling thread, so connected_ has its final value before the trickling
    // thread starts and reads it. The thread is started in the body, when all members, thread_
    // last among them, have been constructed.
    explicit TricklingClient(int port) : fd_(::socket(AF_INET, SOCK_STREAM, 0)) {
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_port = htons(uint16_t(port));
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        connected_ = ::connect(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
        thread_ = std::thread([this] { trickle(); });
    }
    // Just raises the flag and returns; the thread sees it at its next turn, normally within one
    // 50 ms poll. Being separate from the destructor, it lets many clients be told to stop before
    // the first of them is joined.
    void stop() { stop_ = true; }
    // The join has to come before the close: the thread goes on using fd_ until its loop ends, and
    // a closed descriptor number can be handed out again to another socket.
    ~TricklingClient() {
        stop();
        thread_.join();
        ::close(fd_);
    }
    bool connected() const { return connected_; }
    // Waits until the server closed the connection; what it sent before (nothing, for a request
    // never finished).
    std::string closedWith() {
        // After the join the thread can no longer append, so answer_ is read without a lock. There
        // is no time limit here: the call returns when the loop ends, which takes the server
        // closing the connection, an error or an earlier stop().
        thread_.join();
        // A joined thread cannot be joined again: the destructor's join() would throw. An empty
        // thread takes its place so that there is something to join.
        thread_ = std::thread([] {});
        return answer_;
    }
    // Tells how the loop ended: true if it ended without stop() having been called. A client that
    // never connected skips the loop and reads true as well, so the tests check connected() first.
    bool closed() const { return closed_; }

  private:
    // Sends a request whose headers never end: after the fixed text, 65 bytes long, each further
    // byte is an 'x' that lengthens the X-Pad value, so the blank line that closes the headers
    // does not come. With 50 ms between bytes the fixed text alone takes over three seconds.
    void trickle() {
        const std::string request = "GET /velinora/and/appinfo.json HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Pad: ";
        for (size_t i = 0; connected_ && !stop_; ++i) {
            const char byte = i < request.size() ? request[i] : 'x';
            // Without MSG_NOSIGNAL, sending on a connection the server has closed would raise
            // SIGPIPE and kill the whole test program. With it, send() returns -1 and the loop
            // ends.
            if (::send(fd_, &byte, 1, MSG_NOSIGNAL) != 1) break;
            pollfd fd{fd_, POLLIN, 0};
            if (::poll(&fd, 1, 50) > 0) {  // the pace of the bytes, not a wait for the server
                char buffer[256];
                // 0 means the server closed in an orderly way and -1 an error such as a reset;
                // both end the loop. Bytes that did arrive are kept for closedWith().
                const ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
                if (n <= 0) break;
                answer_.append(buffer, size_t(n));
            }
        }
        closed_ = !stop_;
    }

    int fd_;
    bool connected_ = false;
    // Atomic because one thread writes them while another may read. connected_ and answer_ can be
    // plain: the first is written before the thread starts, the second is read after it was
    // joined.
    std::atomic<bool> stop_{false}, closed_{false};
    std::string answer_;
    std::thread thread_;
};

// Forty clients that trickle their requests hold no worker a normal request needs: it is answered
// while they are all still connected (their time to send a request is long here, so only the
// answer can end the wait).
TEST(EmbeddedServer, ANormalRequestIsAnsweredWhileFortySlowClientsTrickle) {
    TempDir root;
    root.write("served/velinora/and/appinfo.json", "{}");
    desktop::EmbeddedServer server;
    // Ten minutes is far beyond the 20 seconds fetch() waits. If the slow clients held up the
    // normal request, fetch() would return its empty response before any of them timed out.
    server.setRequestReadTime(std::chrono::minutes(10));
    std::string error;
    ASSERT_TRUE(server.start(root.file("served"), error)) << error;
    std::vector<std::unique_ptr<TricklingClient>> slow;
    for (int i = 0; i < 40; ++i) slow.push_back(std::make_unique<TricklingClient>(server.port()));
    for (const auto& client : slow) ASSERT_TRUE(client->connected());
    vl::HttpResponse r = fetch(server.base() + "/velinora/and/appinfo.json");
    EXPECT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(r.bodyString(), "{}");
    // Has to be checked before stop() is called: a client that was told to stop reports closed()
    // as false whatever the server did.
    for (const auto& client : slow) EXPECT_FALSE(client->closed());
    for (const auto& client : slow) client->stop();  // all at once, then each joins
    // Each destructor waits for its thread's current poll to end. As all the flags are already up,
    // those waits overlap; stopped one after another, forty clients could take 40 x 50 ms, about
    // two seconds.
    slow.clear();
    server.stop();
}

// A request that never ends within its time is closed unanswered.
TEST(EmbeddedServer, ARequestNotSentWithinItsTimeIsClosedUnanswered) {
    TempDir root;
    root.write("served/velinora/and/appinfo.json", "{}");
    desktop::EmbeddedServer server;
    // At one byte per 50 ms, roughly "GET /" has been sent when the 200 ms are over, so the time
    // runs out in the middle of the request line.
    server.setRequestReadTime(std::chrono::milliseconds(200));
    std::string error;
    ASSERT_TRUE(server.start(root.file("served"), error)) << error;
    TricklingClient client(server.port());
    ASSERT_TRUE(client.connected());
    // closedWith() must come before closed(): it joins the thread, and the thread sets the closed
    // flag as its last step.
    EXPECT_EQ(client.closedWith(), "");
    EXPECT_TRUE(client.closed());
}

TEST(EmbeddedServer, AMissingFolderIsAnErrorNotAServer) {
    desktop::EmbeddedServer server;
    std::string error;
    EXPECT_FALSE(server.start("/nonexistent/velinora/server", error));
    EXPECT_NE(error.find("/nonexistent/velinora/server"), std::string::npos);
}

// The settings file's server base is the phone's: the desktop takes the flag, then the
// environment, else (empty) serves its own folder.
TEST(DesktopRunner, ServerBaseComesFromTheFlagThenTheEnvironmentNeverTheSettings) {
    struct Case {
        const char* flag;
        const char* env;
        const char* setting;
        const char* expected;
    };
    // The third row is the telling one: a server base in the settings alone must give the empty
    // string, the same as no base at all.
    const Case cases[] = {
        // flag               env                 setting             chosen
        {"http://flag", "http://env", "http://setting", "http://flag"},
        {"", "http://env", "http://setting", "http://env"},
        {"", "", "https://setting", ""},
        {"", "", "", ""},
    };
    for (const Case& c : cases) {
        vl::Settings::getInstance().clear();
        if (*c.setting) vl::Settings::getInstance().set("server_base", c.setting);
        // An empty entry is set as an empty variable, not removed, so the last two rows also show
        // that an empty variable counts as none. The final 1 overwrites the value the row before
        // left behind.
        setenv("VELINORA_SERVER_BASE", c.env, 1);
        desktop::DesktopOptions options;
        options.serverBase = c.flag;
        EXPECT_EQ(desktop::configuredServerBase(options), c.expected)
            << c.flag << "|" << c.env << "|" << c.setting;
    }
    // The environment and the settings belong to the whole process; what stayed here would steer
    // the tests that run later.
    unsetenv("VELINORA_SERVER_BASE");
    vl::Settings::getInstance().clear();
}

TEST(DesktopOptions, FlagsAreReadAndBadOnesRefusedWithAReason) {
    desktop::DesktopOptions good;
    std::string error;
    ASSERT_TRUE(
        desktop::parseDesktopOptions({"--size", "1080x1920", "--server-base", "http://h", "--data-dir", "/d",
                                      "--log", "l.txt", "--screenshot", "s.png", "--after", "2.5"},
                                     good, error))
        << error;
    EXPECT_EQ(good.frame, vl::Size(1080, 1920));
    EXPECT_EQ(good.serverBase + good.dataDir + good.logFile + good.screenshot, "http://h/dl.txts.png");
    EXPECT_EQ(good.after, 2.5);
    desktop::DesktopOptions replay;
    ASSERT_TRUE(
        desktop::parseDesktopOptions({"--replay", "p.jsonl", "--screenshot", "s.png"}, replay, error));
    EXPECT_EQ(replay.replay, "p.jsonl");
    // A chapter alone means its first story: "3" is read as chapter 3, story 1, while "10:12"
    // gives both numbers.
    for (const auto& [value, chapter, story] : {std::tuple{"3", 3, 1}, std::tuple{"10:12", 10, 12}}) {
        desktop::DesktopOptions warp;
        ASSERT_TRUE(desktop::parseDesktopOptions({"--warp", value, "--watch"}, warp, error)) << error;
        EXPECT_TRUE(warp.warp && warp.watch);
        EXPECT_EQ(warp.warpChapter, chapter);
        EXPECT_EQ(warp.warpStory, story);
    }
    struct Case {
        std::vector<std::string> args;
        const char* reason;  // a part of the error message
    };
    // The reason matters as much as the refusal. "-1" is refused for its form, while "2:0" has the
    // right form and fails on the story's range; "--after 3" is a good number but needs a
    // screenshot to apply to.
    const Case bad[] = {
        // arguments                                      reason
        {{"--size", "720"}, "WxH"},
        {{"--size", "0x1280"}, "WxH"},
        {{"--size", "720x1280x3"}, "WxH"},
        {{"--size", "99999x1280"}, "WxH"},
        {{"--screenshot", "s.png", "--after", "-1"}, "seconds"},
        {{"--screenshot", "s.png", "--after", "soon"}, "seconds"},
        {{"--after", "3"}, "--screenshot"},
        {{"--data-dir"}, "needs a value"},
        {{"--fullscreen"}, "unknown option"},
        {{"--record", "a.jsonl", "--replay", "b.jsonl"}, "do not go together"},
        {{"--replay", "b.jsonl", "--screenshot", "s.png", "--after", "1"}, "taken at its end"},
        {{"--warp", "x"}, "CHAPTER or CHAPTER:STORY"},
        {{"--warp", "2:0"}, "a story from 1"},
        {{"--warp", "-1"}, "CHAPTER or CHAPTER:STORY"},
        {{"--warp", "1:"}, "CHAPTER or CHAPTER:STORY"},
        {{"--warp", "1", "--replay", "b.jsonl"}, "does not go with"},
    };
    for (const Case& c : bad) {
        desktop::DesktopOptions options;
        std::string why;
        EXPECT_FALSE(desktop::parseDesktopOptions(c.args, options, why)) << c.args[0];
        EXPECT_NE(why.find(c.reason), std::string::npos) << c.args[0] << ": " << why;
    }
}

// The conventions the three programs share: --name=value, a name cut short while it stays unique,
// "--" ending the options (the game takes no operands).
TEST(DesktopOptions, ValuesMayBeJoinedByEqualsAndADoubleDashEndsTheOptions) {
    desktop::DesktopOptions o;
    std::string error;
    ASSERT_TRUE(
        desktop::parseDesktopOptions({"--size=1080x1920", "--real-web", "--data-dir=/d", "--"}, o, error))
        << error;
    EXPECT_EQ(o.frame, vl::Size(1080, 1920));
    EXPECT_TRUE(o.realWebPages);
    EXPECT_EQ(o.dataDir, "/d");
    // After "--" even "--help" is an operand and no longer an option, hence the different message.
    EXPECT_FALSE(desktop::parseDesktopOptions({"--", "--help"}, o, error));
    EXPECT_EQ(error, "unexpected argument --help");
    EXPECT_FALSE(desktop::parseDesktopOptions({"--help=me"}, o, error));
    EXPECT_EQ(error, "--help takes no value");
}

// Runs the built program itself, because the exit code and the exact text on stderr belong to the
// program and not to the parser the tests above call.
TEST(DesktopOptions, AnUnknownOptionIsOneLineThenAPointerToHelpAndExitsWithTwo) {
    const vltest::ProgramRun run = vltest::runBuiltProgram("app/velinora/velinora", {"--fullscreen"});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.stderrText,
              "velinora: unknown option --fullscreen\nTry 'velinora --help' for more information.\n");
}

// Fetches "/velinora/colour.txt" from the server base at launch and fills the screen with green
// when the document says "green".
class FetchingApp : public vl::Application {
  public:
    bool applicationDidFinishLaunching() override {
        vl::Director* director = vl::Director::getInstance();
        director->setView(vl::View::createDesktop("test"));
        director->getView()->setDesignResolutionSize(640, 1136, vl::ResolutionPolicy::NoBorder);
        auto* scene = vl::Scene::create();
        director->runWithScene(scene);
        // The answer may come after this function has returned. The callback holds a reference to
        // the scene through `keep`, so the scene is still there to receive the layer.
        vl::RefPtr<vl::Scene> keep(scene);
        // Read at launch from the settings, where the test's settings.json puts a different
        // address. The green can arrive only if the runner has replaced that value with its own
        // server's base by now.
        std::string base = vl::Settings::getInstance().getString("server_base");
        vl::HttpClient::getInstance().get(base + "/velinora/colour.txt", [keep](const vl::HttpResponse& r) {
            if (r.ok() && r.bodyString() == "green")
                keep->addChild(vl::LayerColor::create(vl::Color4B(0, 255, 0, 255), 2000, 2000));
        });
        return true;
    }
    void applicationDidEnterBackground() override {}
    void applicationWillEnterForeground() override {}
};

TEST(DesktopRunner, ScreenshotShowsTheGameAfterItsDocumentArrivedFromTheEmbeddedServer) {
    unsetenv("VELINORA_SERVER_BASE");
    TempDir dir;
    dir.write("server/velinora/colour.txt", "green");
    dir.write("assets/settings.json", "{\"server_base\": \"https://velinora.example\"}");  // the phone's
    desktop::DesktopOptions options;
    // The frame is smaller than the design size, and the green layer, 2000 units a side, is larger
    // than the design in both directions, so the centre pixel is green wherever the scaling puts
    // the edges.
    options.frame = vl::Size(360, 640);
    options.screenshot = dir.file("shot.png");
    options.after = 0;  // the first frame: the network answer must already be in it
    options.dataDir = dir.file("data");
    int code = desktop::runDesktop(
        options, [] { return std::make_unique<FetchingApp>(); }, dir.file("assets"), dir.file("server"));
    ASSERT_EQ(code, 0);
    SDL_Surface* loaded = IMG_Load(options.screenshot.c_str());
    ASSERT_NE(loaded, nullptr) << IMG_GetError();
    // A PNG may load in one of several pixel formats; converting to RGBA32 gives a fixed byte
    // order for reading the colours. The converted surface is a new one, so both have to be freed.
    SDL_Surface* shot = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    EXPECT_EQ(shot->w, 360);
    EXPECT_EQ(shot->h, 640);
    vl::Color4B centre = pixelAt(shot, vl::Vec2(180, 320));
    EXPECT_EQ(int(centre.g), 255);
    EXPECT_EQ(int(centre.r), 0);
    SDL_FreeSurface(shot);
    vl::Settings::getInstance().clear();
}

}  // namespace
}  // namespace desktoptest
