// A stand-in for the design page while it is not built: a grouped table of
// form sections on a navigation stack in a tablet-sized window, the owner
// of the rows, applying each edit to its design and performing the page's
// segues as the page prepares them.
#pragma once

#include "FormTestSupport.h"

#include "Components/Qt/Utilities/uiNavigationController.h"
#include "Components/Qt/Utilities/uiTableView.h"
#include "Zuvoroda/Classes/UI/Forms/SectionTableViewController.h"
#include "Zuvoroda/Designs/Design.h"

#include <QPointer>
#include <QString>

#include <memory>
#include <vector>

namespace formtest {

class FormTestHost : public SectionTableViewController, public SectionItemDelegate {
public:
    FormTestHost();
    ~FormTestHost() override;

    /// The design the edits go to; none keeps the edits only.
    vx::Reference<Design> design;
    /// Every edit the rows sent, in order.
    std::vector<DesignModification> edits;
    /// The segues asked for, in order.
    QStringList segues;

    /// One section holding the rows of the operations, as the page builds it.
    void showOperations(const QJsonArray& operations);
    /// The row's cell on show.
    uiTableViewCell* cell(int section, int row) const;

    /// The price is dropped and the edit applied to the design; the row's
    /// editor is closed.
    void didModifyOperation(std::int32_t opIndex, const QJsonObject& dict, SectionItem& sender) override;
    void performSegueWithIdentifier(const QString& identifier, QObject* sender) override;
};

/// A tablet-sized window showing a host on a navigation stack.
struct HostWindow {
    QWidget window;
    FormTestHost* host = new FormTestHost;
    QPointer<uiNavigationController> navigation = new uiNavigationController(host);

    HostWindow();
    ~HostWindow();
    /// Saves a picture of the window under the build folder's "pictures".
    QString savePicture(const QString& name);
};

}  // namespace formtest
