#pragma once
// The shared formatting helpers and link opening, for screens.

#include "core/external_links.h"
#include "core/formatting.h"
