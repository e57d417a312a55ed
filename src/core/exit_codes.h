// The program's exit codes: what a script reads of how the wait ended.
#pragma once

namespace dunmoral {

inline constexpr int ExitDone = 0;         // the window is gone (or was never there)
inline constexpr int ExitUnusable = 1;     // the command line or the session is unusable
inline constexpr int ExitNotAppeared = 2;  // the window did not appear within --appear
inline constexpr int ExitTimedOut = 3;     // the window was still open when --timeout ran out
inline constexpr int ExitCancelled = 4;    // the user ended a wait that options asked for
inline constexpr int ExitNoneListed = 2;   // --list found no window

}  // namespace dunmoral
