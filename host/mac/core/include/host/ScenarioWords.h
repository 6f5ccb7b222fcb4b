// The words of one scenario line: blanks and tabs separate them; "quoted text" is one word, in
// which \x stands for x (so \" and \\ for a quote and a backslash).
#pragma once

#include <string>
#include <vector>

namespace host {

// False for a quote left open.
bool SplitScenarioWords(const std::string& line, std::vector<std::string>& words);

}  // namespace host
