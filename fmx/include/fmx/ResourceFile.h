// Makes the plug-in's resource file current for a scope and restores the previous one on every
// way out (the Mac's resource chain; other platforms have nothing to switch).
#pragma once

#include <cstdint>

namespace fmx {

class ResourceFileScope {
public:
    // Makes refNum current; throws std::runtime_error "Invalid parameter" when it cannot.
    explicit ResourceFileScope(int16_t refNum);
    // The plug-in's own resource file (fmx::Plugin::GetResourceRef); nothing when there is no plug-in.
    ResourceFileScope();
    ~ResourceFileScope();
    ResourceFileScope(const ResourceFileScope&) = delete;
    ResourceFileScope& operator=(const ResourceFileScope&) = delete;

private:
    int16_t saved_ = 0;
    bool switched_ = false;
};

}  // namespace fmx
