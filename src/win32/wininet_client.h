// HTTP GET through WinINet, with the system's proxy settings, time-outs and a cap on the body.
#pragma once

#include <chrono>
#include <memory>
#include <thread>

#include "services.h"

namespace dunmoral::win32 {

// A dead or hostile server costs at most the total time-out and the body's cap: hitting a
// limit fails the read at that point.
struct HttpLimits {
    unsigned long connectMilliseconds = 10'000;
    unsigned long receiveMilliseconds = 10'000;  // for each read
    unsigned long totalMilliseconds = 20'000;    // from the request to the last read
    long long maxBodyBytes = 16LL * 1024 * 1024;
};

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
