// Error codes of the XML reader, the XML writer and the preference items.
#pragma once

#include <cstdint>
#include <exception>

namespace __Corvid__ {

// Thrown by value inside the reader, by the writer and by the preference items.
enum XmlError : int32_t {
    kXmlErrOther = 1,         // an exception of another type
    kXmlErrNoMemory = 2,      // std::bad_alloc
    kXmlErrMalformed = 3,     // malformed markup, early end of input, construct out of place
    kXmlErrRootName = 4,      // wrong or empty root element name
    kXmlErrName = 5,          // empty or unexpected name
    kXmlErrValue = 6,         // empty or invalid value
    kXmlErrNesting = 7,       // nested construct not allowed inside its parent
    kXmlErrNoDocument = 8,    // writer: no document begun, or begun twice
    kXmlErrStream = 9,        // the stream failed
};

// What the reader throws; line and column are not tracked and stay 0.
class XmlException : public std::exception {
public:
    explicit XmlException(int32_t code, int32_t line = 0, int32_t column = 0)
        : code(code), line(line), column(column) {}
    const char* what() const noexcept override { return "XML document error"; }

    int32_t code;
    int32_t line;
    int32_t column;
};

// The XmlError code for whatever exception is in flight (call inside a catch block).
int32_t CurrentXmlErrorCode();

} // namespace __Corvid__
