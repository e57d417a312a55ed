#include "release_check.h"
