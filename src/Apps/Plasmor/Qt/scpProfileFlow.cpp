// The workspace's member profile, made by the program's maker.
#include "Apps/Plasmor/Qt/scpMainViewController.h"
#include "Components/Qt/ZelkDashboard/ProfileViewController.h"

namespace {

// Built on first call, so a maker can be set at any point in start-up; until then it is empty and
// tests false.
scpMainViewController::ProfileMaker& profileMaker()
{
    static scpMainViewController::ProfileMaker maker;
    return maker;
}

}  // namespace

void scpMainViewController::setProfileMaker(ProfileMaker maker)
{
    profileMaker() = std::move(maker);
}

ProfileViewController* scpMainViewController::profileViewController()
{
    // The guarded pointer turns null if the profile is deleted, so the next call makes another.
    if (!mProfileViewController && profileMaker()) {
        mProfileViewController = profileMaker()(*this);
        mProfileViewController->setParent(this);
        // An explicit hide keeps it from appearing when the workspace is next shown.
        mProfileViewController->hide();
    }
    return mProfileViewController;
}
