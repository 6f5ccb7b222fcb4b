// The host plug-in SDK: flat functions and their wrapper classes.
#pragma once

#include "fmx/FMXBase.h"
#include "fmx/FMXCalls.h"
#include "fmx/FMXTypes.h"
