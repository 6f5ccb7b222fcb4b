// Which bar the running host gets, by interface version, version digit and application type.
#include "HostIdentityFixture.h"

namespace {

// Application type values, not slot offsets: kPro is 1 but takes the first slot of its version,
// kAdvanced is 0 but takes the second.
constexpr uint8_t kPro = 1, kAdvanced = 0, kRuntime = 2;

using DefaultMenuSlot = HostIdentityTest;

TEST_F(DefaultMenuSlot, SlotByVersionAndEdition)
{
    struct Case {
        int16_t extnVersion;
        uint8_t hostVersion;
        uint8_t appType;
        int16_t slot;
    };
    // Within a version the slots run Pro, Advanced, Runtime, so version 54, whose base is 24,
    // gives Advanced 25. Version 17 has two bases: digit 1 leads to slots 6 to 8, while digits 0,
    // 2 and 4 lead to 9 to 11.
    const Case cases[] = {
        {14, 0, kPro, 0},       {14, 0, kAdvanced, 1},  {14, 0, kRuntime, 2},  {15, 0, kPro, 3},
        {16, 3, kRuntime, 5},   {17, 1, kPro, 6},       {17, 1, kAdvanced, 7}, {17, 1, kRuntime, 8},
        {17, 0, kPro, 9},       {17, 4, kAdvanced, 10}, {17, 2, kRuntime, 11}, {50, 0, kPro, 12},
        {51, 0, kAdvanced, 16}, {52, 1, kRuntime, 20},  {53, 0, kPro, 21},     {54, 0, kAdvanced, 25},
        {55, 0, kRuntime, 29},  {56, 1, kPro, 30},      {56, 0, kRuntime, 32},
        // Hosts without bars.
        {13, 0, kPro, -1},      {18, 0, kPro, -1},      {30, 0, kPro, -1},     {49, 0, kPro, -1},
        {57, 0, kPro, -1},      {-1, 0, kPro, -1},      {53, 0, 3, -1},        {53, 0, 4, -1},
        {53, 0, 255, -1},
    };
    for (const Case& c : cases) {
        RunAs(c.extnVersion, c.hostVersion, c.appType);
        EXPECT_EQ(TRGetDefaultMenuIndex(), c.slot)
            << "version " << c.extnVersion << " digit " << int(c.hostVersion) << " type " << int(c.appType);
        // Slots 1 and 2, version 14 Advanced and Runtime, are valid indexes without a bar, so a
        // non-negative index does not promise a text.
        const bool hasBars = c.slot >= 0 && c.slot != 1 && c.slot != 2;
        EXPECT_EQ(TRGetDefaultMenuCode() != nullptr, hasBars) << "slot " << c.slot;
        EXPECT_EQ(TRGetDefaultFindMenuCode() != nullptr, hasBars) << "slot " << c.slot;
    }
}

TEST_F(DefaultMenuSlot, NoBarsWithoutAHost)
{
    // RunAs has not been called, so the fixture's source is registered but answers false.
    EXPECT_EQ(TRGetDefaultMenuIndex(), -1) << "source answers false";
    EXPECT_EQ(TRGetDefaultMenuCode(), nullptr);
    EXPECT_EQ(TRGetDefaultFindMenuCode(), nullptr);
    TRSetHostIdentitySource(nullptr);
    EXPECT_EQ(TRGetDefaultMenuIndex(), -1) << "no source";
    EXPECT_EQ(TRGetDefaultMenuCode(), nullptr);
}

TEST_F(DefaultMenuSlot, SharedBars)
{
    // The pairs compare addresses, not characters. That works because slots with the same variant
    // hold the same pointer, and the tables live as long as the program.
    auto barsOf = [](int16_t version, uint8_t appType) {
        RunAs(version, 0, appType);
        return std::make_pair(TRGetDefaultMenuCode(), TRGetDefaultFindMenuCode());
    };
    for (uint8_t appType : {kPro, kAdvanced, kRuntime})
        EXPECT_EQ(barsOf(52, appType), barsOf(51, appType)) << "type " << int(appType);
    EXPECT_EQ(barsOf(56, kPro), barsOf(55, kPro));
    EXPECT_EQ(barsOf(56, kRuntime), barsOf(55, kRuntime));
    // Version 56 shares only its Pro and Runtime bars with 55; this passes once either pointer of
    // the pair differs.
    EXPECT_NE(barsOf(56, kAdvanced), barsOf(55, kAdvanced));
}

}  // namespace
