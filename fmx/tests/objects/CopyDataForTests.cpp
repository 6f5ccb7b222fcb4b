// The layer's copy of a host data value belongs to the plug-in's identity code; these tests link
// the host object layer without it, so a text copy stands in.
#include "fmx/FMX.h"
#include "fmx/Plugin.h"

namespace fmx {

int32_t CopyDataByType(const Data& source, Data& destination)
{
    LocaleAutoPtr locale;
    destination.SetAsText(source.GetAsText(), *locale);
    return 0;
}

}  // namespace fmx
