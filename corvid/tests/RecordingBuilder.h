// An element builder that writes what it receives as one line of text.
#pragma once

#include "corvid/XmlDocumentReader.h"

#include <string>

namespace corvid_test {

// Flattens the parser's callbacks into trace, so that a test can check a whole parse against a
// single string: element a with attribute k=v and text t gives <a k=[v]>{t}</a>, then |ok or
// |failed at the end. The brackets and braces make empty values, outer spaces and the split
// between text calls visible. A new start leaves trace as it is, so successive documents add up in
// it.
class RecordingBuilder : public __Corvid__::XmlDocumentReader::ElementBuilder {
public:
    bool IsStarted() const override { return started; }
    void OnDocumentStart() override { started = true; }
    void OnDocumentEnd(bool success) override
    {
        trace += success ? "|ok" : "|failed";
        started = false;
    }
    void OnElementStart(const kstd::const_string& name,
                        const __Corvid__::XmlDocumentReader::AttributeList& attributes) override
    {
        trace += "<" + Text(name);
        for (const auto& [key, value] : attributes)
            trace += " " + Text(key) + "=[" + Text(value) + "]";
        trace += ">";
    }
    void OnElementEnd(const kstd::const_string& name) override { trace += "</" + Text(name) + ">"; }
    void OnText(const kstd::const_string& text) override { trace += "{" + Text(text) + "}"; }

    static std::string Text(const kstd::const_string& s) { return std::string(s.data(), s.size()); }

    bool started = false;
    std::string trace;
};

} // namespace corvid_test
