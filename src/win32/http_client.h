// HTTP GET through WinINet, with the system's proxy settings, time-outs and a cap on the body.
#pragma once

#include <cstdint>
#include <memory>

#include "scoped_handle.h"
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
    // `deadline` in GetTickCount64's milliseconds.
    bool FinishEarlierFetch(std::uint64_t deadline);
    void JoinWorker();

    HttpLimits limits_;
    ScopedKernelHandle worker_;     // the fetching thread; at most one at any time
    std::shared_ptr<Fetch> fetch_;  // what it hands over
};

}  // namespace dunmoral::win32
