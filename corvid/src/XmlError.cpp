#include "corvid/XmlError.h"

#include <new>

namespace __Corvid__ {

int32_t CurrentXmlErrorCode()
{
    try {
        throw;
    } catch (XmlError code) {
        return code;
    } catch (const XmlException& e) {
        return e.code;
    } catch (const std::bad_alloc&) {
        return kXmlErrNoMemory;
    } catch (...) {
        return kXmlErrOther;
    }
}

} // namespace __Corvid__
