// Records that several processes write into one log at once, and what the file must hold
// afterwards: whole records only, and of each process an unbroken run up to its last record
// (only the oldest lines, of any process, may have been dropped).
#pragma once

#include "corvid/LogStream.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace sharedlog {

constexpr int kRecords = 120;
constexpr size_t kLength = 200;  // with its separator 201 bytes: several processes pass the limit
constexpr int32_t kLimit = 65536;

// Record r of process p: "p<p> r<r> " padded with dots.
inline std::string Record(int p, int r)
{
    std::string record = "p" + std::to_string(p) + " r" + std::to_string(r) + " ";
    record.resize(kLength, '.');
    return record;
}

inline void ExpectWholeRunsOfRecords(const std::string& file)
{
    EXPECT_LE(file.size(), size_t(kLimit));
    EXPECT_GT(file.size(), size_t(kLimit) - 2 * (kLength + 1)) << "the live part fills the bound";
    std::map<int, std::vector<int>> kept;
    std::istringstream lines(file);
    int broken = 0;
    for (std::string line; std::getline(lines, line);) {
        int p = -1, r = -1;
        std::istringstream fields(line);
        fields.ignore(1) >> p;
        fields.ignore(2) >> r;
        if (line.size() != kLength || line[0] != 'p' || p < 0 || r < 1 || line != Record(p, r)) {
            if (++broken <= 3)
                ADD_FAILURE() << "not a whole record: \"" << line.substr(0, 80) << "\"";
            continue;
        }
        kept[p].push_back(r);
    }
    EXPECT_EQ(0, broken);
    for (const auto& [p, records] : kept) {
        std::vector<int> run;
        for (int r = records.front(); r <= kRecords; ++r)
            run.push_back(r);
        EXPECT_EQ(run, records) << "process " << p;
    }
}

// The lock of a log file named name: one holder at a time among the file's openings, and held
// past the closing of the opening it was taken through, until it goes itself.
inline void ExpectOneLockHolderAtATime(const char* name)
{
    using __Corvid__::OpenFileLock;
    std::FILE* first = std::fopen(name, "r+b");
    std::FILE* second = std::fopen(name, "r+b");
    ASSERT_TRUE(first && second);
    {
        OpenFileLock held(first, 0);
        EXPECT_EQ(OpenFileLock::kHeld, held.GetState());
        EXPECT_EQ(OpenFileLock::kBusy, OpenFileLock(second, 50).GetState());
        std::fclose(first);
        EXPECT_EQ(OpenFileLock::kBusy, OpenFileLock(second, 0).GetState()) << "the closing let it go";
    }
    EXPECT_EQ(OpenFileLock::kHeld, OpenFileLock(second, 0).GetState());
    std::fclose(second);
}

}  // namespace sharedlog
