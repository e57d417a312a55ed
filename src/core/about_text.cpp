#include "about_text.h"
