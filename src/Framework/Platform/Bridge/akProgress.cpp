/*
 * Signals from one progress handle become calls to the listeners' Update and Done. Each addClient
 * makes a Client, which connects itself to the handle as it is constructed. On a signal it reads
 * the handle at once, captures the result by value, and calls the listener directly or queues the
 * call to the shared receiver.
 */
#include "Framework/Platform/Bridge/akProgress.h"

#include "Components/Base/Utility/vxUtilProgress.h"

#include <QObject>
#include <QString>
#include <QVariant>

#include <vector>

/// One listener: forwards the handle's update and caption signals.
class akProgress::Client {
public:
    Client(vxUtil::Progress& handle, QObject& receiver, Update update, Done done, bool async)
        : mReceiver(receiver), mUpdate(std::move(update)), mDone(std::move(done)), mAsync(async)
    {
        handle.getSigUpdate().addCallback(
            new vxRTB::FunctionArgMember<vxUtil::Progress&, Client>(this, &Client::onProgressSignal), mSignals);
        handle.getSigCaption().addCallback(
            new vxRTB::FunctionArgMember<vxUtil::Progress&, Client>(this, &Client::onCaptionSignal), mSignals);
    }

private:
    void deliver(std::function<void()> call)
    {
        if (mAsync)
            QMetaObject::invokeMethod(&mReceiver, std::move(call), Qt::QueuedConnection);
        else
            call();
    }

    void onProgressSignal(vxUtil::Progress& handle)
    {
        const double value = handle.get();
        if (value < 1.0) {
            if (mUpdate)
                deliver([update = mUpdate, value] { update(QVariant(value)); });
        } else if (mDone) {
            const bool cancelled = handle.cancelled();
            // Done is handed over once: a later signal at 1 finds mDone empty and delivers
            // nothing. A value of 0.4 goes to update, while 1 goes only to done.
            deliver([done = std::move(mDone), cancelled] { done(cancelled); });
            // A moved-from std::function has an unspecified state, so it is emptied explicitly for
            // the test above.
            mDone = nullptr;
        }
    }

    void onCaptionSignal(vxUtil::Progress& handle)
    {
        const char* caption = handle.getCaption();
        // The text is copied into a QString now, since a queued call may run after the handle's
        // caption has changed.
        if (caption && *caption && mUpdate)
            deliver([update = mUpdate, text = QString::fromUtf8(caption)] { update(QVariant(text)); });
    }

    // Cuts both connections when the listener goes.
    vxRTB::SignalClient mSignals;
    QObject& mReceiver;
    Update mUpdate;
    Done mDone;
    bool mAsync;
};

struct akProgress::Listeners {
    // Queued deliveries are posted to it, so they go with it.
    QObject receiver;
    // Declared after the receiver, so the clients are destroyed first and disconnect while it
    // still exists.
    std::vector<std::unique_ptr<Client>> clients;
};

akProgress::akProgress()
    : mOwned(std::make_unique<vxUtil::Progress>()), mHandle(mOwned.get()), mListeners(new Listeners)
{
}

akProgress::akProgress(vxUtil::Progress* handle) : mHandle(handle), mListeners(new Listeners) {}

akProgress::~akProgress() = default;

void akProgress::addClient(Update update, Done done, bool async)
{
    // Held by pointer because the handle's callbacks keep the client's address, which must survive
    // growth of the vector.
    mListeners->clients.push_back(
        std::make_unique<Client>(*mHandle, mListeners->receiver, std::move(update), std::move(done), async));
}

void akProgress::setValue(double value)
{
    mHandle->set(value);
}

double akProgress::value() const
{
    return mHandle->get();
}

void akProgress::cancel()
{
    mHandle->cancel();
}

bool akProgress::wasCancelled() const
{
    return mHandle->cancelled();
}
