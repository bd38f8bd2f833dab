// VornDashboardViewController, the project browser: this machine's projects.
#pragma once

#include <QWidget>

class ProjectLauncherDelegate;
class QGridLayout;

/// Covers the workspace with the projects of the "Form" folder, newest
/// first, each as its stored preview and name, and a "New Vexling" button.
/// Choosing one asks the presenter to open it or to start a new project;
/// the presenter dismisses the browser. While it exists the user default
/// "DashboardStateActive" is true. Main thread only.
class VornDashboardViewController : public QWidget {
public:
    explicit VornDashboardViewController(ProjectLauncherDelegate& presenter, QWidget* parent = nullptr);
    ~VornDashboardViewController() override;

    /// Lists the local projects again.
    void showLocalProjects();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ProjectLauncherDelegate& mPresenter;
    QGridLayout* mProjects;
};
