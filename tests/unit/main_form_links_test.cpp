// The main window's links: the mail draft, and the release check behind the web address.
#include <gtest/gtest.h>

#include <string>

#include "main_form_harness.h"

namespace dunmoral {
namespace {

using namespace testing;

// Clicks the form's two links and checks what reaches the fake desktop. A mail click opens one
// address at once and shows no box. A web click starts a fetch; CheckRelease ends that job and
// then answers the box, after which one address is opened, chosen by the page's date, its link and
// the answer. The box takes its caption from the form, so the same check is also run during a
// wait.
TEST(MainForm, MailLinkOpensADraftToTheShownAddress) {
    Harness h;
    h.StartInteractive();
    h.form->eMailVal.SetText("a b@example.org");
    h.form->eMailVal.Click();
    ASSERT_EQ(h.fake.desktop.opened.size(), 1u);
    EXPECT_EQ(h.fake.desktop.opened[0], "mailto:a b@example.org ? subject=Dunmoral");
    EXPECT_TRUE(h.fake.desktop.boxes.empty());
}

TEST(MainForm, WebLinkReportsTheReleaseCheckAndOpensAPage) {
    const std::string web = "http://www.example.org";
    const std::string download = "http://www.example.org/Dunmoral.exe";
    const std::string newRelease =
        "There is a new release of this program! Would you like to download it now?";
    struct Case {
        const char* name;
        std::optional<std::string> page;
        MessageAnswer answer;
        std::string box;
        MessageButtons buttons;
        std::string opened;
    };
    // The page date 6. Mai 2012 counts as equal and 1. Mai 2013 as newer although its day is
    // smaller, so the year has to weigh more than the day. Rows with an Ok box are answered Yes
    // too: that answer alone must not lead to the download. A link that cannot be used falls back
    // to the plain web address.
    const std::vector<Case> cases{
        {"fetch fails", std::nullopt, MessageAnswer::Yes,
         "Could not check the release of this program.", MessageButtons::Ok, web},
        {"date cannot be split though the day differs", DownloadPage("12.05.2012"),
         MessageAnswer::Yes, "Could not check the release of this program.", MessageButtons::Ok,
         web},
        {"same date", DownloadPage("6. Mai 2012"), MessageAnswer::Yes,
         "This program is the latest release.", MessageButtons::Ok, web},
        {"newer, Yes", DownloadPage("14. Juli 2013"), MessageAnswer::Yes, newRelease,
         MessageButtons::YesNo, download},
        {"newer, No", DownloadPage("14. Juli 2013"), MessageAnswer::No, newRelease,
         MessageButtons::YesNo, web},
        {"newer, link to a folder", DownloadPage("1. Mai 2013", "/files/d.exe"), MessageAnswer::Yes,
         newRelease, MessageButtons::YesNo, "http://www.example.org/files/d.exe"},
        {"newer, link to a local file", DownloadPage("1. Mai 2013", "file:///C:/x.exe"),
         MessageAnswer::Yes, newRelease, MessageButtons::YesNo, web},
        {"newer, link with bytes a URL may not hold", DownloadPage("1. Mai 2013", "/a b`$.exe"),
         MessageAnswer::Yes, newRelease, MessageButtons::YesNo,
         "http://www.example.org/a%20b%60$.exe"},
        {"newer, link of 140 KB", DownloadPage("1. Mai 2013", "/" + std::string(140 * 1024, 'x')),
         MessageAnswer::Yes, newRelease, MessageButtons::YesNo, web},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Harness h;
        h.fake.http.SetBody(c.page);
        h.StartInteractive();
        h.CheckRelease(c.answer);
        // Stops this test on an empty list, because boxes[0] is read next.
        ASSERT_EQ(h.fake.desktop.boxes.size(), 1u);
        EXPECT_EQ(h.fake.desktop.boxes[0].message, c.box);
        EXPECT_EQ(h.fake.desktop.boxes[0].buttons, c.buttons);
        EXPECT_EQ(h.fake.desktop.boxes[0].caption, Idle);
        EXPECT_TRUE(h.fake.desktop.boxes[0].busyWhileShown);
        EXPECT_FALSE(h.fake.desktop.busy) << "the cursor is back after the shell was asked";
        ASSERT_EQ(h.fake.desktop.opened.size(), 1u);
        EXPECT_EQ(h.fake.desktop.opened[0], c.opened);
        EXPECT_EQ(h.fake.http.requests,
                  std::vector<std::string>{"http://www.example.org/downl1de.htm GetHtml"});
    }
}

TEST(MainForm, BoxCaptionFollowsTheWaitingCaption) {
    Harness h;
    h.fake.windows.Open("Long job");
    h.StartWaitingFor("Long job");
    // No page is set and no message is checked: the caption has to follow the form whatever the
    // release check finds.
    h.CheckRelease(MessageAnswer::Ok);
    ASSERT_EQ(h.fake.desktop.boxes.size(), 1u);
    EXPECT_EQ(h.fake.desktop.boxes[0].caption, "waiting for Long job");
}

}  // namespace
}  // namespace dunmoral
