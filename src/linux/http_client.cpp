#include "http_client.h"

#include <curl/curl.h>

#include <algorithm>
#include <cstring>

namespace dunmoral::linux_platform {

namespace {

constexpr long MaxRedirects = 5;

// Hands out the body received; then 0 at its end, or -1 when the transfer failed part-way.
class BufferedResponse final : public HttpResponse {
  public:
    BufferedResponse(std::string body, bool failed) : body_(std::move(body)), failed_(failed) {}
    int Read(char* buffer, int size) override {
        if (position_ == body_.size()) return failed_ ? -1 : 0;
        const std::size_t count =
            std::min(body_.size() - position_, static_cast<std::size_t>(size));
        std::memcpy(buffer, body_.data() + position_, count);
        position_ += count;
        return static_cast<int>(count);
    }

  private:
    std::string body_;
    bool failed_;
    std::size_t position_ = 0;
};

// A time-out or the body's cap is a limit: the check fails, whatever came before it.
bool LimitHit(CURLcode result) {
    return result == CURLE_OPERATION_TIMEDOUT || result == CURLE_FILESIZE_EXCEEDED ||
           result == CURLE_WRITE_ERROR;
}

struct Download {
    std::string body;
    std::size_t maxBytes;
};

// libcurl measures a stalled transfer in whole seconds; a part of one counts as one.
long StalledSeconds(const HttpLimits& limits) {
    return std::max<long>(1, static_cast<long>((limits.stalledMilliseconds + 999) / 1000));
}

std::size_t AppendBody(char* data, std::size_t size, std::size_t count, void* context) {
    auto& download = *static_cast<Download*>(context);
    const std::size_t bytes = size * count;
    // A short count makes libcurl end the transfer with an error.
    if (download.body.size() + bytes > download.maxBytes) return 0;
    download.body.append(data, bytes);
    return bytes;
}

struct CurlHandleDeleter {
    void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};

}  // namespace

CurlHttpClient::CurlHttpClient(HttpLimits limits) : limits_(limits) {
    curl_global_init(CURL_GLOBAL_DEFAULT);
}

CurlHttpClient::~CurlHttpClient() {
    curl_global_cleanup();
}

std::unique_ptr<HttpResponse> CurlHttpClient::Get(const std::string& url,
                                                  const std::string& agent) {
    const std::unique_ptr<CURL, CurlHandleDeleter> curl(curl_easy_init());
    if (!curl) return nullptr;
    Download download{{}, static_cast<std::size_t>(limits_.maxBodyBytes)};
    CURL* handle = curl.get();
    const auto maxBody = static_cast<curl_off_t>(limits_.maxBodyBytes);
    const bool configured =
        curl_easy_setopt(handle, CURLOPT_URL, url.c_str()) == CURLE_OK &&
        curl_easy_setopt(handle, CURLOPT_USERAGENT, agent.c_str()) == CURLE_OK &&
        curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "http,https") == CURLE_OK &&
        curl_easy_setopt(handle, CURLOPT_REDIR_PROTOCOLS_STR, "http,https") == CURLE_OK &&
        curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 1L) == CURLE_OK &&
        curl_easy_setopt(handle, CURLOPT_MAXREDIRS, MaxRedirects) == CURLE_OK &&
        curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT_MS,
                         static_cast<long>(limits_.connectMilliseconds)) == CURLE_OK &&
        curl_easy_setopt(handle, CURLOPT_TIMEOUT_MS,
                         static_cast<long>(limits_.totalMilliseconds)) == CURLE_OK &&
        curl_easy_setopt(handle, CURLOPT_LOW_SPEED_LIMIT, 1L) == CURLE_OK &&
        curl_easy_setopt(handle, CURLOPT_LOW_SPEED_TIME, StalledSeconds(limits_)) == CURLE_OK &&
        curl_easy_setopt(handle, CURLOPT_MAXFILESIZE_LARGE, maxBody) == CURLE_OK &&
        curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L) == CURLE_OK &&
        curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, &AppendBody) == CURLE_OK &&
        curl_easy_setopt(handle, CURLOPT_WRITEDATA, &download) == CURLE_OK;
    if (!configured) return nullptr;
    const CURLcode result = curl_easy_perform(handle);
    // A transfer that failed part-way (the connection closed or broke) hands out the bytes
    // that came before the failure, then fails the read, as a failed read of WinINet does.
    if (result != CURLE_OK && (LimitHit(result) || download.body.empty())) return nullptr;
    return std::make_unique<BufferedResponse>(std::move(download.body), result != CURLE_OK);
}

}  // namespace dunmoral::linux_platform
