/*
 * Attaches a property and a delegate to a widget through a named child object, so the widget's own
 * class needs no members for them. Setters create the child on first use, while getters return
 * null without one. setPty stores first and renders second, because the renderer is handed what
 * the binding holds.
 */
#include "Apps/Plasmor/Qt/ui/uiViewPty.h"

#include <QPointer>
#include <QWidget>

namespace {

// The binding rides on the view as a child object, so it goes with the view.
class uiViewPtyBinding : public QObject {
public:
    explicit uiViewPtyBinding(QWidget* view) : QObject(view) { setObjectName(bindingName()); }

    static QString bindingName() { return QStringLiteral("kPtyKey"); }
    static uiViewPtyBinding* of(const QWidget* view)
    {
        // Limited to direct children, so a panel does not pick up the binding of a control inside
        // it. The class has no Q_OBJECT, so the name is what identifies the binding.
        return view->findChild<uiViewPtyBinding*>(bindingName(), Qt::FindDirectChildrenOnly);
    }
    static uiViewPtyBinding& made(QWidget* view)
    {
        uiViewPtyBinding* binding = of(view);
        return binding ? *binding : *new uiViewPtyBinding(view);
    }

    std::shared_ptr<akProperty> pty;
    QPointer<QObject> delegate;
};

}  // namespace

void uiViewPty::setPty(QWidget* view, std::shared_ptr<akProperty> property)
{
    uiViewPtyBinding::made(view).pty = std::move(property);
    setControlFromPropertyForSelfOrDelegate(view);
}

std::shared_ptr<akProperty> uiViewPty::pty(const QWidget* view)
{
    const uiViewPtyBinding* binding = uiViewPtyBinding::of(view);
    return binding ? binding->pty : nullptr;
}

void uiViewPty::setPtyDelegate(QWidget* view, QObject* delegate)
{
    uiViewPtyBinding::made(view).delegate = delegate;
}

QObject* uiViewPty::ptyDelegate(const QWidget* view)
{
    const uiViewPtyBinding* binding = uiViewPtyBinding::of(view);
    return binding ? binding->delegate.data() : nullptr;
}

void uiViewPty::setControlFromPropertyForSelfOrDelegate(QWidget* view)
{
    const uiViewPtyBinding* binding = uiViewPtyBinding::of(view);
    if (!binding)
        return;
    // A delegate that has been destroyed reads as null through the QPointer, and the cast then
    // gives null too.
    if (auto* renderer = dynamic_cast<uiPtyRenderer*>(binding->delegate.data()))
        renderer->setControlFromProperty(binding->pty);
}
