/*
 * Runs HTTP transfers on one worker thread through libcurl's multi interface. send() only queues a
 * request and wakes the worker; run() takes the queue over, gives each entry a Transfer and an
 * easy handle, drives them together and calls done on the worker thread as each ends. mutex_
 * guards queue_ and stopping_, while easy handles and Transfers belong to the worker alone.
 * Requests still queued or running when the destructor stops the worker are dropped without a done
 * call.
 */
#include "engine/services/CurlHttpTransport.h"

#include <curl/curl.h>

#include <cctype>
#include <map>

namespace vl {
namespace {

// libcurl holds raw pointers to this and to its error buffer, so it must keep its address and
// outlive its easy handle; run() holds it by unique_ptr for that.
struct Transfer {
    HttpRequest request;
    HttpTransport::Done done;
    std::vector<char> body;
    size_t maxBodyBytes = 0;
    bool bodyTooLarge = false;
    char error[CURL_ERROR_SIZE] = {};
};

size_t appendBody(char* data, size_t size, size_t count, void* user) {
    auto* transfer = static_cast<Transfer*>(user);
    size_t bytes = size * count;
    // The limit is inclusive: a body of exactly maxBodyBytes passes. The flag lets responseOf tell
    // this abort from other failures.
    if (transfer->body.size() + bytes > transfer->maxBodyBytes) {
        transfer->bodyTooLarge = true;
        return 0;  // anything short of `bytes` aborts the transfer
    }
    transfer->body.insert(transfer->body.end(), data, data + bytes);
    return bytes;
}

bool startsWithHttps(const std::string& url) {
    static const char kScheme[] = "https://";
    if (url.size() < sizeof kScheme - 1) return false;
    for (size_t i = 0; i + 1 < sizeof kScheme; ++i) {
        if (std::tolower(static_cast<unsigned char>(url[i])) != kScheme[i]) return false;
    }
    return true;
}

CURL* makeEasy(Transfer& transfer, const CurlOptions& options) {
    CURL* easy = curl_easy_init();
    if (!easy) return nullptr;
    curl_easy_setopt(easy, CURLOPT_URL, transfer.request.url.c_str());
    curl_easy_setopt(easy, CURLOPT_PRIVATE, &transfer);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, appendBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer.error);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    const bool secure = startsWithHttps(transfer.request.url);
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, secure ? "https" : "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, options.maxRedirects);
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, options.connectTimeoutMs);
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, options.totalTimeoutMs);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");
    if (!options.caFile.empty()) curl_easy_setopt(easy, CURLOPT_CAINFO, options.caFile.c_str());
    return easy;
}

// Must run before the easy handle is cleaned up, since the status code is read from it. succeeded
// means the transfer completed: a 404 has it set, with statusCode 404. A failed transfer hands
// over no body, even if part of one arrived.
HttpResponse responseOf(Transfer& transfer, CURL* easy, CURLcode result) {
    HttpResponse response;
    response.url = transfer.request.url;
    response.tag = transfer.request.tag;
    response.succeeded = result == CURLE_OK;
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &response.statusCode);
    if (response.succeeded) {
        response.body = std::move(transfer.body);
    } else if (transfer.bodyTooLarge) {
        response.error = "response body larger than " + std::to_string(transfer.maxBodyBytes) + " bytes";
    } else {
        // The buffer can be empty after a failure; the general text for the code then stands in.
        response.error = transfer.error[0] ? transfer.error : curl_easy_strerror(result);
    }
    return response;
}

}  // namespace

CurlHttpTransport::CurlHttpTransport(CurlOptions options) : options_(options) {
    curl_global_init(CURL_GLOBAL_DEFAULT);
    multi_ = curl_multi_init();
    // Started last, since run() reads multi_ at once.
    worker_ = std::thread([this] { run(); });
}

CurlHttpTransport::~CurlHttpTransport() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    curl_multi_wakeup(static_cast<CURLM*>(multi_));
    // Joined before the cleanup, because run() still detaches its remaining handles from multi_ on
    // its way out.
    worker_.join();
    curl_multi_cleanup(static_cast<CURLM*>(multi_));
    curl_global_cleanup();
}

void CurlHttpTransport::send(const HttpRequest& request, Done done) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        queue_.push_back({request, std::move(done)});
    }
    // If the worker is not polling right now, its next poll returns at once, so a request queued
    // just before that poll does not wait out the timeout.
    curl_multi_wakeup(static_cast<CURLM*>(multi_));
}

void CurlHttpTransport::run() {
    auto* multi = static_cast<CURLM*>(multi_);
    std::map<CURL*, std::unique_ptr<Transfer>> active;
    for (;;) {
        std::deque<Pending> incoming;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (stopping_) break;
            // The lock is released before any done runs, so done may call send() without deadlock.
            incoming.swap(queue_);
        }
        for (Pending& pending : incoming) {
            auto transfer = std::make_unique<Transfer>();
            transfer->request = std::move(pending.request);
            transfer->done = std::move(pending.done);
            transfer->maxBodyBytes = options_.maxBodyBytes;
            CURL* easy = makeEasy(*transfer, options_);
            if (!easy || curl_multi_add_handle(multi, easy) != CURLM_OK) {
                if (easy) curl_easy_cleanup(easy);
                HttpResponse response{
                    false, 0, {}, transfer->request.url, transfer->request.tag, "cannot start transfer"};
                transfer->done(std::move(response));
                continue;
            }
            active[easy] = std::move(transfer);
        }

        int running = 0;
        curl_multi_perform(multi, &running);
        int left = 0;
        while (CURLMsg* message = curl_multi_info_read(multi, &left)) {
            if (message->msg != CURLMSG_DONE) continue;
            CURL* easy = message->easy_handle;
            // Read before the handle is removed, which ends the life of the message.
            CURLcode result = message->data.result;
            std::unique_ptr<Transfer> transfer = std::move(active[easy]);
            active.erase(easy);
            HttpResponse response = responseOf(*transfer, easy, result);
            curl_multi_remove_handle(multi, easy);
            curl_easy_cleanup(easy);
            transfer->done(std::move(response));
        }
        curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
    }
    // The handles go first; the Transfers they point to are freed with `active`, on this thread,
    // along with their done callbacks.
    for (auto& [easy, transfer] : active) {
        curl_multi_remove_handle(multi, easy);
        curl_easy_cleanup(easy);
    }
}

}  // namespace vl
