// The host's log of every effect a plug-in has: one line per effect, "<topic>: <text>".
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace host {

class EffectLog {
public:
    void Add(const std::string& topic, const std::string& text);
    // Writes the lines so far, then every new line as it is added, flushed at once, so that a
    // host that dies has printed every effect before it; null stops it. A line end inside a
    // line is written as a line end and four spaces, so that a terminal shows the text.
    void EchoTo(std::ostream* out);
    const std::vector<std::string>& Lines() const { return lines_; }
    // The lines of one topic, without the topic.
    std::vector<std::string> Topic(const std::string& topic) const;
    std::string Text() const;
    void Clear() { lines_.clear(); }

private:
    std::vector<std::string> lines_;
    std::ostream* echo_ = nullptr;
};

}  // namespace host
