// Object specifiers.
#include "Node.h"

#include <mac/AEObjects.h>

// Builds the specifier as a four-key record and coerces it to typeObjectSpecifier. After the first
// failing step the others are skipped, and its error is returned.
OSErr CreateObjSpecifier(DescType desiredClass, AEDesc* theContainer, DescType keyForm, AEDesc* keyData,
                         Boolean disposeInputs, AEDesc* objSpecifier)
{
    OSErr err = noErr;
    if (!theContainer || !keyData || !objSpecifier) {
        err = paramErr;
    } else {
        AEDesc record;
        err = AECreateList(nullptr, 0, true, &record);
        if (!err) err = AEPutKeyPtr(&record, keyAEDesiredClass, typeType, &desiredClass, sizeof desiredClass);
        if (!err) err = AEPutKeyDesc(&record, keyAEContainer, theContainer);
        if (!err) err = AEPutKeyPtr(&record, keyAEKeyForm, typeEnumerated, &keyForm, sizeof keyForm);
        if (!err) err = AEPutKeyDesc(&record, keyAEKeyData, keyData);
        if (!err) err = AECoerceDesc(&record, typeObjectSpecifier, objSpecifier);
        AEDisposeDesc(&record);
    }
    // Runs on failure too, even for paramErr, so a caller that passes true gives up both inputs
    // whatever the result. It comes last because the record is built from them.
    if (disposeInputs) {
        if (theContainer)
            AEDisposeDesc(theContainer);
        if (keyData)
            AEDisposeDesc(keyData);
    }
    return err;
}
