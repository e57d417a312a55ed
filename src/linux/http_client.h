// The HTTP GET over libcurl: the whole body is fetched, within time and size limits, then read.
#pragma once

#include <memory>
#include <string>

#include "services.h"

namespace dunmoral::linux_platform {

class CurlHttpClient final : public HttpClient {
  public:
    explicit CurlHttpClient(HttpLimits limits = {});
    ~CurlHttpClient() override;
    CurlHttpClient(const CurlHttpClient&) = delete;
    CurlHttpClient& operator=(const CurlHttpClient&) = delete;

    // Follows the proxy settings of the environment as libcurl reads them (http_proxy, ...).
    // A time-out, a body over the limit or a failure before any byte of the body gives null;
    // an HTTP error status does not. A transfer that breaks off part-way gives the bytes
    // received, then a failed read.
    std::unique_ptr<HttpResponse> Get(const std::string& url, const std::string& agent) override;

  private:
    HttpLimits limits_;
};

}  // namespace dunmoral::linux_platform
