// The whole release check over a fake response: the input's first bytes choose the sizes of
// the chunks that the response hands out and the read that fails; the rest is the page.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "release_check.h"

namespace {

struct Script {
    std::uint8_t chunkSizes[4];  // cycled through; 0 hands out nothing (the end of the body)
    std::uint8_t failingRead;    // the read that fails, counted from 1; 0 for none
};

class ScriptedResponse : public dunmoral::HttpResponse {
  public:
    ScriptedResponse(Script script, std::string_view body) : script_(script), body_(body) {}
    int Read(char* buffer, int size) override {
        ++reads_;
        if (reads_ == script_.failingRead) return -1;
        const std::size_t wanted = script_.chunkSizes[reads_ % 4];
        const std::size_t count =
            std::min({wanted, body_.size() - at_, static_cast<std::size_t>(size)});
        std::memcpy(buffer, body_.data() + at_, count);
        at_ += count;
        return static_cast<int>(count);
    }

  private:
    Script script_;
    std::string_view body_;
    std::size_t at_ = 0;
    unsigned reads_ = 0;
};

class ScriptedClient : public dunmoral::HttpClient {
  public:
    ScriptedClient(Script script, std::string_view body) : script_(script), body_(body) {}
    std::unique_ptr<dunmoral::HttpResponse> Get(const std::string&, const std::string&) override {
        return std::make_unique<ScriptedResponse>(script_, body_);
    }

  private:
    Script script_;
    std::string_view body_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Script script{};
    if (size < sizeof script) return 0;
    std::memcpy(&script, data, sizeof script);
    const std::string_view body(reinterpret_cast<const char*>(data) + sizeof script,
                                size - sizeof script);
    ScriptedClient http(script, body);
    std::string link = "Dunmoral.exe";
    bool newer = false;
    dunmoral::zusatz::CheckRelease(http, "www.example.org", link, 2012, 5, 6, newer);
    // A found link never runs past its closing quote.
    if (link.find('"') != std::string::npos) std::abort();
    return 0;
}
