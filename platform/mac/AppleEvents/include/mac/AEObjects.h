// Object specifiers: records of type 'obj ' that name an object by class, container, key form and
// key data.
#pragma once

#include <mac/AEDataModel.h>

enum : DescType {
    typeObjectSpecifier = 'obj ',
    cWindow = 'cwin',
    cMenu = 'cmnu',
    cMenuItem = 'cmen',
    cApplication = 'capp',
    cDocument = 'docu',
};

enum : AEKeyword {
    keyAEDesiredClass = 'want',
    keyAEContainer = 'from',
    keyAEKeyForm = 'form',
    keyAEKeyData = 'seld',
};

enum : DescType {
    formAbsolutePosition = 'indx',
    formName = 'name',
    formUniqueID = 'ID  ',
    formPropertyID = 'prop',
};

// A null container stands for the application. With disposeInputs the container and key data are
// disposed whether or not the call succeeds.
OSErr CreateObjSpecifier(DescType desiredClass, AEDesc* theContainer, DescType keyForm, AEDesc* keyData,
                         Boolean disposeInputs, AEDesc* objSpecifier);
