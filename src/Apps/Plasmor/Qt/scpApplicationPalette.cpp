/*
 * Builds the dark palette in one pass: a base palette made from the ground colour, then each
 * listed role set for the active, inactive and disabled groups through one small helper.
 */
#include "Apps/Plasmor/Qt/scpApplicationPalette.h"

QPalette scpApplicationPalette()
{
    const QColor ground(31, 30, 30);
    const QColor text(230, 230, 230);
    const QColor dimmed(150, 150, 150);
    // Qt derives a full palette from this one colour, so a role not listed below still gets a
    // colour that belongs to the ground.
    QPalette palette(ground);
    const auto both = [&palette](QPalette::ColorRole role, const QColor& normal, const QColor& disabled) {
        // Active and inactive are set alike, so a window that loses the focus keeps its colours.
        palette.setColor(QPalette::Active, role, normal);
        palette.setColor(QPalette::Inactive, role, normal);
        palette.setColor(QPalette::Disabled, role, disabled);
    };
    both(QPalette::Window, ground, ground);
    both(QPalette::WindowText, text, dimmed);
    both(QPalette::Base, QColor(22, 21, 21), QColor(31, 30, 30));
    both(QPalette::AlternateBase, QColor(40, 39, 39), QColor(40, 39, 39));
    both(QPalette::Text, text, dimmed);
    both(QPalette::PlaceholderText, dimmed, dimmed);
    both(QPalette::Button, QColor(52, 52, 55), QColor(40, 39, 39));
    both(QPalette::ButtonText, text, dimmed);
    both(QPalette::BrightText, Qt::white, Qt::white);
    // The disabled pair is the tightest one: (150, 150, 150) on (45, 45, 48) comes to about 4.6 :
    // 1, so a lighter ground here would break the promised contrast.
    both(QPalette::Highlight, QColor(33, 99, 196), QColor(45, 45, 48));
    both(QPalette::HighlightedText, Qt::white, dimmed);
    both(QPalette::Link, QColor(127, 182, 255), dimmed);
    both(QPalette::LinkVisited, QColor(180, 160, 255), dimmed);
    both(QPalette::ToolTipBase, QColor(52, 52, 55), QColor(40, 39, 39));
    both(QPalette::ToolTipText, text, dimmed);
    // The bevels of buttons, frames and scroll bars.
    both(QPalette::Light, QColor(90, 90, 94), QColor(60, 60, 62));
    both(QPalette::Midlight, QColor(70, 70, 74), QColor(50, 50, 52));
    both(QPalette::Mid, QColor(44, 44, 46), QColor(40, 40, 42));
    both(QPalette::Dark, QColor(18, 18, 18), QColor(18, 18, 18));
    both(QPalette::Shadow, Qt::black, Qt::black);
    return palette;
}
