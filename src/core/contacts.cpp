#include "contacts.h"
