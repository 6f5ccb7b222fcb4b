// The plug-in object of the tests that link the plug-in into the test program: it only starts and
// stops the framework, so that the tests drive the menu manager and the hooks themselves.
#include "corvid/PlugIn.h"
#include "fmx/FMX.h"

namespace {

class InProcessCore : public __Corvid__::PlugIn {
public:
    void Initialize(fmx::ExternCallBlock& message) { OnInit(message); }
    void Terminate(fmx::ExternCallBlock&)
    {
        if (IsInitialized())
            OnShutdown();
    }
};

}  // namespace

void CreatePlugIn()
{
    __Corvid__::CreateCurrentPlugIn<InProcessCore>([](InProcessCore&) {});
}
