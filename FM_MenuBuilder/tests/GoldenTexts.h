// Golden texts from tests/golden, compiled into the test program (which also runs under Wine).
#pragma once

#include <string>

// The bytes of golden/<name>; empty when there is no such file.
std::string GoldenText(const std::string& name);
