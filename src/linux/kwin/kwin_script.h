// Our report script's life inside KWin: written as a private file, loaded under a plugin name
// that this process alone holds, run, and unloaded when the program ends, however it ends.
#pragma once

#include <systemd/sd-bus.h>

#include <string>

namespace dunmoral::linux_platform {

// Blocks the signals that end a program (SIGTERM, SIGINT, SIGHUP, SIGQUIT; those of them that
// the process does not ignore) in the calling thread and in every thread started from it later;
// from LoadKWinScript on, a thread of ours takes them. Called before any other thread exists.
void HoldEndingSignals();

// Loads `script` into KWin (`kwin`, its unique bus name, to which this and every later call of
// these functions goes) under a plugin name of a slot of ours, replacing a script that an
// earlier run left there; `id` is the number KWin gives it. From then on the script is unloaded
// when the program ends through EndProgram or EndProcess, when the process gets a held signal
// (which then ends it as the signal's default action would), or at UnloadKWinScript. False,
// with the reason in `why`, when it cannot be loaded.
bool LoadKWinScript(sd_bus* bus, const std::string& kwin, const std::string& script, int& id,
                    std::string& why);

// Asks KWin to run the loaded script, by its number. KWin 5 answers once the script has run
// (the reports it made are on their way before the answer), unless that number names another
// script; then StartKWinScripts runs it.
bool RunKWinScript(sd_bus* bus, int id, std::string& why);
// Runs every loaded script that does not run yet, as KWin does when its settings change.
bool StartKWinScripts(sd_bus* bus, std::string& why);

// Whether KWin still holds the script: an answer of KWin's main thread, which comes after every
// report that the script had made before. A failed call: `why` says why, `timedOut` whether
// KWin took too long.
bool AskKWinScriptLoaded(sd_bus* bus, bool& loaded, bool& timedOut, std::string& why);

// The script's file goes once KWin has read it (it has reported), or has been given up.
void RemoveKWinScriptFile();

// Asks KWin to unload the script, once for the whole run, over `bus` (the calling thread's own)
// or, when it is null, over a connection of its own; returns once the request is on the bus.
void UnloadKWinScript(sd_bus* bus);

}  // namespace dunmoral::linux_platform
