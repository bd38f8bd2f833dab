// The colour picker's tests: a temporary user's settings file, a recording
// client and mouse events sent straight to a widget.
#pragma once

#include "Apps/Plasmor/Qt/ui/colorWheel/iPColorPickerController.h"
#include "Apps/Plasmor/Qt/ui/colorWheel/iPColorSelectorViewController.h"
#include "Framework/Platform/Window/akAppDelegate.h"
#include "Framework/Platform/Window/akTestUserFolders.h"
#include "Framework/UI/akUIInitialize.h"

#include <QApplication>
#include <QColor>
#include <QMouseEvent>
#include <QWidget>

#include <cmath>
#include <vector>

/// Presses, moves (with the button held) or releases the left button at `at`.
inline void iPSendMouse(QWidget* widget, QEvent::Type type, QPointF at)
{
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, at, widget->mapToGlobal(at), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                      held, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

/// A tap: press and release at the same place.
inline void iPTap(QWidget* widget, QPointF at)
{
    iPSendMouse(widget, QEvent::MouseButtonPress, at);
    iPSendMouse(widget, QEvent::MouseButtonRelease, at);
}

/// Colours equal within what 16-bit components and float arithmetic keep.
inline bool iPNearColour(const QColor& a, const QColor& b)
{
    return std::abs(a.redF() - b.redF()) < 1e-3f && std::abs(a.greenF() - b.greenF()) < 1e-3f &&
           std::abs(a.blueF() - b.blueF()) < 1e-3f && std::abs(a.alphaF() - b.alphaF()) < 1e-3f;
}

/// A paint panel that keeps a colour and records what the picker tells it.
struct iPRecordingClient : iPColorSelectorViewControllerDelegate {
    QColor colorSelectorGetCurrentColor() override { return current; }
    void colorSelectorColorWasSelected(const QColor& colour) override { selected.push_back(colour); }
    void colorSelectorColorPickerWasSelected() override { ++pickerPresses; }

    QColor current = QColor::fromRgbF(0.2f, 0.4f, 0.6f);
    std::vector<QColor> selected;
    int pickerPresses = 0;
};

/// The application delegate whose user defaults live in a temporary folder.
struct iPPickerUser {
    akTestUserFolders home;
    akAppDelegate delegate{&akUI::initializeFramework, false};
    QSettings& defaults() { return delegate.userDefaults(); }
};
