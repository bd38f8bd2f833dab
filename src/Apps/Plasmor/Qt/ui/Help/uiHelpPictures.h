// uiHelpPicture, the help's own pictures, drawn rather than stored.
#pragma once

#include <QPixmap>

#include <functional>

class QPainter;
class QString;

/// The help's header, the prompt's back plate and info mark, the topics'
/// 44 x 44 icons ("Help_Create.png", "Help_Sculpt.png", "Help_Paint.png",
/// "Help_Render.png", "Help_Camera.png", "Help_Projects.png",
/// "Help_Mail.png", and "Help_" before any tool glyph's name of
/// uiDrawToolGlyph, "Help_Create_Move.png" and so on) and the help pages'
/// 300 x 200 pictures
/// ("HelpPage_Create.png" and so on, one per room), drawn at the
/// application's pixel ratio; null for any other name. Main thread only.
QPixmap uiHelpPicture(const QString& name);

/// A transparent picture of `size` points at the application's pixel ratio,
/// painted antialiased by `draw`.
QPixmap uiHelpPictureCanvas(const QSize& size, const std::function<void(QPainter&)>& draw);

/// Draws the glyph of a subject ("Create", "Sculpt", "Paint", "Render",
/// "Camera", "Projects", "Mail") with the painter's pen in a 44 x 44 box;
/// false, drawing nothing, for any other subject.
bool uiHelpDrawGlyph(QPainter& painter, const QString& subject);
