// The local time of day and a steady clock that counts suspended time, from the C library.
#pragma once

#include "services.h"

namespace dunmoral::linux_platform {

class LocalClock final : public Clock {
  public:
    TimeOfDay LocalTimeOfDay() override;
    std::int64_t MonotonicMilliseconds() override;
};

}  // namespace dunmoral::linux_platform
