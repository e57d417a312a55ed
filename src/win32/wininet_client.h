// HTTP GET through WinINet, with the system's proxy settings, time-outs and a cap on the body.
#pragma once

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

class WinInetClient : public HttpClient {
  public:
    explicit WinInetClient(HttpLimits limits = {}) : limits_(limits) {}
    std::unique_ptr<HttpResponse> Get(const std::string& url, const std::string& agent) override;

  private:
    HttpLimits limits_;
};

}  // namespace dunmoral::win32
