// Why our GNOME Shell extension does not serve, in one line, from what the Shell says of it:
// the decision apart from the bus, which the GNOME service asks.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dunmoral::linux_platform {

// The extension's two forms (gnome/extension/): the script that Shell 43 and 44 load, and the
// ES module that Shell 45 and later load. Each Shell loads the one whose metadata lists it.
inline constexpr char ScriptExtensionUuid[] = "window-list@dunmoral.example.org";
inline constexpr char ModuleExtensionUuid[] = "window-list-esm@dunmoral.example.org";

// The module form fits the Shell of `shellVersion` ("48.2", "49.alpha"), the script form does
// not; so also when the version cannot be read, as every Shell to come loads modules.
bool FitsModuleForm(std::string_view shellVersion);

// What the Shell's GetExtensionInfo told of one uuid, and whether its folder is installed.
struct ExtensionFacts {
    bool known = false;  // the Shell knows the uuid (its answer was not empty)
    double state = 0;
    std::string error;
    std::vector<std::string> shellVersions;  // what the installed metadata lists
    bool installed = false;                  // a folder in one of the Shell's extension folders
};

// What the Shell said of both forms, asked because the Shell does not own the extension's bus
// name.
struct ExtensionReport {
    std::string shellVersion;            // empty when the Shell did not tell
    std::optional<std::string> unasked;  // why the Shell could not be asked about extensions
    ExtensionFacts script, module;
    // Who holds the extension's bus name, when a program other than the Shell does ("process
    // 1234 (name)"): the extension, enabled, waits behind it.
    std::optional<std::string> nameHolder = std::nullopt;
};

// The line (without "dunmoral: ") that says why the extension does not serve and what to do.
std::string WhyExtensionDoesNotServe(const ExtensionReport& report);

// The folders the Shell looks for extensions in, from the values of XDG_DATA_HOME, HOME and
// XDG_DATA_DIRS (null when unset), with the defaults of the XDG base directories.
std::vector<std::string> ExtensionFolders(const char* dataHome, const char* home,
                                          const char* dataDirs);

}  // namespace dunmoral::linux_platform
