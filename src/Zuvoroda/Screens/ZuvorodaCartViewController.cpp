#include "Zuvoroda/Screens/ZuvorodaCartViewController.h"

#include "Zuvoroda/Client/Zuvoroda.h"

ZuvorodaCartViewController* ZuvorodaCartViewController::zuvorodaCartViewController()
{
    return new ZuvorodaCartViewController;
}

void ZuvorodaCartViewController::setDesign(const vx::Reference<Design>&) {}
