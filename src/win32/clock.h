// The local time of day and a monotonic clock, from the system.
#pragma once

#include "services.h"

namespace dunmoral::win32 {

class Win32Clock : public Clock {
  public:
    TimeOfDay LocalTimeOfDay() override;
    std::int64_t MonotonicMilliseconds() override;
};

}  // namespace dunmoral::win32
