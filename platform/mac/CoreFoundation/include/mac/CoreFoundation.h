// The CoreFoundation families this system uses.
#pragma once

#include <mac/CFBase.h>
#include <mac/CFArray.h>
#include <mac/CFData.h>
#include <mac/CFDictionary.h>
#include <mac/CFNumber.h>
#include <mac/CFString.h>
#include <mac/CFURL.h>
