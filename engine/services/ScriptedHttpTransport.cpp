/*
 * Holds requests until the script says how and when to answer them. send() only queues; the frame
 * poller registered by the constructor runs deliverDue(), which matches each waiting request to
 * its URL's script entry and either keeps it or calls its callback. No callback runs from inside
 * send().
 */
#include "engine/services/ScriptedHttpTransport.h"

#include <algorithm>

#include "engine/core/Clock.h"
#include "engine/core/MainThreadQueue.h"

namespace vl {

ScriptedHttpTransport::ScriptedHttpTransport() {
    pollerId_ = MainThreadQueue::getInstance().addFramePoller([this] { deliverDue(); });
}

ScriptedHttpTransport::~ScriptedHttpTransport() {
    // The poller's lambda holds a raw this, so it must be gone before the object is.
    MainThreadQueue::getInstance().removeFramePoller(pollerId_);
}

void ScriptedHttpTransport::respondAt(const std::string& url, double at, long status,
                                      const std::string& body) {
    Answer answer;
    answer.at = at;
    answer.succeeded = true;
    answer.status = status;
    answer.body = body;
    // A later script for the same URL replaces this one, also for requests already waiting.
    script_[url] = answer;
}

void ScriptedHttpTransport::failAt(const std::string& url, double at, const std::string& error) {
    Answer answer;
    answer.at = at;
    answer.error = error;
    script_[url] = answer;
}

void ScriptedHttpTransport::never(const std::string& url) {
    Answer answer;
    answer.never = true;
    script_[url] = answer;
}

void ScriptedHttpTransport::send(const HttpRequest& request, Done done) {
    requests_.push_back(request);
    waiting_.push_back({request, std::move(done)});
}

void ScriptedHttpTransport::deliverDue() {
    const double now = Clock::nowPrecise();
    struct Due {
        double at;
        size_t order;
        Waiting waiting;
        HttpResponse response;
    };
    std::vector<Due> due;
    std::vector<Waiting> still;
    for (size_t i = 0; i < waiting_.size(); ++i) {
        Waiting& w = waiting_[i];
        HttpResponse response;
        response.url = w.request.url;
        response.tag = w.request.tag;
        auto it = script_.find(w.request.url);
        if (it == script_.end()) {
            response.error = "no scripted answer for " + w.request.url;
            // An unscripted request counts as due now, so it sorts after answers whose time came
            // earlier: with now at 2.0, answers at 0.5 and 1.5 go first.
            due.push_back({now, i, std::move(w), std::move(response)});
            continue;
        }
        const Answer& answer = it->second;
        if (answer.never || answer.at > now) {
            still.push_back(std::move(w));
            continue;
        }
        response.succeeded = answer.succeeded;
        response.statusCode = answer.status;
        response.body.assign(answer.body.begin(), answer.body.end());
        response.error = answer.error;
        due.push_back({answer.at, i, std::move(w), std::move(response)});
    }
    // The queue is replaced before any callback runs, so a callback may call send(): its request
    // joins the new queue and waits for a later pass.
    waiting_ = std::move(still);
    // Answers due in the same frame arrive in the order of their times, then of their requests.
    std::stable_sort(due.begin(), due.end(), [](const Due& a, const Due& b) { return a.at < b.at; });
    for (Due& d : due) d.waiting.done(std::move(d.response));
}

}  // namespace vl
