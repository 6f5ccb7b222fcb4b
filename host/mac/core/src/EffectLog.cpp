#include "host/EffectLog.h"

namespace host {

void EffectLog::Add(const std::string& topic, const std::string& text)
{
    lines_.push_back(topic + ": " + text);
    if (echo_)
        *echo_ << lines_.back() << std::endl;
}

void EffectLog::EchoTo(std::ostream* out)
{
    echo_ = out;
    if (echo_) {
        for (const auto& line : lines_)
            *echo_ << line << '\n';
        echo_->flush();
    }
}

std::vector<std::string> EffectLog::Topic(const std::string& topic) const
{
    std::vector<std::string> out;
    std::string prefix = topic + ": ";
    for (const auto& line : lines_)
        if (line.compare(0, prefix.size(), prefix) == 0)
            out.push_back(line.substr(prefix.size()));
    return out;
}

std::string EffectLog::Text() const
{
    std::string out;
    for (const auto& line : lines_)
        out += line + "\n";
    return out;
}

}  // namespace host

// Lets libraries loaded into the host (such as the recording libappshim) add to its log.
#include "host/MacHost.h"

extern "C" __attribute__((visibility("default"))) void KstHostRecord(const char* topic, const char* text)
{
    // A C entry: nothing may leave it, so a line that cannot be stored is dropped.
    try {
        if (host::MacHost* h = host::MacHost::Current())
            h->Log().Add(topic ? topic : "?", text ? text : "");
    } catch (...) {
    }
}
