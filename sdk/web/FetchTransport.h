#pragma once
#include <map>

#include "sdk/HttpTransport.h"

namespace sdk {

// The browser's HTTP: the page's fetch. Its answers come in later turns of the page's event loop (a
// frame never waits for one); each is handed on as it comes, through carrot_fetch_answered.
class FetchTransport : public HttpTransport {
public:
    ~FetchTransport() override;  // its requests under way are aborted, their answers never handed on
    void send(HttpRequest request, Answered answered) override;
    // The page's answer to request `id`: `bodyBytes` and `errorBytes` long, fetched from the page.
    void answered(int id, long status, size_t bodyBytes, size_t errorBytes);

private:
    int next_ = 0;
    std::map<int, Answered> waiting_;
};

}  // namespace sdk
