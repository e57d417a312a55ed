#include "form_design.h"
