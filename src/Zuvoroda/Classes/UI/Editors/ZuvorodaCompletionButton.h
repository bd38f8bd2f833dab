// The completion button of every storefront editor and picker: the type the
// design page sets, shown as the right button of the screen's navigation
// item. The screen never dismisses itself: the button only tells it.
#pragma once

#include <QObject>
#include <QPointer>

#include <functional>

class QAction;
class QWidget;

class ZuvorodaCompletionButton : public QObject {
public:
    /// 1 "Done" (done style), 2 "Next" (plain), 3 "3D View" (done style);
    /// any other value shows no button.
    enum Type { Done = 1, Next = 2, View3D = 3 };

    /// `clicked` is the screen's `navigationButtonClicked`.
    ZuvorodaCompletionButton(QWidget& screen, std::function<void()> clicked);

    int type() const { return mType; }
    /// Shown at once when the screen stands on a navigation stack, else as
    /// soon as it is put on one.
    void setType(int type);
    /// The button on show; none for a type without one or off a stack.
    QAction* item() const { return mItem; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void apply();

    QWidget& mScreen;
    std::function<void()> mClicked;
    int mType = 0;
    QPointer<QAction> mItem;
};
