// A thread of the system's own for a piece of work. The program's threads are Win32 ones, not
// the standard library's: with them the runtime needs no POSIX thread layer, which was a
// tenth of the program's size.
#pragma once

#include <windows.h>

#include <functional>
#include <memory>
#include <utility>

namespace dunmoral::win32 {

namespace thread_detail {

inline DWORD WINAPI RunWork(LPVOID work) {
    const std::unique_ptr<std::function<void()>> owned(static_cast<std::function<void()>*>(work));
    (*owned)();
    return 0;
}

}  // namespace thread_detail

// Runs `work` on a new thread; its handle (the caller closes it), or null when the system
// gives no thread.
inline HANDLE StartThread(std::function<void()> work) {
    auto owned = std::make_unique<std::function<void()>>(std::move(work));
    const HANDLE thread = CreateThread(nullptr, 0, thread_detail::RunWork, owned.get(), 0, nullptr);
    if (thread) owned.release();  // the thread owns it now
    return thread;
}

}  // namespace dunmoral::win32
