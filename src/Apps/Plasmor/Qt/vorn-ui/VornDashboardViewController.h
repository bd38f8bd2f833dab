// VornDashboardViewController, the project browser: this machine's projects.
#pragma once

#include <QWidget>

class ProjectLauncherDelegate;
class QGridLayout;
class QScrollArea;
class QToolButton;

/// Covers the workspace with the projects of the "Form" folder, newest
/// first, each as its stored preview and name, and a "New Vexling" button.
/// Choosing one asks the presenter to open it or to start a new project;
/// the presenter dismisses the browser. While it exists the user default
/// "DashboardStateActive" is true. Its news button opens the news site
/// over the projects and stays selected while it is shown. Main thread
/// only.
class VornDashboardViewController : public QWidget {
public:
    /// The settings key of the news site's home page (an http or https
    /// address); without one the news button says so.
    static constexpr char newsHomePageKey[] = "newsHomePage";

    explicit VornDashboardViewController(ProjectLauncherDelegate& presenter, QWidget* parent = nullptr);
    ~VornDashboardViewController() override;

    /// Lists the local projects again.
    void showLocalProjects();
    /// Opens the news site's home page over the projects' area.
    void showNews();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ProjectLauncherDelegate& mPresenter;
    QGridLayout* mProjects;
    QScrollArea* mContent;
    QToolButton* mNews;
    int mNewsPresentedToken, mNewsDismissedToken;
};
