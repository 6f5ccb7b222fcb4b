// The host's calculation evaluator: Get( ScriptName ), Get( ScriptParameter ), and calls of
// registered external functions whose arguments are text or number literals (or such calls).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "fmx/FMX.h"

namespace host {

enum CalcError : fmx::errcode {
    kCalcOK = 0,
    kCalcSyntax = 1201,            // the text is not a calculation this host reads
    kCalcUnknownFunction = 1202,   // no function of that name is registered
    kCalcParameterCount = 1203,    // the call has fewer or more parameters than registered
    kCalcUnknownSelector = 1204,   // Get( ) of something this host does not know
};

// One parsed calculation.
struct CalcNode {
    enum Kind { kText, kNumber, kGet, kCall } kind;
    std::u16string text;  // text literal, Get selector or function name
    double number = 0;
    std::vector<CalcNode> args;
};

// Parses a calculation; false (and a syntax error) for anything this host does not read.
bool ParseCalculation(const std::u16string& text, CalcNode& out);

// Where and why the host cannot read a calculation: the character it stopped at, the text from
// there and what it expected there; empty when it reads the calculation.
std::string CalcSyntaxProblem(const std::u16string& text);
// An error as the host's log shows it: "error <code>", with the problem for a calculation it
// cannot read.
std::string CalcErrorText(fmx::errcode error, const std::string& calculation);

// What the evaluator asks of the host.
class CalcHost {
public:
    virtual ~CalcHost() = default;
    // Fills result with the value of Get( selector ); kCalcUnknownSelector when unknown.
    virtual fmx::errcode GetValue(const std::u16string& selector, fmx::Data& result) = 0;
    // Calls the registered function of that name with the evaluated parameters.
    virtual fmx::errcode CallFunction(const std::u16string& name, const fmx::DataVect& params, fmx::Data& result) = 0;
};

// Evaluates a parsed calculation into result; answers the first error met.
fmx::errcode Evaluate(const CalcNode& node, CalcHost& host, fmx::Data& result);

// Text helpers shared by the host.
std::string ToUtf8(const std::u16string& s);
std::u16string FromUtf8(const std::string& s);
std::string TextOf(const fmx::Data& data);
void SetText(fmx::Data& data, const std::string& utf8);

}  // namespace host
