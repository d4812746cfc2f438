#include "sdk/CurlTransport.h"

#include <curl/curl.h>

namespace sdk {

namespace {
size_t collect(char* data, size_t size, size_t n, void* out) {
    static_cast<std::string*>(out)->append(data, size * n);
    return size * n;
}
// A request under way is given up as soon as the client goes, so that quitting never waits for a server.
int giveUpWhenStopping(void* stopping, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return static_cast<std::atomic<bool>*>(stopping)->load() ? 1 : 0;
}
}  // namespace

std::unique_ptr<HttpTransport> HttpTransport::make() { return std::make_unique<CurlTransport>(); }

CurlTransport::CurlTransport() {
    curl_global_init(CURL_GLOBAL_DEFAULT);
    thread_ = std::thread([this] { work(); });
}

CurlTransport::~CurlTransport() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
        pending_.clear();
    }
    wake_.notify_all();
    thread_.join();
}

void CurlTransport::send(HttpRequest request, Answered answered) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        pending_.emplace_back(std::move(request), std::move(answered));
    }
    wake_.notify_one();
}

void CurlTransport::work() {
    CURL* curl = curl_easy_init();
    for (;;) {
        HttpRequest r;
        Answered answered;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !pending_.empty(); });
            if (stopping_) break;
            r = std::move(pending_.front().first);
            answered = std::move(pending_.front().second);
            pending_.pop_front();
        }
        HttpAnswer a;
        if (!curl) {
            a.error = "libcurl could not start";
        } else {
            curl_easy_reset(curl);
            curl_easy_setopt(curl, CURLOPT_URL, r.url.c_str());
            curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
            curl_easy_setopt(curl, CURLOPT_TIMEOUT, kTimeoutSeconds);
            curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, 10L);
            curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
            curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(kMaxAnswerBytes));
            curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, collect);
            curl_easy_setopt(curl, CURLOPT_WRITEDATA, &a.body);
            curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
            curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, giveUpWhenStopping);
            curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &stopping_);
            curl_slist* headers = curl_slist_append(nullptr, "Content-Type: application/json");
            const std::string auth = "Authorization: Bearer " + r.bearer;
            if (!r.bearer.empty()) headers = curl_slist_append(headers, auth.c_str());
            curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
            if (r.method == "POST") {
                curl_easy_setopt(curl, CURLOPT_POSTFIELDS, r.body.data());
                curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(r.body.size()));
            }
            const CURLcode rc = curl_easy_perform(curl);
            if (rc == CURLE_OK) {
                curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &a.status);
            } else {
                a.error = curl_easy_strerror(rc);
                a.body.clear();
            }
            curl_slist_free_all(headers);
        }
        if (stopping_) break;  // given up: the client has gone
        answered(std::move(a));
    }
    if (curl) curl_easy_cleanup(curl);
}

}  // namespace sdk
