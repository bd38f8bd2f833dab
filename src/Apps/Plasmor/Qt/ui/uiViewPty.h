// uiViewPty: a control's bound engine property, and what renders it.
#pragma once

#include "Framework/Platform/Bridge/akProperty.h"

#include <memory>

class QObject;
class QWidget;

/// Renders a bound property on a control: the control itself, or the panel
/// it names as its property delegate.
class uiPtyRenderer {
public:
    virtual ~uiPtyRenderer() = default;
    virtual void setControlFromProperty(const std::shared_ptr<akProperty>& property) = 0;
};

/// Gives any widget a bound property and a property delegate, both living
/// as long as the widget or until replaced. The delegate is not owned: it
/// is the widget itself or the panel that holds it. Main thread only.
class uiViewPty {
public:
    /// Stores the property, then renders it (setControlFromPropertyForSelfOrDelegate).
    static void setPty(QWidget* view, std::shared_ptr<akProperty> property);
    /// Null until one is set.
    static std::shared_ptr<akProperty> pty(const QWidget* view);
    /// Stores the delegate; renders nothing.
    static void setPtyDelegate(QWidget* view, QObject* delegate);
    static QObject* ptyDelegate(const QWidget* view);
    /// The delegate renders the view's property when it is a renderer; a
    /// view without one, or with a delegate that renders nothing, shows no change.
    static void setControlFromPropertyForSelfOrDelegate(QWidget* view);
};
