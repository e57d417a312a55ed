// The line that says why our GNOME Shell extension does not serve, from what the Shell tells of
// its two forms: the form that fits the Shell's version first, each state of the Shell's, the
// other form only where its state explains the failure, and the folders where the Shell looks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gnome/extension_state.h"

namespace dunmoral::linux_platform {
namespace {

constexpr char Lead[] = "GNOME Shell shows its windows only to its extensions";
const std::string Script = ScriptExtensionUuid;
const std::string Module = ModuleExtensionUuid;
const std::string Ours = std::string(Lead) + ", and ours (";

ExtensionFacts Known(double state, std::string error = "", std::vector<std::string> versions = {}) {
    return {true, state, std::move(error), std::move(versions), true};
}
ExtensionFacts Installed() {
    return {false, 0, "", {}, true};
}
const ExtensionFacts Absent{};
const std::vector<std::string> ModuleVersions = {"45", "46", "47", "48", "49", "50", "51"};

struct StateCase {
    const char* name;
    ExtensionReport report;
    std::string line;
};

const StateCase StateCases[] = {
    {"Shell 43, the script form disabled",
     {"43.9", {}, Known(2), Installed()},
     std::string(Lead) + ": run `gnome-extensions enable " + Script + "`"},
    {"Shell 48, the module form loaded but never enabled",
     {"48.1", {}, Known(4, "", {"43", "44"}), Known(6)},
     std::string(Lead) + ": run `gnome-extensions enable " + Module + "`"},
    {"failed, the Shell's error on one line",
     {"48.1",
      {},
      Absent,
      Known(3, "SyntaxError: import declarations\nmay only appear at top level\tof a module")},
     Ours + Module +
         ") failed: SyntaxError: import declarations may only appear at top level of a module"},
    {"failed without a reason",
     {"44.2", {}, Known(3), Absent},
     Ours + Script + ") failed: without a reason given"},
    {"out of date on a Shell newer than the list",
     {"52.0", {}, Known(4, "", {"43", "44"}), Known(4, "", ModuleVersions)},
     Ours + Module +
         ") is out of date for GNOME Shell 52.0 (its metadata lists 45, 46, 47, 48, 49, 50, 51)"},
    {"out of date on a Shell that does not tell its version",
     {"", {}, Absent, Known(4)},
     Ours + Module + ") is out of date for this GNOME Shell (its metadata lists none)"},
    {"active, yet nobody owns the name",
     {"48.1", {}, Absent, Known(1)},
     Ours + Module +
         ") is active but does not own org.example.Dunmoral.Windows on the session bus"},
    {"a state of a later Shell",
     {"50.0", {}, Absent, Known(8)},
     Ours + Module + ") is in state 8, which dunmoral does not know"},
    {"an answer without a state",
     {"48.1", {}, Absent, Known(0)},
     Ours + Module + ") is in state 0, which dunmoral does not know"},
    {"installed since the login",
     {"48.1", {}, Installed(), Installed()},
     Ours + Module +
         ") was installed since the login: log in again, then run `gnome-extensions "
         "enable " +
         Module + "`"},
    {"Shell 43, the package installed since the login",
     {"43.9", {}, Installed(), Installed()},
     Ours + Script +
         ") was installed since the login: log in again, then run `gnome-extensions "
         "enable " +
         Script + "`"},
    {"not installed",
     {"48.1", {}, Absent, Absent},
     Ours + Module +
         ") is not installed (the dunmoral package puts it in "
         "/usr/share/gnome-shell/extensions)"},
    {"an older package's script form out of date on a newer Shell",
     {"48.1", {}, Known(4, "", {"43", "44"}), Absent},
     Ours + Script + ") is out of date for GNOME Shell 48.1 (its metadata lists 43, 44)"},
    {"the other form failing, with the version check off",
     {"47.0", {}, Known(3, "import declarations may only appear at top level"), Absent},
     Ours + Script + ") failed: import declarations may only appear at top level"},
    {"the other form disabled does not stand for the missing one",
     {"48.1", {}, Known(6), Absent},
     Ours + Module +
         ") is not installed (the dunmoral package puts it in "
         "/usr/share/gnome-shell/extensions)"},
    {"the fitting form installed since the login, the other out of date",
     {"48.1", {}, Known(4, "", {"43", "44"}), Installed()},
     Ours + Module +
         ") was installed since the login: log in again, then run `gnome-extensions "
         "enable " +
         Module + "`"},
    {"a Shell without the extensions interface",
     {"48.1", "No such interface \"org.gnome.Shell.Extensions\"", Absent, Absent},
     std::string(Lead) + ": run `gnome-extensions enable " + Module +
         "` (on Wayland an extension installed since the login needs a new login first; cannot "
         "ask GNOME Shell about its extensions: No such interface \"org.gnome.Shell.Extensions\")"},
    {"Shell 43 that cannot be asked, whatever it told before",
     {"43.9", "Connection timed out", Known(2), Absent},
     std::string(Lead) + ": run `gnome-extensions enable " + Script +
         "` (on Wayland an extension installed since the login needs a new login first; cannot "
         "ask GNOME Shell about its extensions: Connection timed out)"},
};

TEST(GnomeExtensionState, EachCaseHasItsLine) {
    for (const StateCase& c : StateCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(WhyExtensionDoesNotServe(c.report), c.line);
    }
}

// Another program holds the extension's bus name: the line says so after what the Shell tells,
// which is the same as without it (a disabled extension is still to be enabled; an enabled one
// waits behind the holder).
TEST(GnomeExtensionState, NamesAProgramThatHoldsTheExtensionsName) {
    const std::string held =
        " (org.example.Dunmoral.Windows is held by another program, not GNOME Shell: process "
        "4242 (bus_stranger))";
    ExtensionReport disabled{"48.1", {}, Absent, Known(2)};
    disabled.nameHolder = "process 4242 (bus_stranger)";
    EXPECT_EQ(WhyExtensionDoesNotServe(disabled),
              std::string(Lead) + ": run `gnome-extensions enable " + Module + "`" + held);
    ExtensionReport active{"43.9", {}, Known(1), Absent};
    active.nameHolder = "process 4242 (bus_stranger)";
    EXPECT_EQ(WhyExtensionDoesNotServe(active),
              Ours + Script + ") is active but does not own org.example.Dunmoral.Windows on the " +
                  "session bus" + held);
    active.nameHolder = "process 4242 (a\nb)";
    EXPECT_EQ(WhyExtensionDoesNotServe(active).find('\n'), std::string::npos);
}

TEST(GnomeExtensionState, TheModuleFormFitsFromShell45AndWhereTheVersionIsUnread) {
    const struct {
        const char* version;
        bool module;
    } cases[] = {{"43.9", false},   {"44", false},        {"44.beta", false}, {"45.0", true},
                 {"48.2", true},    {"51.alpha", true},   {"143.1", true},    {"", true},
                 {"unknown", true}, {"99999999999", true}};
    for (const auto& c : cases) EXPECT_EQ(FitsModuleForm(c.version), c.module) << c.version;
}

TEST(GnomeExtensionState, ExtensionFoldersFollowTheBaseDirectories) {
    const struct {
        const char *name, *dataHome, *home, *dataDirs;
        std::vector<std::string> folders;
    } cases[] = {
        {"defaults",
         nullptr,
         "/home/u",
         nullptr,
         {"/home/u/.local/share/gnome-shell/extensions", "/usr/local/share/gnome-shell/extensions",
          "/usr/share/gnome-shell/extensions"}},
        {"empty values as unset",
         "",
         "/home/u",
         "",
         {"/home/u/.local/share/gnome-shell/extensions", "/usr/local/share/gnome-shell/extensions",
          "/usr/share/gnome-shell/extensions"}},
        {"set, with empty list entries",
         "/data",
         "/home/u",
         ":/a::/b:",
         {"/data/gnome-shell/extensions", "/a/gnome-shell/extensions",
          "/b/gnome-shell/extensions"}},
        {"no home", nullptr, nullptr, "/a", {"/a/gnome-shell/extensions"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ExtensionFolders(c.dataHome, c.home, c.dataDirs), c.folders) << c.name;
}

}  // namespace
}  // namespace dunmoral::linux_platform
