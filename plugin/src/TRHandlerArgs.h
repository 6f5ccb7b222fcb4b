// What every external-function handler does with its parameters and its answer.
#pragma once

#include <cstdint>
#include <string>

#include "TRParameters.h"
#include "TRResults.h"
#include "TRStatus.h"
#include "fmx/FMX.h"

// The parameters of one call, counted from 0. A parameter the host did not pass reads as the
// empty text, so a handler never reads past what it was given.
class TRHandlerArgs {
public:
    explicit TRHandlerArgs(const fmx::DataVect& params) : params_(params), count_(params.Size()) {}

    uint32_t Count() const { return count_; }
    bool Has(uint32_t i) const { return i < count_; }
    // False when the text cannot be read.
    bool Text(uint32_t i, std::string& out) const
    {
        out.clear();
        return !Has(i) || GetTextParameter(params_.AtAsText(i), fmx::kEncoding_UTF8, out);
    }
    // A file name with its extension cut.
    bool FileName(uint32_t i, std::string& out) const
    {
        out.clear();
        return !Has(i) || GetFileNameParameter(params_.AtAsText(i), fmx::kEncoding_UTF8, out);
    }
    const fmx::Data& Data(uint32_t i) const { return params_.At(i); }

private:
    const fmx::DataVect& params_;
    uint32_t count_;
};

// Writes the status text; handlers always answer 0 to the host.
inline int16_t TRAnswer(fmx::Data& result, int32_t status)
{
    SetResultText(result, status);
    return 0;
}
