#include "http_client.h"

#include <windows.h>

#include <wininet.h>

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "thread_start.h"

namespace dunmoral::win32 {

// What the fetching thread hands over: the body's chunks as WinINet gave them, in order.
struct Fetch {
    SRWLOCK lock = SRWLOCK_INIT;
    // Set once `done` is; null when the system gave no event, and then nothing is fetched.
    ScopedKernelHandle finished{CreateEventW(nullptr, TRUE, FALSE, nullptr)};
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

// Holds the fetch's lock for one scope.
class Locked {
  public:
    explicit Locked(Fetch& fetch) : lock_(fetch.lock) { AcquireSRWLockExclusive(&lock_); }
    ~Locked() { ReleaseSRWLockExclusive(&lock_); }
    Locked(const Locked&) = delete;
    Locked& operator=(const Locked&) = delete;

  private:
    SRWLOCK& lock_;
};

// The canonical address fits a buffer of 256 bytes, of which WinINet is told 255; the body is
// read in chunks of at most 255 bytes into a buffer of 256.
constexpr DWORD UrlBufferSize = 256;
constexpr DWORD ChunkSize = 255;

// Closes the handles that are still open, the request before the root.
void CloseHandles(Fetch& fetch) {
    HINTERNET request = nullptr, root = nullptr;
    {
        const Locked lock(fetch);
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
        const Locked lock(fetch);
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
        const Locked lock(fetch);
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
                    const Locked lock(*fetch);
                    fetch->opened = true;
                }
                ReadBody(request, *fetch, limits.maxBodyBytes);
            }
        }
    }
    CloseHandles(*fetch);
    const Locked lock(*fetch);
    fetch->done = true;
    SetEvent(fetch->finished.Get());
}

// Hands out the chunks that the fetch collected; then 0, or -1 when it ended in a failure.
class CollectedResponse : public HttpResponse {
  public:
    explicit CollectedResponse(std::shared_ptr<Fetch> fetch) : fetch_(std::move(fetch)) {}
    ~CollectedResponse() override {
        const Locked lock(*fetch_);
        fetch_->abandoned = true;
    }

    int Read(char* buffer, int size) override {
        const Locked lock(*fetch_);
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
constexpr std::uint64_t ClosingGraceMilliseconds = 2000;

// Whether the fetch is done by `deadline` (in GetTickCount64's milliseconds).
bool WaitUntilDone(Fetch& fetch, std::uint64_t deadline) {
    const std::uint64_t now = GetTickCount64();
    const DWORD wait =
        deadline > now ? static_cast<DWORD>(std::min<std::uint64_t>(deadline - now, INFINITE - 1))
                       : 0;
    return WaitForSingleObject(fetch.finished.Get(), wait) == WAIT_OBJECT_0;
}

}  // namespace

WinInetClient::~WinInetClient() {
    // The process is ending: a fetch still blocked in WinINet must not hold it up.
    if (!worker_) return;
    CloseHandles(*fetch_);
    worker_.Reset();  // the thread goes on alone
}

void WinInetClient::JoinWorker() {
    WaitForSingleObject(worker_.Get(), INFINITE);
    worker_.Reset();
}

// The fetch of an earlier call that passed its deadline ends before another one starts, so
// that the program never holds more than one fetching thread.
bool WinInetClient::FinishEarlierFetch(std::uint64_t deadline) {
    if (!worker_) return true;
    if (!WaitUntilDone(*fetch_, deadline)) return false;
    JoinWorker();
    return true;
}

// The caller blocks, as the release check does, but never longer than the total time-out:
// WinINet's own time-outs do not bound every wait (Wine ignores them), so the fetch runs on a
// thread of its own. At the deadline its handles are closed, which ends a blocked call, and
// the thread is joined; one that still runs is joined before the next fetch starts.
std::unique_ptr<HttpResponse> WinInetClient::Get(const std::string& url, const std::string& agent) {
    const std::uint64_t deadline =
        GetTickCount64() +
        static_cast<std::uint64_t>(std::max<std::int64_t>(limits_.totalMilliseconds, 0));
    if (!FinishEarlierFetch(deadline)) return nullptr;  // still blocked: a failed check
    auto fetch = std::make_shared<Fetch>();
    if (!fetch->finished) return nullptr;  // nothing to wait on: a failed check
    worker_.Reset(StartThread(
        [fetch, url, agent, limits = limits_] { RunFetch(fetch, url, agent, limits); }));
    if (!worker_) return nullptr;  // no thread to fetch with: a failed check
    fetch_ = std::move(fetch);
    if (!WaitUntilDone(*fetch_, deadline)) {
        {
            const Locked lock(*fetch_);
            fetch_->abandoned = true;
            fetch_->limitHit = true;
        }
        CloseHandles(*fetch_);
        WaitUntilDone(*fetch_, GetTickCount64() + ClosingGraceMilliseconds);
    }
    bool done = false, answered = false;
    {
        const Locked lock(*fetch_);
        done = fetch_->done;
        answered = fetch_->opened && !fetch_->limitHit;
    }
    if (done) JoinWorker();
    if (!answered) return nullptr;
    return std::make_unique<CollectedResponse>(fetch_);
}

}  // namespace dunmoral::win32
