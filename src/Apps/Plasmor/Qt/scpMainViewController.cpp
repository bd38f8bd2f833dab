#include "Apps/Plasmor/Qt/scpMainViewController.h"

#include <QVBoxLayout>

scpMainViewController::scpMainViewController(akUI::Application& application, QWidget* parent)
    : QWidget(parent), mGLView(new akGLView(application, this))
{
    mGLView->setViewDelegate(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(mGLView);
    mGLView->lower();
    mGLView->enableDrawing(true);
    mGLView->drawView();
}
