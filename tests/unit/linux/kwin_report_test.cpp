// Our report object against callers on a private session bus (the test runs under
// dbus-run-session): a stand-in for KWin that owns its bus name, whose calls bear our script's
// secret or not (another script in KWin calls from KWin's connection too), and a stranger.
#include <gtest/gtest.h>
#include <poll.h>
#include <systemd/sd-bus.h>

#include <chrono>
#include <cstdarg>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kwin/kwin_report.h"

namespace dunmoral::linux_platform {
namespace {

constexpr char AccessDenied[] = "org.freedesktop.DBus.Error.AccessDenied";
// The run's secret, as our script bears it.
constexpr char Secret[] = "0123456789abcdef0123456789abcdef";

class KWinReportTest : public ::testing::Test {
  protected:
    void SetUp() override {
        for (sd_bus** bus : {&ours_, &kwin_, &stranger_})
            ASSERT_GE(sd_bus_open_user(bus), 0) << "no session bus: run under dbus-run-session";
        ASSERT_GE(sd_bus_request_name(kwin_, KWinBusName, 0), 0);
        const char* kwinName = nullptr;
        ASSERT_GE(sd_bus_get_unique_name(kwin_, &kwinName), 0);
        bool registered = false;
        report_ = std::make_unique<KWinReport>(
            ours_, kwinName, Secret, windows_,
            [this](const std::string& key) -> std::optional<std::string> {
                asked_.push_back(key);
                const auto title = ownTitles_.find(key);
                if (title == ownTitles_.end()) return std::nullopt;
                return title->second;
            },
            registered);
        ASSERT_TRUE(registered);
    }

    void TearDown() override {
        // The report was built on ours_, so it goes before that connection is closed. This also
        // runs after a failed SetUp, when pointers may still be null; reset and
        // sd_bus_flush_close_unref both accept that.
        report_.reset();
        for (sd_bus* bus : {ours_, kwin_, stranger_}) sd_bus_flush_close_unref(bus);
    }

    // Calls our object from `caller` with string arguments of `types` and serves both ends until
    // the answer is there: the answer's error name, empty when it succeeded.
    std::string Call(sd_bus* caller, const char* method, const char* types = "", ...) {
        // ours_ requests no well-known name, so its unique name is the address to call.
        const char* ourName = nullptr;
        sd_bus_get_unique_name(ours_, &ourName);
        sd_bus_message* message = nullptr;
        sd_bus_message_new_method_call(caller, &message, ourName, KWinReportPath,
                                       KWinReportInterface, method);
        va_list arguments;
        // An s in `types` consumes one const char*, so the count must match and a std::string may
        // not be passed. With the default "" nothing is read.
        va_start(arguments, types);
        sd_bus_message_appendv(message, types, arguments);
        va_end(arguments);
        Answer answer;
        // A blocking call would wait for an answer that this same thread has to produce, so the
        // reply is taken by callback while the loop below serves both ends.
        sd_bus_call_async(caller, nullptr, message, &Answer::Take, &answer, 0);
        sd_bus_message_unref(message);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!answer.taken && std::chrono::steady_clock::now() < deadline) {
            // One sd_bus_process call handles a single step, so both ends are repeated until
            // neither reports progress. Zero or a negative error ends this inner loop, and the
            // deadline bounds the outer one.
            while (sd_bus_process(ours_, nullptr) > 0 || sd_bus_process(caller, nullptr) > 0) {
            }
            pollfd ends[] = {{sd_bus_get_fd(ours_), POLLIN, 0}, {sd_bus_get_fd(caller), POLLIN, 0}};
            // The inner loop may just have taken the answer, and polling then would only add a
            // delay. The 100 ms limit lets the deadline be checked even when both connections stay
            // silent.
            if (!answer.taken) poll(ends, 2, 100);
        }
        // After a timeout `error` is still empty, which reads as success to the caller; this check
        // is what tells the two apart.
        EXPECT_TRUE(answer.taken) << method << ": no answer";
        return answer.error;
    }

    // The window listed under `key`; one without a key when none is.
    ReportedWindow Window(const std::string& key) const {
        for (const ReportedWindow& window : windows_.Windows())
            if (window.key == key) return window;
        return {};
    }
    // Meant for keys that are not empty: a missing window comes back with an empty key, which
    // differs from the one asked for.
    bool Listed(const std::string& key) const { return Window(key).key == key; }

    struct Answer {
        // Static so that it fits sd-bus's C callback, with the Answer travelling as the user data.
        // sd_bus_message_get_error gives null for a normal reply, which becomes the empty string.
        static int Take(sd_bus_message* reply, void* data, sd_bus_error*) {
            auto* answer = static_cast<Answer*>(data);
            const sd_bus_error* error = sd_bus_message_get_error(reply);
            answer->error = error && error->name ? error->name : "";
            answer->taken = true;
            return 0;
        }
        bool taken = false;
        std::string error;
    };

    sd_bus* ours_ = nullptr;
    sd_bus* kwin_ = nullptr;
    sd_bus* stranger_ = nullptr;
    WindowList windows_;
    // Titles by window key as KWin's own record would hold them, without its suffix. A key left
    // out stands for a window that KWin no longer knows.
    std::map<std::string, std::string> ownTitles_;
    std::vector<std::string> asked_;
    std::unique_ptr<KWinReport> report_;
};

TEST_F(KWinReportTest, ReadsKWinsReportsIntoTheList) {
    EXPECT_EQ(Call(kwin_, "Window", "sssss", Secret, "{a}", "Editor", "org.example.Editor", "4242"),
              "");
    EXPECT_EQ(Call(kwin_, "Window", "sssss", Secret, "{b}", "Terminal", "", ""), "");
    ASSERT_EQ(windows_.Windows().size(), 2u);
    EXPECT_EQ(Window("{a}").title, "Editor");
    EXPECT_EQ(Window("{a}").appClass, "org.example.Editor");
    EXPECT_EQ(Window("{a}").process, 4242u);
    EXPECT_EQ(Window("{b}").process, std::nullopt);
    EXPECT_FALSE(report_->Ready());

    EXPECT_EQ(Call(kwin_, "Ready", "s", Secret), "");
    EXPECT_TRUE(report_->Ready());
    EXPECT_EQ(Call(kwin_, "Title", "sss", Secret, "{a}", "Editor - notes.txt"), "");
    EXPECT_EQ(Window("{a}").title, "Editor - notes.txt");
    EXPECT_EQ(Call(kwin_, "Active", "ss", Secret, "{b}"), "");
    EXPECT_EQ(windows_.Active(), Window("{b}").handle);
    EXPECT_EQ(Call(kwin_, "Closed", "ss", Secret, "{b}"), "");
    EXPECT_FALSE(Listed("{b}"));
    EXPECT_EQ(windows_.Active(), NoWindow);
    EXPECT_EQ(report_->Failure(), std::nullopt);
}

TEST_F(KWinReportTest, KeepsTheScriptsFirstError) {
    EXPECT_EQ(Call(kwin_, "Failed", "ss", Secret, "TypeError: window is null (line 12)"), "");
    EXPECT_EQ(Call(kwin_, "Failed", "ss", Secret, "ReferenceError: what followed"), "");
    EXPECT_EQ(report_->Failure(), "TypeError: window is null (line 12)");
}

// Another program on the bus, with the secret or without it, and another script that KWin runs
// (KWin's own connection) without our script's secret: each call is refused and changes nothing.
TEST_F(KWinReportTest, RefusesEveryCallerButOurScriptInKWin) {
    struct Case {
        const char* method;
        std::vector<const char*> arguments;
    };
    const Case cases[] = {
        {"Window", {"{forged}", "Forged", "forged", "1"}},
        {"Title", {"{forged}", "Forged"}},
        {"Active", {"{forged}"}},
        {"Closed", {"{forged}"}},
        {"Ready", {}},
        {"Failed", {"forged"}},
    };
    struct Caller {
        const char* who;
        sd_bus* bus;
        std::optional<const char*> secret;  // none: the call's arguments without one
    };
    const std::string wrongLength = std::string(Secret) + "0";
    std::string wrongDigit = Secret;
    wrongDigit.back() = wrongDigit.back() == '0' ? '1' : '0';
    const Caller callers[] = {
        {"a stranger with the secret", stranger_, Secret},
        {"a stranger without it", stranger_, std::nullopt},
        {"KWin without the secret", kwin_, std::nullopt},
        {"KWin with an empty secret", kwin_, ""},
        {"KWin with a secret one digit off", kwin_, wrongDigit.c_str()},
        {"KWin with a secret one digit longer", kwin_, wrongLength.c_str()},
    };
    for (const Caller& caller : callers) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(caller.who) + ": " + c.method);
            std::vector<const char*> a;
            if (caller.secret) a.push_back(*caller.secret);
            a.insert(a.end(), c.arguments.begin(), c.arguments.end());
            const std::string types(a.size(), 's');
            const std::string error =
                a.size() == 5
                    ? Call(caller.bus, c.method, types.c_str(), a[0], a[1], a[2], a[3], a[4])
                : a.size() == 4 ? Call(caller.bus, c.method, types.c_str(), a[0], a[1], a[2], a[3])
                : a.size() == 3 ? Call(caller.bus, c.method, types.c_str(), a[0], a[1], a[2])
                : a.size() == 2 ? Call(caller.bus, c.method, types.c_str(), a[0], a[1])
                : a.size() == 1 ? Call(caller.bus, c.method, types.c_str(), a[0])
                                : Call(caller.bus, c.method);
            EXPECT_EQ(error, AccessDenied);
        }
    }
    EXPECT_TRUE(windows_.Windows().empty());
    EXPECT_FALSE(report_->Ready());
    EXPECT_EQ(report_->Failure(), std::nullopt);
}

TEST(ReportSecretTest, IsFreshHexOfAHundredAndTwentyEightBits) {
    const std::optional<std::string> first = NewReportSecret(), second = NewReportSecret();
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->size(), 32u);
    EXPECT_EQ(first->find_first_not_of("0123456789abcdef"), std::string::npos);
    EXPECT_NE(*first, *second);
    EXPECT_TRUE(SameSecret(*first, *first));
    EXPECT_FALSE(SameSecret(*second, *first));
    EXPECT_FALSE(SameSecret(first->substr(0, 31), *first));
    EXPECT_FALSE(SameSecret("", *first));
}

TEST_F(KWinReportTest, RefusesAReportOfTheWrongShape) {
    EXPECT_NE(Call(kwin_, "Window", "sss", Secret, "{a}", "Editor"), "");
    EXPECT_NE(Call(kwin_, "Ready", "ss", Secret, "now"), "");
    EXPECT_TRUE(windows_.Windows().empty());
    EXPECT_FALSE(report_->Ready());
}

// KWin shows a second window of one title as "Twin <2>", and keeps the suffix after the first
// has gone; the window's own title is what the lookup compares.
TEST_F(KWinReportTest, ReadsTheWindowsOwnTitleBehindKWinsSuffix) {
    ownTitles_ = {{"{twin}", "Twin"}, {"{tabs}", "Tabs (3)"}};
    struct Case {
        const char* key;
        const char* caption;
        const char* title;
        bool asked;
    };
    const Case cases[] = {
        {"{twin}", "Twin <2>", "Twin", true},
        {"{tabs}", "Tabs (3)", "Tabs (3)", true},          // a title that ends as a suffix does
        {"{gone}", "Gone <3>", "Gone <3>", true},          // KWin no longer knows the window
        {"{plain}", "Plain title", "Plain title", false},  // no suffix: KWin is not asked
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        asked_.clear();
        EXPECT_EQ(Call(kwin_, "Window", "sssss", Secret, c.key, c.caption, "", ""), "");
        ASSERT_TRUE(Listed(c.key));
        EXPECT_EQ(Window(c.key).title, c.title);
        EXPECT_EQ(asked_.size(), c.asked ? 1u : 0u);
    }
    EXPECT_EQ(Call(kwin_, "Title", "sss", Secret, "{twin}", "Twin renamed <2>"), "");
    EXPECT_EQ(Window("{twin}").title, "Twin");  // the title KWin's record holds now
}

}  // namespace
}  // namespace dunmoral::linux_platform
