// Broadcasters send messages to the listeners that registered with them.
#pragma once

#include "pp/PP_Types.h"

#include <vector>

class LListener;

class LBroadcaster {
public:
    LBroadcaster() = default;
    LBroadcaster(const LBroadcaster&) = delete;
    LBroadcaster& operator=(const LBroadcaster&) = delete;
    virtual ~LBroadcaster();  // tells every listener to forget it

    void AddListener(LListener* listener);  // once only: a second add is ignored
    void RemoveListener(LListener* listener);
    bool HasListener(const LListener* listener) const;

    void StartBroadcasting() { mIsBroadcasting = true; }
    void StopBroadcasting() { mIsBroadcasting = false; }
    bool IsBroadcasting() const { return mIsBroadcasting; }

    // Sends the message to every listener that listens, in the order they were added; a listener
    // that a listener removes meanwhile hears nothing more.
    void BroadcastMessage(MessageT message, void* ioParam = nullptr);

private:
    friend class LListener;
    std::vector<LListener*> mListeners;
    bool mIsBroadcasting = true;
};
