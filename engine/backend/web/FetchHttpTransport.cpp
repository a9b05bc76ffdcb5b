/*
 * Carries HTTP requests through the browser and matches answers to callers by a number. send()
 * files the request in a table shared by all transports and starts the fetch; the page later calls
 * vl_web_http_done(), which builds the response and hands it to finished() to run the callback. An
 * entry leaves the table when its answer arrives or its transport is destroyed, and an answer
 * without an entry is dropped.
 */
#include "engine/backend/web/FetchHttpTransport.h"

#include <emscripten.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace vl {
namespace {

EM_JS(void, vl_fetch, (int id, const char* url), {
    var target = UTF8ToString(url);
    var fail = function(status, why) {
        Module._vl_web_http_done(id, 0, status, 0, 0, VL.cString(why));
    };
    fetch(target, {credentials : "same-origin"})
        .then(function(response) {
            return response.arrayBuffer().then(function(body) {
                var bytes = new Uint8Array(body);
                // At least one byte is asked for, since malloc(0) may return null;
                // vl_web_http_done() frees the block.
                var p = _malloc(Math.max(1, bytes.length));
                HEAPU8.set(bytes, p);
                // An HTTP error such as 404 also lands here, as completed with its status; fetch
                // rejects only when no response could be had.
                Module._vl_web_http_done(id, 1, response.status, p, bytes.length, 0);
            });
        })
        .catch(function(e) { fail(0, String(e)); });
});

int nextTransfer() {
    static int id = 1;
    return id++;
}

}  // namespace

std::unordered_map<int, FetchHttpTransport::Pending>& FetchHttpTransport::pending() {
    static std::unordered_map<int, Pending> transfers;
    return transfers;
}

FetchHttpTransport::FetchHttpTransport() = default;

FetchHttpTransport::~FetchHttpTransport() {
    for (auto it = pending().begin(); it != pending().end();) {
        if (it->second.owner == this)
            it = pending().erase(it);
        else
            ++it;
    }
}

void FetchHttpTransport::send(const HttpRequest& request, Done done) {
    int id = nextTransfer();
    pending()[id] = Pending{this, request, std::move(done)};
    vl_fetch(id, request.url.c_str());
}

void FetchHttpTransport::finished(int id, HttpResponse response) {
    auto it = pending().find(id);
    if (it == pending().end()) return;
    // Taken out of the table before the callback runs, so that done may send again or destroy the
    // transport without upsetting this lookup.
    Pending transfer = std::move(it->second);
    pending().erase(it);
    response.url = transfer.request.url;
    response.tag = transfer.request.tag;
    transfer.done(std::move(response));
}

}  // namespace vl

extern "C" EMSCRIPTEN_KEEPALIVE void vl_web_http_done(int id, int completed, int status, char* body,
                                                      int length, char* error) {
    vl::HttpResponse response;
    response.succeeded = completed != 0;
    response.statusCode = status;
    if (body && length > 0) response.body.assign(body, body + length);
    if (error) response.error = error;
    if (!response.succeeded && response.error.empty()) response.error = "the transfer failed";
    std::free(body);
    vl::FetchHttpTransport::finished(id, std::move(response));
}
