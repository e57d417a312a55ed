#include "http_client.h"

#include <windows.h>

#include <wininet.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

namespace dunmoral::win32 {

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
    // The handles while the fetch uses them; whoever ends first, the fetch or the caller at
    // its deadline, closes them. Closing them makes a blocked WinINet call return.
    HINTERNET root = nullptr;
    HINTERNET request = nullptr;
};

namespace {

// The canonical address fits a buffer of 256 bytes, of which WinINet is told 255; the body is
// read in chunks of at most 255 bytes into a buffer of 256.
constexpr DWORD UrlBufferSize = 256;
constexpr DWORD ChunkSize = 255;

// Closes the handles that are still open, the request before the root.
void CloseHandles(Fetch& fetch) {
    HINTERNET request = nullptr, root = nullptr;
    {
        const std::lock_guard lock(fetch.mutex);
        request = std::exchange(fetch.request, nullptr);
        root = std::exchange(fetch.root, nullptr);
    }
    if (request) InternetCloseHandle(request);
    if (root) InternetCloseHandle(root);
}

// Hands a handle that the fetch has just opened to `slot`; false (and the handle closed)
// when the caller has stopped waiting meanwhile.
bool Keep(Fetch& fetch, HINTERNET handle, HINTERNET Fetch::*slot) {
    {
        const std::lock_guard lock(fetch.mutex);
        if (!fetch.abandoned) {
            fetch.*slot = handle;
            return handle != nullptr;
        }
    }
    if (handle) InternetCloseHandle(handle);
    return false;
}

void SetTimeout(HINTERNET handle, DWORD option, std::int64_t milliseconds) {
    DWORD value = static_cast<DWORD>(milliseconds);
    InternetSetOptionA(handle, option, &value, sizeof value);  // a refusal keeps the default
}

void ReadBody(HINTERNET request, Fetch& fetch, std::int64_t maxBodyBytes) {
    char buffer[ChunkSize + 1];
    std::int64_t received = 0;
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
    const HINTERNET root = InternetOpenA(agent.c_str(), INTERNET_OPEN_TYPE_PRECONFIG, "", "", 0);
    if (Keep(*fetch, root, &Fetch::root)) {
        SetTimeout(root, INTERNET_OPTION_CONNECT_TIMEOUT, limits.connectMilliseconds);
        SetTimeout(root, INTERNET_OPTION_SEND_TIMEOUT, limits.stalledMilliseconds);
        SetTimeout(root, INTERNET_OPTION_RECEIVE_TIMEOUT, limits.stalledMilliseconds);
        char canonical[UrlBufferSize] = {};
        DWORD length = UrlBufferSize - 1;
        if (InternetCanonicalizeUrlA(url.c_str(), canonical, &length, 0)) {
            canonical[length < UrlBufferSize ? length : UrlBufferSize - 1] = '\0';
            const HINTERNET request =
                InternetOpenUrlA(root, canonical, nullptr, static_cast<DWORD>(-1), 0, 0);
            if (Keep(*fetch, request, &Fetch::request)) {
                {
                    const std::lock_guard lock(fetch->mutex);
                    fetch->opened = true;
                }
                ReadBody(request, *fetch, limits.maxBodyBytes);
            }
        }
    }
    CloseHandles(*fetch);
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

// A fetch whose handles were closed at its deadline ends within this time, or is kept waiting.
constexpr std::chrono::milliseconds ClosingGrace{2000};

bool WaitUntilDone(Fetch& fetch, std::chrono::steady_clock::time_point deadline) {
    std::unique_lock lock(fetch.mutex);
    return fetch.finished.wait_until(lock, deadline, [&] { return fetch.done; });
}

}  // namespace

WinInetClient::~WinInetClient() {
    // The process is ending: a fetch still blocked in WinINet must not hold it up.
    if (!worker_.joinable()) return;
    CloseHandles(*fetch_);
    worker_.detach();
}

// The fetch of an earlier call that passed its deadline ends before another one starts, so
// that the program never holds more than one fetching thread.
bool WinInetClient::FinishEarlierFetch(std::chrono::steady_clock::time_point deadline) {
    if (!worker_.joinable()) return true;
    if (!WaitUntilDone(*fetch_, deadline)) return false;
    worker_.join();
    return true;
}

// The caller blocks, as the release check does, but never longer than the total time-out:
// WinINet's own time-outs do not bound every wait (Wine ignores them), so the fetch runs on a
// thread of its own. At the deadline its handles are closed, which ends a blocked call, and
// the thread is joined; one that still runs is joined before the next fetch starts.
std::unique_ptr<HttpResponse> WinInetClient::Get(const std::string& url, const std::string& agent) {
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(limits_.totalMilliseconds);
    if (!FinishEarlierFetch(deadline)) return nullptr;  // still blocked: a failed check
    fetch_ = std::make_shared<Fetch>();
    try {
        worker_ = std::thread(RunFetch, fetch_, url, agent, limits_);
    } catch (const std::system_error&) {
        return nullptr;  // no thread to fetch with: a failed check
    }
    if (!WaitUntilDone(*fetch_, deadline)) {
        {
            const std::lock_guard lock(fetch_->mutex);
            fetch_->abandoned = true;
            fetch_->limitHit = true;
        }
        CloseHandles(*fetch_);
        WaitUntilDone(*fetch_, std::chrono::steady_clock::now() + ClosingGrace);
    }
    bool done = false, answered = false;
    {
        const std::lock_guard lock(fetch_->mutex);
        done = fetch_->done;
        answered = fetch_->opened && !fetch_->limitHit;
    }
    if (done) worker_.join();
    if (!answered) return nullptr;
    return std::make_unique<CollectedResponse>(fetch_);
}

}  // namespace dunmoral::win32
