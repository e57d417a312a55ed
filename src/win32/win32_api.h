// <windows.h> for the backend's files. The core's types.h names some constants as Windows
// does (MB_OK, IDYES, SW_SHOWNORMAL ...); it must be read before windows.h turns them into macros.
#pragma once

#include "types.h"

#include <windows.h>
