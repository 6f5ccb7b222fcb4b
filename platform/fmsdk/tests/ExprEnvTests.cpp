/*
 * Checks how the expression environment hands function registration and evaluation to the host
 * installed with SetExprEnvHost. RecordingHost keeps the arguments it receives and answers fixed
 * codes, so a test sees both what arrived and what came back to the caller. The installed host is
 * shared state: a test that needs one installs an object from its own stack, and the fixture takes
 * it out again afterwards.
 */
#include <gtest/gtest.h>

#include "fmx/FMX.h"
#include "fmx/host/FMXHost.h"

namespace {

// Registration needs a callback that is not null; RecordingHost drops the pointer without calling
// it.
fmx::errcode Probe(int16_t, const fmx::ExprEnv*, const fmx::DataVect&, fmx::Data&) { return 0; }

// A host that records what the SDK hands it.
struct RecordingHost : fmx::host::ExprEnvHost {
    uint32_t pluginId = 0;
    int16_t functionId = 0;
    std::u16string name, expression;
    uint32_t fileUser = 0;
    int unregistered = 0;

    fmx::errcode RegisterFunction(uint32_t plugin, int16_t id, const std::u16string& n, const std::u16string&,
                                  int16_t, int16_t, uint32_t, fmx::ExtPluginType) override
    {
        pluginId = plugin;
        functionId = id;
        name = n;
        return 0;
    }
    fmx::errcode UnregisterFunction(uint32_t, int16_t) override
    {
        ++unregistered;
        return 0;
    }
    fmx::errcode Evaluate(const fmx::host::ExprEnvRecord& env, const std::u16string& expr, fmx::Data&) override
    {
        fileUser = env.fileUser;
        expression = expr;
        // Differs from the 0 of success, so the test can tell that Evaluate passes the host's
        // answer on.
        return 7;
    }
};

class ExprEnvTest : public ::testing::Test {
protected:
    // The test body's host is already destroyed when this runs, so a pointer left in place would
    // dangle into the next test.
    void TearDown() override { fmx::host::SetExprEnvHost(nullptr); }
    fmx::QuadCharAutoPtr id{uint32_t('Zel5')};
    fmx::TextAutoPtr name, proto;
};

TEST_F(ExprEnvTest, WithoutAHostEveryCallAnswersUnavailable)
{
    name->Assign("Zelo_Version");
    EXPECT_EQ(fmx::ExprEnv::RegisterExternalFunction(*id, 1, *name, *proto, 0, 1, 0, Probe),
              fmx::host::kErrUnavailable);
    EXPECT_EQ(fmx::ExprEnv::UnRegisterExternalFunction(*id, 1), fmx::host::kErrUnavailable);
    fmx::ExprEnvAutoPtr env;
    fmx::DataAutoPtr result;
    EXPECT_EQ(env->Evaluate(*name, *result), fmx::host::kErrUnavailable);
}

TEST_F(ExprEnvTest, RegistrationChecksItsArgumentsBeforeTheHost)
{
    RecordingHost host;
    fmx::host::SetExprEnvHost(&host);
    name->Assign("Zelo_Version");
    // A maximum of -1 is accepted with a minimum of 0, while -2 is refused; otherwise the minimum
    // must not be negative or above the maximum, as 2 and 1 show.
    struct Case {
        int16_t min, max;
        fmx::ExtPluginType cb;
        fmx::errcode expected;
    } cases[] = {
        {0, -1, Probe, 0}, {2, 1, Probe, fmx::host::kErrInvalidArgs}, {-1, 2, Probe, fmx::host::kErrInvalidArgs},
        {0, -2, Probe, fmx::host::kErrInvalidArgs}, {1, 1, nullptr, fmx::host::kErrInvalidArgs}, {1, 3, Probe, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(fmx::ExprEnv::RegisterExternalFunction(*id, 3, *name, *proto, c.min, c.max, 0, c.cb), c.expected)
            << c.min << "," << c.max;
    fmx::TextAutoPtr empty;
    EXPECT_EQ(fmx::ExprEnv::RegisterExternalFunction(*id, 3, *empty, *proto, 0, 1, 0, Probe),
              fmx::host::kErrInvalidArgs);
    EXPECT_EQ(host.pluginId, uint32_t('Zel5'));
    EXPECT_EQ(host.functionId, 3);
    // The call with the empty name came last; had it reached the host, name would be empty now.
    EXPECT_EQ(host.name, u"Zelo_Version");
    EXPECT_EQ(fmx::ExprEnv::UnRegisterExternalFunction(*id, 3), 0);
    EXPECT_EQ(host.unregistered, 1);
}

TEST_F(ExprEnvTest, EvaluationSeesTheEnvironmentsDatabaseWord)
{
    RecordingHost host;
    fmx::host::SetExprEnvHost(&host);
    fmx::ExprEnvAutoPtr env;
    // Writes straight into the record behind the opaque environment, the same one Evaluate later
    // passes to the host.
    fmx::host::Record(*env).fileUser = 0x1234;
    fmx::DataAutoPtr result;
    name->Assign("Get( ScriptName )");
    EXPECT_EQ(env->Evaluate(*name, *result), 7);
    EXPECT_EQ(host.fileUser, 0x1234u);
    EXPECT_EQ(host.expression, u"Get( ScriptName )");
    // Pins the layout: fileUser has to stay at offset 0 of the record, and putting another member
    // before it breaks this read.
    EXPECT_EQ(*reinterpret_cast<const uint32_t*>(env.get()), 0x1234u);  // the first word of the environment
}

}  // namespace
