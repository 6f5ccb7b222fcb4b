// Assertion and signal alerts of the foundation library: a stop alert with the buttons
// "Ignore" (returns), "Debugger" (breaks into an attached debugger, then returns) and "Abort"
// (ends the process at once).
#pragma once

namespace __Corvid__ {

void __show_assert_dialog(const char* title, const char* text);
// "Condition: %s\rfunction: %s\rfile: %s\rline:%i" under "Assertion failed", cut to 255 characters.
void __cv_assertion_failed(const char* condition, const char* file, const char* function, int line);
// "Message: %s\rfunction: %s\rfile: %s\rline:%i" under "Signal raised", cut to 255 characters.
void __cv_signal_raised(const char* message, const char* file, const char* function, int line);

}  // namespace __Corvid__
