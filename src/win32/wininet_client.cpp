#include "wininet_client.h"

#include "win32_api.h"

#include <wininet.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "scoped_handle.h"

namespace dunmoral::win32 {
namespace {

struct CloseInternetHandle {
    void operator()(HINTERNET handle) const { InternetCloseHandle(handle); }
};
using ScopedInternet = ScopedHandle<HINTERNET, CloseInternetHandle>;

// The canonical address fits a buffer of 256 bytes, of which WinINet is told 255; the body is
// read in chunks of at most 255 bytes into a buffer of 256.
constexpr DWORD UrlBufferSize = 256;
constexpr DWORD ChunkSize = 255;

// What the fetching thread hands over: the body's chunks as WinINet gave them, in order.
struct Fetch {
    std::mutex mutex;
    std::condition_variable finished;
    bool done = false;
    bool opened = false;      // a response came back
    bool readFailed = false;  // a read failed: what came before is still scanned
    bool limitHit = false;    // the body passed its cap or the time ran out: a failed check
    bool abandoned = false;   // the caller stopped waiting
    std::vector<std::string> chunks;
};

void SetTimeout(HINTERNET handle, DWORD option, unsigned long milliseconds) {
    DWORD value = milliseconds;
    InternetSetOptionA(handle, option, &value, sizeof value);  // a refusal keeps the default
}

void ReadBody(HINTERNET request, Fetch& fetch, long long maxBodyBytes) {
    char buffer[ChunkSize + 1];
    long long received = 0;
    for (;;) {
        DWORD count = 0;
        const bool read = InternetReadFile(request, buffer, ChunkSize, &count);
        const std::lock_guard lock(fetch.mutex);
        if (fetch.abandoned) return;
        if (!read) {
            fetch.readFailed = true;
            return;
        }
        if (received + count > maxBodyBytes) {
            fetch.limitHit = true;
            return;
        }
        if (count == 0) return;
        received += count;
        fetch.chunks.emplace_back(buffer, count);
    }
}

// The WinINet calls, on their own thread: agent, the system's proxy settings (proxy name
// and bypass list empty texts), synchronous, then the canonical address, opened and read.
void RunFetch(std::shared_ptr<Fetch> fetch, std::string url, std::string agent, HttpLimits limits) {
    ScopedInternet root(InternetOpenA(agent.c_str(), INTERNET_OPEN_TYPE_PRECONFIG, "", "", 0));
    ScopedInternet request;
    if (root) {
        SetTimeout(root.Get(), INTERNET_OPTION_CONNECT_TIMEOUT, limits.connectMilliseconds);
        SetTimeout(root.Get(), INTERNET_OPTION_SEND_TIMEOUT, limits.receiveMilliseconds);
        SetTimeout(root.Get(), INTERNET_OPTION_RECEIVE_TIMEOUT, limits.receiveMilliseconds);
        char canonical[UrlBufferSize] = {};
        DWORD length = UrlBufferSize - 1;
        if (InternetCanonicalizeUrlA(url.c_str(), canonical, &length, 0)) {
            canonical[length < UrlBufferSize ? length : UrlBufferSize - 1] = '\0';
            request.Reset(
                InternetOpenUrlA(root.Get(), canonical, nullptr, static_cast<DWORD>(-1), 0, 0));
        }
    }
    if (request) {
        {
            const std::lock_guard lock(fetch->mutex);
            fetch->opened = true;
        }
        ReadBody(request.Get(), *fetch, limits.maxBodyBytes);
    }
    request.Reset();  // the request before the root
    root.Reset();
    const std::lock_guard lock(fetch->mutex);
    fetch->done = true;
    fetch->finished.notify_all();
}

// Hands out the chunks that the fetch collected; then 0, or -1 when it ended in a failure.
class CollectedResponse : public HttpResponse {
  public:
    explicit CollectedResponse(std::shared_ptr<Fetch> fetch) : fetch_(std::move(fetch)) {}
    ~CollectedResponse() override {
        const std::lock_guard lock(fetch_->mutex);
        fetch_->abandoned = true;
    }

    int Read(char* buffer, int size) override {
        const std::lock_guard lock(fetch_->mutex);
        if (next_ == fetch_->chunks.size()) return fetch_->readFailed ? -1 : 0;
        const std::string& chunk = fetch_->chunks[next_];
        const std::size_t count = std::min(chunk.size() - offset_, static_cast<std::size_t>(size));
        chunk.copy(buffer, count, offset_);
        offset_ += count;
        if (offset_ == chunk.size()) {
            ++next_;
            offset_ = 0;
        }
        return static_cast<int>(count);
    }

  private:
    std::shared_ptr<Fetch> fetch_;
    std::size_t next_ = 0, offset_ = 0;
};

}  // namespace

// The caller blocks, as the release check does, but never longer than the total time-out:
// WinINet's own time-outs do not bound every wait (Wine ignores them, and a blocked call
// cannot be cancelled), so the fetch runs on a thread that is left behind at the deadline.
std::unique_ptr<HttpResponse> WinInetClient::Get(const std::string& url, const std::string& agent) {
    auto fetch = std::make_shared<Fetch>();
    try {
        std::thread(RunFetch, fetch, url, agent, limits_).detach();
    } catch (const std::system_error&) {
        return nullptr;  // no thread to fetch with: a failed check
    }
    std::unique_lock lock(fetch->mutex);
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(limits_.totalMilliseconds);
    if (!fetch->finished.wait_until(lock, deadline, [&] { return fetch->done; })) {
        fetch->abandoned = true;
        fetch->limitHit = true;
    }
    if (!fetch->opened || fetch->limitHit) return nullptr;
    lock.unlock();
    return std::make_unique<CollectedResponse>(fetch);
}

}  // namespace dunmoral::win32
