// A log file of arbitrary bytes opened, read back line by line, sought and written to: every call
// answers one of its documented results and the positions stay inside the file. The first bytes
// choose the size limit and a short list of operations; the rest is the file.
#include "corvid/LogStream.h"

#include <kstd/auto_buffer.h>
#include <mac/testing/Files.h>

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

const char kLog[] = "/Users/tester/Trellium.log";

void Check(bool ok)
{
    if (!ok)
        std::abort();
}

bool Documented(int32_t r) { return r <= 0 && r >= __Corvid__::LogStream::kReadLimit; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using __Corvid__::LogStream;
    static mac::testing::FilesSandbox sandbox;
    if (size < 4)
        return 0;
    const int32_t limit = (data[0] & 1) ? LogStream::kMinLimit : LogStream::kMaxLimit;
    const uint8_t* ops = data + 1;
    sandbox.WriteFile(kLog, std::string(reinterpret_cast<const char*>(data) + 4, size - 4));
    fmx::FilePath path;
    Check(path.AssignSystemPath(kLog));
    LogStream log(path, limit, data[0] & 2 ? LogStream::kModeEmpty : LogStream::kModeAppend);  // the sandbox opens
    for (int i = 0; i < 3; ++i) {
        const int32_t count = int32_t(ops[i] >> 2) - 8;  // -8 to 55
        int32_t r = 0;
        switch (ops[i] & 3) {
        case 0: {
            kstd::auto_buffer<char, 64> lines;
            r = log.ReadLines(lines, count);
            Check(lines.size() <= size_t(LogStream::kMaxReadTotal) + 64);
            break;
        }
        case 1:
            r = log.SeekLines(ops[i] & 4 ? 1 : 0, count);
            break;
        case 2:
            r = log.SeekLines(2, 0);
            break;
        case 3:
            r = log.Printf("record %d\r\n", int(count));
            break;
        }
        Check(Documented(r));
        if (log.IsOpen())
            Check(0 <= log.Head() && log.Head() <= log.End() && log.ReadPos() <= log.End());
    }
    Check(Documented(log.Close()));
    return 0;
}
