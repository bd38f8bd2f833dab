// uiHelpPicture, the help's own pictures, drawn rather than stored.
#pragma once

#include <QPixmap>

class QString;

/// The help's header, the prompt's back plate and info mark, the topics'
/// 44 x 44 icons ("Help_Create.png", "Help_Sculpt.png", "Help_Paint.png",
/// "Help_Render.png", "Help_Camera.png", "Help_Projects.png",
/// "Help_Mail.png") and the help pages' 300 x 200 pictures
/// ("HelpPage_Create.png" and so on, one per room), drawn at the
/// application's pixel ratio; null for any other name. Main thread only.
QPixmap uiHelpPicture(const QString& name);
