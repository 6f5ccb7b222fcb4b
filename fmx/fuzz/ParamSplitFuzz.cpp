// Old-host parameter texts of any content: splitting at '|' gives every byte back, in order, in
// pieces without a bar; a refused piece stops the split at once.
#include <cstddef>
#include <cstdint>
#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "fmx/OldExternCall.h"

namespace {

// Recorder keeps the pieces a split delivers and can refuse one by its position. Each input is
// split twice: once with nothing refused, to rejoin the pieces and compare them with the input,
// and once with a refusal, to see that the split fails and stops there.
class Recorder : public fm6::ParamBuilder {
public:
    // Positions count from 1, so 0 refuses nothing.
    explicit Recorder(size_t refuseAt) : refuseAt_(refuseAt) {}
    bool AddParam(const char* bytes, size_t length) override
    {
        // Stored before the verdict, so a refused piece counts too.
        pieces.emplace_back(bytes, length);
        return pieces.size() != refuseAt_;
    }
    bool Finish(bool ok) override { return ok; }
    std::vector<std::string> pieces;

private:
    size_t refuseAt_;
};

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const char* text = reinterpret_cast<const char*>(data);
    size_t bars = 0;
    for (size_t i = 0; i < size; ++i)
        bars += text[i] == '|';

    Recorder all(0);
    Check(all.SplitParams(text, size));
    // Empty input still gives one empty piece.
    Check(all.pieces.size() == bars + 1);
    std::string joined;
    for (size_t i = 0; i < all.pieces.size(); ++i) {
        Check(all.pieces[i].find('|') == std::string::npos);
        joined += (i ? "|" : "") + all.pieces[i];
    }
    Check(joined == std::string(text, size));

    const size_t refuseAt = size ? size_t(data[0] % 4) + 1 : 1;
    Recorder some(refuseAt);
    // For "a|b", refuseAt is 97 % 4 + 1 = 2, so the split fails with two pieces recorded.
    Check(some.SplitParams(text, size) == (refuseAt > bars + 1));
    Check(some.pieces.size() == std::min(refuseAt, bars + 1));
    return 0;
}
