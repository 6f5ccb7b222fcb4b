#include "host/EffectLog.h"

namespace host {
namespace {

// A line as a terminal shows it: a line end inside it (CR, LF or CR LF, as menu code read back
// has them) starts a line of its own, indented under the line it continues.
void Echo(std::ostream& out, const std::string& line)
{
    for (size_t i = 0; i < line.size(); ++i) {
        if (line[i] != '\r' && line[i] != '\n') {
            out << line[i];
            continue;
        }
        if (line[i] == '\r' && i + 1 < line.size() && line[i + 1] == '\n')
            ++i;
        out << "\n    ";
    }
    out << '\n';
}

}  // namespace

void EffectLog::Add(const std::string& topic, const std::string& text)
{
    lines_.push_back(topic + ": " + text);
    if (echo_) {
        Echo(*echo_, lines_.back());
        echo_->flush();
    }
}

void EffectLog::EchoTo(std::ostream* out)
{
    echo_ = out;
    if (echo_) {
        for (const auto& line : lines_)
            Echo(*echo_, line);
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
