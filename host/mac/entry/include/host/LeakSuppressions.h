// For programs that make simulated hosts under the leak checker (include in one source): the
// host keeps the bundles it opens, its frameworks' and the plug-in's, for the life of the
// process by design, so their memory is no leak of the code under test.
#pragma once

extern "C" const char* __lsan_default_suppressions()
{
    return "leak:cfbundle::\nleak:CFBundleGetMainBundle\n";
}
