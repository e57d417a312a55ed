#include "time_text.h"
