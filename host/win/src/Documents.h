// The host's documents: databases with their layouts and scripts, the MDI frame with its document
// windows, the script runner, and the table entries that answer for them.
#pragma once

#include <cstdint>
#include <string>

#include "winhost/Host.h"

namespace winhost {

void StartDocuments(Options& options);
void StopDocuments();
void FillDocumentEntries(uint32_t* table, const Options& options);
void AddLog(const std::string& line);

}  // namespace winhost
