#include "sdk/web/FetchTransport.h"

#include <emscripten.h>

// The page's side. A request is kept in Module.carrotFetches under its transport and id until its
// answer has been taken (or its transport has gone); the answer's bytes wait there until the game
// copies them out.
EM_JS(void, carrot_fetch_start, (void* owner, int id, const char* method, int methodBytes, const char* url, int urlBytes,
                                 const char* body, int bodyBytes, const char* bearer, int bearerBytes, int timeoutMs,
                                 int maxBytes), {
    const text = (p, n) => new TextDecoder().decode(HEAPU8.subarray(p, p + n));
    const fetches = Module.carrotFetches || (Module.carrotFetches = new Map());
    const key = owner + ":" + id;
    const entry = { owner: owner, abort: new AbortController(), timer: 0, body: null, error: null };
    fetches.set(key, entry);
    const init = { method: text(method, methodBytes), headers: { "Content-Type": "application/json" },
                   signal: entry.abort.signal, cache: "no-store", credentials: "omit", redirect: "error" };
    const token = text(bearer, bearerBytes);
    if (token) init.headers.Authorization = "Bearer " + token;
    if (init.method === "POST") init.body = HEAPU8.slice(body, body + bodyBytes);
    let late = false;
    entry.timer = setTimeout(() => { late = true; entry.abort.abort(); }, timeoutMs);
    const finish = (status, bytes, error) => {
        clearTimeout(entry.timer);
        if (fetches.get(key) !== entry) return;  // its transport has gone
        entry.body = bytes;
        entry.error = new TextEncoder().encode(error);
        _carrot_fetch_answered(owner, id, status, bytes.length, entry.error.length);
    };
    const tooLarge = () => new Error("the answer is larger than " + maxBytes + " bytes");
    fetch(text(url, urlBytes), init).then((res) => {
        if (Number(res.headers.get("Content-Length") || 0) > maxBytes) throw tooLarge();
        return res.arrayBuffer().then((buffer) => {
            if (buffer.byteLength > maxBytes) throw tooLarge();
            finish(res.status, new Uint8Array(buffer), "");
        });
    }).catch((e) => {
        finish(0, new Uint8Array(0), late ? "no answer in " + timeoutMs / 1000 + " s" : String((e && e.message) || e));
    });
});

EM_JS(void, carrot_fetch_take, (void* owner, int id, char* body, char* error), {
    const fetches = Module.carrotFetches;
    const key = owner + ":" + id;
    const entry = fetches && fetches.get(key);
    if (!entry) return;
    fetches.delete(key);
    HEAPU8.set(entry.body, body);
    HEAPU8.set(entry.error, error);
});

EM_JS(void, carrot_fetch_forget, (void* owner), {
    const fetches = Module.carrotFetches;
    if (!fetches) return;
    fetches.forEach((entry, key) => {
        if (entry.owner !== owner) return;
        fetches.delete(key);
        clearTimeout(entry.timer);
        entry.abort.abort();
    });
});

namespace sdk {

std::unique_ptr<HttpTransport> HttpTransport::make() { return std::make_unique<FetchTransport>(); }

FetchTransport::~FetchTransport() { carrot_fetch_forget(this); }

void FetchTransport::send(HttpRequest r, Answered answered) {
    const int id = ++next_;
    waiting_[id] = std::move(answered);
    const auto bytes = [](const std::string& s) { return static_cast<int>(s.size()); };
    carrot_fetch_start(this, id, r.method.data(), bytes(r.method), r.url.data(), bytes(r.url), r.body.data(), bytes(r.body),
                       r.bearer.data(), bytes(r.bearer), static_cast<int>(kTimeoutSeconds * 1000),
                       static_cast<int>(kMaxAnswerBytes));
}

void FetchTransport::answered(int id, long status, size_t bodyBytes, size_t errorBytes) {
    HttpAnswer a;
    a.status = status;
    a.body.resize(bodyBytes);
    a.error.resize(errorBytes);
    carrot_fetch_take(this, id, a.body.data(), a.error.data());
    auto it = waiting_.find(id);
    if (it == waiting_.end()) return;
    Answered done = std::move(it->second);
    waiting_.erase(it);
    done(std::move(a));
}

}  // namespace sdk

extern "C" EMSCRIPTEN_KEEPALIVE void carrot_fetch_answered(void* owner, int id, int status, int bodyBytes, int errorBytes) {
    static_cast<sdk::FetchTransport*>(owner)->answered(id, status, static_cast<size_t>(bodyBytes),
                                                       static_cast<size_t>(errorBytes));
}
