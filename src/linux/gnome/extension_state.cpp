/*
 * Builds one line of advice from an ExtensionReport that the caller has filled in; it keeps no
 * state and asks nothing of the bus or the disk itself. FitsModuleForm picks the form whose facts
 * count first, StateOfForms weighs the facts of both forms, and StateLine words the state of a
 * single one. ExtensionFolders stands apart: it turns environment values into the search paths
 * that the GNOME service probes to fill in `installed`.
 */
#include "gnome/extension_state.h"

#include <cctype>
#include <cstdio>

namespace dunmoral::linux_platform {

namespace {

constexpr int FirstModuleShell = 45;
// Only quoted in messages here; gnome_window_system.cpp has its own copy of the name, so both must
// change together.
constexpr char BusName[] = "org.example.Dunmoral.Windows";
constexpr char Lead[] = "GNOME Shell shows its windows only to its extensions";

// The Shell's extension states (misc/extensionUtils.js), as it serialises them.
constexpr double Active = 1, Inactive = 2, Failed = 3, OutOfDate = 4, Initialized = 6;

// The leading number of "48.7"; none for anything else, or for more than four digits (no Shell
// is numbered so, and the sum stays far from overflowing).
std::optional<int> ShellMajor(std::string_view version) {
    constexpr std::size_t MaxDigits = 4;
    int major = 0;
    std::size_t digits = 0;
    for (; digits < version.size() && std::isdigit(static_cast<unsigned char>(version[digits]));
         ++digits) {
        // Tested before a fifth digit is added: "12345" ends here with major at 1234.
        if (digits == MaxDigits) return std::nullopt;
        major = major * 10 + (version[digits] - '0');
    }
    if (digits == 0) return std::nullopt;
    return major;
}

std::string Enable(const char* uuid) {
    return std::string("run `gnome-extensions enable ") + uuid + "`";
}

// Ends in a space, so that the caller goes on with a verb.
std::string Ours(const char* uuid) {
    return std::string(Lead) + ", and ours (" + uuid + ") ";
}

// The Shell's error text on the one line: its line breaks and other controls as spaces.
std::string OneLine(std::string text) {
    for (char& c : text)
        if (std::iscntrl(static_cast<unsigned char>(c))) c = ' ';
    return text.empty() ? "without a reason given" : text;
}

std::string Joined(const std::vector<std::string>& versions) {
    std::string list;
    for (const std::string& version : versions) list += (list.empty() ? "" : ", ") + version;
    return list.empty() ? "none" : list;
}

// Expects facts with `known` set: otherwise the default state 0 would fall through to the last
// line, as "is in state 0". The states are small whole numbers, which a double holds exactly, so
// == is reliable.
std::string StateLine(const char* uuid, const ExtensionFacts& facts, const std::string& shell) {
    if (facts.state == Inactive || facts.state == Initialized)
        return std::string(Lead) + ": " + Enable(uuid);
    if (facts.state == OutOfDate)
        return Ours(uuid) + "is out of date for " +
               (shell.empty() ? "this GNOME Shell" : "GNOME Shell " + shell) +
               " (its metadata lists " + Joined(facts.shellVersions) + ")";
    if (facts.state == Failed) return Ours(uuid) + "failed: " + OneLine(facts.error);
    if (facts.state == Active)
        return Ours(uuid) + "is active but does not own " + BusName + " on the session bus";
    char state[32];
    std::snprintf(state, sizeof state, "%g", facts.state);
    return Ours(uuid) + "is in state " + state + ", which dunmoral does not know";
}

// A state that keeps the other form from running says why, where the fitting one is missing:
// an older package's form on a newer Shell, say.
bool ExplainsFailure(const ExtensionFacts& facts) {
    // An inactive other form explains nothing: StateLine would then advise enabling the form that
    // does not fit this Shell.
    return facts.known && (facts.state == OutOfDate || facts.state == Failed);
}

// The line that the forms' states make.
std::string StateOfForms(const ExtensionReport& report) {
    const bool module = FitsModuleForm(report.shellVersion);
    const char* uuid = module ? ModuleExtensionUuid : ScriptExtensionUuid;
    // Must come before the facts are read: once asking has failed, a false `known` no longer means
    // that the Shell does not know the uuid.
    if (report.unasked)
        return std::string(Lead) + ": " + Enable(uuid) +
               " (on Wayland an extension installed since the login needs a new login first; "
               "cannot ask GNOME Shell about its extensions: " +
               OneLine(*report.unasked) + ")";
    const ExtensionFacts& fitting = module ? report.module : report.script;
    const ExtensionFacts& other = module ? report.script : report.module;
    if (fitting.known) return StateLine(uuid, fitting, report.shellVersion);
    // On disk, yet unknown to the Shell that was asked.
    if (fitting.installed)
        return Ours(uuid) + "was installed since the login: log in again, then " + Enable(uuid);
    // On Shell 48.2 with only the script form present and out of date, this line names the
    // script's uuid, not the module's.
    if (ExplainsFailure(other))
        return StateLine(module ? ScriptExtensionUuid : ModuleExtensionUuid, other,
                         report.shellVersion);
    return Ours(uuid) + "is not installed (the dunmoral package puts it in " +
           "/usr/share/gnome-shell/extensions)";
}

}  // namespace

bool FitsModuleForm(std::string_view shellVersion) {
    const std::optional<int> major = ShellMajor(shellVersion);
    // "44.10" gives 44 and so the script form; "" gives no number, and testing that first keeps
    // the dereference valid.
    return !major || *major >= FirstModuleShell;
}

std::string WhyExtensionDoesNotServe(const ExtensionReport& report) {
    std::string line = StateOfForms(report);
    if (report.nameHolder)
        line += std::string(" (") + BusName +
                " is held by another program, not GNOME Shell: " + OneLine(*report.nameHolder) +
                ")";
    return line;
}

std::vector<std::string> ExtensionFolders(const char* dataHome, const char* home,
                                          const char* dataDirs) {
    std::vector<std::string> folders;
    // An empty variable counts as unset; with neither value there is no per-user folder.
    if (dataHome && *dataHome)
        folders.push_back(dataHome);
    else if (home && *home)
        folders.push_back(std::string(home) + "/.local/share");
    const std::string_view dirs = dataDirs && *dataDirs ? dataDirs : "/usr/local/share:/usr/share";
    // "/a::/b" gives "/a" (0 to 2), skips the empty entry at 3, gives "/b" (4 to 6), and ends with
    // start at 7. After a trailing colon, start equals the size, which find accepts, and the empty
    // rest is skipped.
    for (std::size_t start = 0; start <= dirs.size();) {
        std::size_t end = dirs.find(':', start);
        if (end == std::string_view::npos) end = dirs.size();
        if (end > start) folders.emplace_back(dirs.substr(start, end - start));
        start = end + 1;
    }
    for (std::string& folder : folders) folder += "/gnome-shell/extensions";
    return folders;
}

}  // namespace dunmoral::linux_platform
