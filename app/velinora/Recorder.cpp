/*
 * Writes a play to a file: a header with the starting conditions, then inputs and HTTP answers
 * stamped with the current frame, then an end mark. Answers pass through a transport wrapped
 * around the real one, which parks them in a queue until a frame poller writes them and hands them
 * to the game. runDesktop opens the file, wraps the transport, calls begin() before it makes the
 * application, and calls finish() once the run is over.
 */
#include "app/velinora/Recorder.h"

#include <mutex>
#include <random>
#include <vector>

#include "app/runtime/BuildInfo.h"
#include "engine/core/Clock.h"
#include "engine/core/Director.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/services/KeyValueStore.h"
#include "engine/services/Random.h"
#include "engine/services/Settings.h"

namespace desktop {
namespace {

// Answers wait here (filled on the transfer thread) until a frame hands them to the game, so the
// frame that is written is the frame in which the game got the answer.
struct AnswerQueue {
    std::mutex mutex;
    std::vector<std::pair<vl::HttpResponse, vl::HttpTransport::Done>> ready;
};

class RecordingTransport : public vl::HttpTransport {
  public:
    // The recorder is held by reference and must outlive this transport. The poller captures
    // `this`, so the destructor has to remove it.
    RecordingTransport(std::shared_ptr<vl::HttpTransport> inner, Recorder& recorder)
        : inner_(std::move(inner)), recorder_(recorder), queue_(std::make_shared<AnswerQueue>()) {
        poller_ = vl::MainThreadQueue::getInstance().addFramePoller([this] { deliver(); });
    }
    ~RecordingTransport() override { vl::MainThreadQueue::getInstance().removeFramePoller(poller_); }

    void send(const vl::HttpRequest& request, Done done) override {
        // A weak pointer, so an answer that arrives after this transport is gone is dropped and
        // does not reach a dead queue.
        std::weak_ptr<AnswerQueue> queue = queue_;
        inner_->send(request, [queue, done = std::move(done)](vl::HttpResponse response) {
            auto q = queue.lock();
            if (!q) return;
            std::lock_guard<std::mutex> lock(q->mutex);
            q->ready.emplace_back(std::move(response), done);
        });
    }

  private:
    void deliver() {
        std::vector<std::pair<vl::HttpResponse, Done>> due;
        {
            std::lock_guard<std::mutex> lock(queue_->mutex);
            // The swap keeps the lock short: callbacks run without it, so one that sends a new
            // request cannot deadlock on the queue. Answers arriving meanwhile wait for the next
            // call.
            due.swap(queue_->ready);
        }
        for (auto& [response, done] : due) {
            // Written first, because the next line moves the response away.
            recorder_.writeAnswer(response);
            done(std::move(response));
        }
    }

    std::shared_ptr<vl::HttpTransport> inner_;
    Recorder& recorder_;
    std::shared_ptr<AnswerQueue> queue_;
    int poller_ = 0;
};

}  // namespace

Recorder::~Recorder() {
    finish();
}

bool Recorder::open(const std::string& path, std::string& error) {
    return writer_.open(path, error);
}

void Recorder::begin(vl::Size frame) {
    Recording header;
    header.build = velinoraBuildId();
    header.seed = std::random_device()();
    // The seed is drawn afresh and put to use at once, so the game's later draws from vl::Random
    // follow from the number in the header.
    vl::Random::seed(header.seed);
    header.start = vl::Clock::nowPrecise();
    header.frame = frame;
    header.settings = vl::Settings::getInstance().values();
    header.state = vl::KeyValueStore::getInstance().items();
    writer_.writeHeader(header);
}

std::shared_ptr<vl::HttpTransport> Recorder::wrap(std::shared_ptr<vl::HttpTransport> inner) {
    return std::make_shared<RecordingTransport>(std::move(inner), *this);
}

void Recorder::finish(bool closed) {
    // The destructor calls this as well; the flag keeps the end mark from being written twice.
    if (finished_) return;
    finished_ = true;
    writer_.writeEnd(frame_, closed);
}

void Recorder::received(const vl::SdlInput& input) {
    RecordedInput rec;
    rec.frame = frame_;
    rec.input = input;
    // Only the start of a touch carries a target; for other inputs the field keeps its initial
    // value.
    if (input.kind == vl::SdlInput::Kind::TouchBegan)
        rec.target = nodePath(vl::Director::getInstance()->getEventDispatcher()->getTouchOwner(0));
    writer_.write(rec);
}

void Recorder::writeAnswer(const vl::HttpResponse& response) {
    RecordedAnswer rec;
    rec.frame = frame_;
    rec.url = response.url;
    rec.succeeded = response.succeeded;
    rec.status = response.statusCode;
    rec.body = response.bodyString();
    rec.error = response.error;
    writer_.write(rec);
}

}  // namespace desktop
