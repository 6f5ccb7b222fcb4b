// Names the composer asks the running host for: the open databases and the front database's
// scripts, each followed by a line feed, in the host's order; empty names are left out.
#pragma once

#include <cstdint>

#include "kstd/basic_buffer.h"

// The texts the core exchanges with the host are UTF-8 (host encoding selector 1).
inline constexpr int32_t TRGetFileMakerTextEncoding() { return 1; }

// False when the host cannot list its databases.
bool GetOpenDatabaseNames(kstd::basic_buffer<char>& names);
// False without a front window or when it shows no database.
bool GetFrontFileScriptNames(kstd::basic_buffer<char>& names);

// The two lists a client can ask for.
enum class TRNameList { kFrontFileScripts, kOpenDatabases };
// The chosen list into `names`; false when its provider fails or the list holds no name, which
// every transport answers as "nothing to tell".
bool CollectNames(TRNameList list, kstd::basic_buffer<char>& names);
