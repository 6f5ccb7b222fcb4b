/*
 * Formats a failure into a short text and shows it in a stop alert, then acts on the button
 * pressed. Both entry points go through one formatter, which calls the dialog. Control returns to
 * the caller unless the process is aborted or a debugger ends it.
 */
#include "kstd/mac/assert_alert.h"

#include <mac/Alerts.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

namespace {

enum : SInt16 { kIgnoreButton = 1, kDebuggerButton = 2, kAbortButton = 3 };

// A Pascal string of the text, cut to 255 bytes.
void ToPascal(const char* text, Str255 out) {
    size_t length = text ? std::min<size_t>(std::strlen(text), 255) : 0;
    out[0] = static_cast<unsigned char>(length);
    if (length) std::memcpy(out + 1, text, length);
}

// Reads the tracer's process ID from the text after the 10-character label: "TracerPid: 0" gives
// false, "TracerPid: 4312" true. When the file cannot be read the answer is false.
bool DebuggerAttached() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("TracerPid:", 0) == 0) return std::atoi(line.c_str() + 10) != 0;
    return false;
}

void ShowFormatted(const char* title, const char* format, const char* what, const char* file, const char* function,
                   int line) {
    char text[256];
    // The formats print function before file, so the two are swapped here. Null texts become empty
    // ones, as %s must not get a null pointer.
    std::snprintf(text, sizeof text, format, what ? what : "", function ? function : "", file ? file : "", line);
    __Corvid__::__show_assert_dialog(title, text);
}

}  // namespace

namespace __Corvid__ {

void __show_assert_dialog(const char* title, const char* text) {
    Str255 error, explanation, ignore, debugger, abortText;
    ToPascal(title, error);
    ToPascal(text, explanation);
    ToPascal("Ignore", ignore);
    ToPascal("Debugger", debugger);
    ToPascal("Abort", abortText);
    // The texts fill the default, cancel and other buttons, which report 1, 2 and 3 as in the enum
    // above.
    AlertStdAlertParamRec param{true, false, nullptr, ignore, debugger, abortText, kIgnoreButton, 0,
                                kWindowDefaultPosition};
    SInt16 hit = kIgnoreButton;
    if (StandardAlert(kAlertStopAlert, error, explanation, &param, &hit) != noErr) return;
    // Without a debugger the signal would by default end the process, so the button then acts like
    // Ignore.
    if (hit == kDebuggerButton && DebuggerAttached()) std::raise(SIGTRAP);
    if (hit == kAbortButton) std::abort();
}

void __cv_assertion_failed(const char* condition, const char* file, const char* function, int line) {
    ShowFormatted("Assertion failed", "Condition: %s\rfunction: %s\rfile: %s\rline:%i", condition, file, function,
                  line);
}

void __cv_signal_raised(const char* message, const char* file, const char* function, int line) {
    ShowFormatted("Signal raised", "Message: %s\rfunction: %s\rfile: %s\rline:%i", message, file, function, line);
}

}  // namespace __Corvid__
