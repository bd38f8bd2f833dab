/*
 * Shows the failure alert, looking up its title, message and button under one translation context,
 * so a caller's otherMessage must be the untranslated source text. With neither presenter nor
 * delegate, the presenter stays null.
 */
#include "Apps/Plasmor/Qt/community/scpCommunicationErrorAlert.h"

#include "Components/Qt/OverlayView/BlockAlertView.h"
#include "Framework/Platform/Window/akAppDelegate.h"

#include <QCoreApplication>

namespace scpCommunicationErrorAlert {

void show(QWidget* presenter, const char* otherMessage)
{
    auto text = [](const char* source) { return QCoreApplication::translate("scpCommunicationErrorAlert", source); };
    if (!presenter)
        if (akAppDelegate* delegate = akAppDelegate::appDelegate())
            presenter = delegate->window();
    showBlockAlertView(presenter, text(title), text(otherMessage), text("OK"));
}

}  // namespace scpCommunicationErrorAlert
