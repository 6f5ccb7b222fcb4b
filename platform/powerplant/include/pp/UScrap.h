// The clipboard: plain text. The toolkit binding connects it to the system's clipboard; without
// one it lives in the program.
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace UScrap {

struct Backend {
    std::function<bool(const std::string& text)> set;  // false when the clipboard could not be written
    std::function<std::optional<std::string>()> get;
};
void SetBackend(Backend backend);

// Replaces the clipboard's contents; false when the clipboard could not be cleared or written.
bool SetText(const std::string& text);
// The clipboard's text; nothing when it holds none.
std::optional<std::string> GetText();

}  // namespace UScrap
