/*
 * Keeps a client in its dispatcher's list from construction to destruction. The optional
 * operations answer false by default, so without a focus the dispatcher goes on to ask the next
 * client.
 */
#include "Framework/Events/akEVClient.h"

#include "Framework/Events/akEVDispatcher.h"

namespace akEV {

Client::Client(Dispatcher& dispatcher, bool multiTouchEnabled)
    : mDispatcher(dispatcher), mMultiTouchEnabled(multiTouchEnabled)
{
    mDispatcher.addClient(this);
}

Client::~Client()
{
    mDispatcher.removeClient(this);
}

bool Client::mouseMotion(const MouseEvent&)
{
    return false;
}

bool Client::mouseHover(const MouseEvent&)
{
    return false;
}

bool Client::keyState(const KeyEvent&)
{
    return false;
}

bool Client::wheel(const WheelEvent&)
{
    return false;
}

bool Client::eavesdropping() const
{
    return false;
}

}  // namespace akEV
