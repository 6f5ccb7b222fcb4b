// The texts a scenario gives the simulated host: its lines, split into words, and calculation
// text, parsed and evaluated. The first byte chooses the reader. Words quoted back split the same;
// a calculation either fails to parse or evaluates to a result or one of the host's errors.
#include "host/Calculation.h"
#include "host/ScenarioWords.h"

#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Answers every Get( ) and echoes the first parameter of every call.
class EchoHost : public host::CalcHost {
public:
    fmx::errcode GetValue(const std::u16string& selector, fmx::Data& result) override
    {
        host::SetText(result, host::ToUtf8(selector));
        return host::kCalcOK;
    }
    fmx::errcode CallFunction(const std::u16string& name, const fmx::DataVect& params, fmx::Data& result) override
    {
        if (params.Size() == 0)
            return host::kCalcParameterCount;
        host::SetText(result, host::ToUtf8(name) + ":" + host::TextOf(params.At(0)));
        return host::kCalcOK;
    }
};

std::string Quoted(const std::string& word)
{
    std::string out = "\"";
    for (char c : word) {
        if (c == '"' || c == '\\')
            out += '\\';
        out += c;
    }
    return out + "\"";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    if (data[0] & 1) {
        std::vector<std::string> words, again;
        if (!host::SplitScenarioWords(text, words))
            return 0;
        std::string line;
        for (const std::string& w : words)
            line += Quoted(w) + " ";
        if (!host::SplitScenarioWords(line, again) || again != words)
            std::abort();
        return 0;
    }
    host::CalcNode node;
    if (!host::ParseCalculation(host::FromUtf8(text), node))
        return 0;
    EchoHost echo;
    fmx::DataAutoPtr result;
    const fmx::errcode e = host::Evaluate(node, echo, *result);
    if (e != host::kCalcOK && e != host::kCalcParameterCount && e != host::kCalcUnknownSelector &&
        e != host::kCalcUnknownFunction)
        std::abort();
    return 0;
}
