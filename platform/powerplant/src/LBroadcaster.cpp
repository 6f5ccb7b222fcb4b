/*
 * Links broadcasters and listeners by raw pointers kept on both sides, so that whichever goes
 * first takes itself out of the other's list. Adding and removing change both lists together, and
 * a broadcast calls the listeners in the order they were added. Neither side owns the other.
 */
#include "pp/LBroadcaster.h"

#include "pp/LListener.h"

#include <algorithm>

namespace {

template <class T>
void Erase(std::vector<T*>& list, const T* item)
{
    list.erase(std::remove(list.begin(), list.end(), item), list.end());
}

}  // namespace

LBroadcaster::~LBroadcaster()
{
    for (LListener* listener : mListeners)
        Erase(listener->mBroadcasters, this);
}

void LBroadcaster::AddListener(LListener* listener)
{
    if (listener == nullptr || HasListener(listener))
        return;
    mListeners.push_back(listener);
    listener->mBroadcasters.push_back(this);
}

void LBroadcaster::RemoveListener(LListener* listener)
{
    if (!HasListener(listener))
        return;
    Erase(mListeners, listener);
    Erase(listener->mBroadcasters, static_cast<const LBroadcaster*>(this));
}

bool LBroadcaster::HasListener(const LListener* listener) const
{
    return std::find(mListeners.begin(), mListeners.end(), listener) != mListeners.end();
}

void LBroadcaster::BroadcastMessage(MessageT message, void* ioParam)
{
    if (!mIsBroadcasting)
        return;
    // A listener may remove listeners (or itself) while it hears the message.
    const std::vector<LListener*> listeners = mListeners;
    // The lookup compares addresses only, so a listener destroyed during the broadcast is skipped
    // without being touched. One added meanwhile misses this message.
    for (LListener* listener : listeners)
        if (HasListener(listener) && listener->IsListening())
            listener->ListenToMessage(message, ioParam);
}

LListener::~LListener()
{
    // RemoveListener erases from mBroadcasters, so the loop needs a copy to run over.
    const std::vector<LBroadcaster*> broadcasters = mBroadcasters;
    for (LBroadcaster* broadcaster : broadcasters)
        broadcaster->RemoveListener(this);
}
