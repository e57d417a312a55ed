// The module's side of the toolkit: the Qt window, its desktop services and libcurl.
#pragma once

#include "modules/toolkit.h"

namespace dunmoral::linux_platform {

// The toolkit for the program at `programPath`, never destroyed.
Toolkit* CreateQtToolkit(const char* programPath);

}  // namespace dunmoral::linux_platform
