// HTTP GET through WinINet, with the system's proxy settings, time-outs and a cap on the body.
#pragma once

#include <chrono>
#include <memory>
#include <thread>

#include "services.h"

namespace dunmoral::win32 {

struct Fetch;

class WinInetClient : public HttpClient {
  public:
    explicit WinInetClient(HttpLimits limits = {}) : limits_(limits) {}
    ~WinInetClient() override;
    WinInetClient(const WinInetClient&) = delete;
    WinInetClient& operator=(const WinInetClient&) = delete;
    std::unique_ptr<HttpResponse> Get(const std::string& url, const std::string& agent) override;

  private:
    bool FinishEarlierFetch(std::chrono::steady_clock::time_point deadline);

    HttpLimits limits_;
    std::thread worker_;            // the fetching thread; at most one at any time
    std::shared_ptr<Fetch> fetch_;  // what it hands over
};

}  // namespace dunmoral::win32
