#pragma once

// Fonts and colours the two windows share. The fonts they were designed with are named
// first; Linux desktops rarely have them, so close free faces follow.

#include <QColor>
#include <QFont>
#include <QPalette>
#include <QStringList>
#include <QWidget>

namespace Looks {
const QColor Navy(0, 0, 128);
const QColor Cream(255, 251, 240);
const QColor Blue(0, 0, 255);
// The text colour of the system the windows were designed on.
const QColor WindowText(0, 0, 0);

const QStringList SansSerif{QStringLiteral("MS Sans Serif"), QStringLiteral("Microsoft Sans Serif"),
                            QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")};
const QStringList BookAntiqua{QStringLiteral("Book Antiqua"), QStringLiteral("Palatino Linotype"),
                              QStringLiteral("P052"), QStringLiteral("URW Palladio L"), QStringLiteral("DejaVu Serif")};
const QStringList TimesNewRoman{QStringLiteral("Times New Roman"), QStringLiteral("Liberation Serif"),
                                QStringLiteral("DejaVu Serif")};

inline QFont font(const QStringList &families, int pixelSize, bool bold = false)
{
    QFont f;
    f.setFamilies(families);
    f.setPixelSize(pixelSize);
    f.setBold(bold);
    return f;
}

// Gives a box (line edit, list, text box) its background and pins the colours drawn on it, so
// that a theme's palette, a dark one above all, cannot put its own text colour on it: the text
// in the window's text colour, a selection white on navy.
inline void paintBox(QWidget *box, const QColor &background)
{
    QPalette p = box->palette();
    p.setColor(QPalette::Base, background);
    p.setColor(QPalette::Text, WindowText);
    p.setColor(QPalette::Highlight, Navy);
    p.setColor(QPalette::HighlightedText, Qt::white);
    box->setPalette(p);
}

// Gives a window its navy background.
inline void paintNavy(QWidget *window)
{
    QPalette p = window->palette();
    p.setColor(QPalette::Window, Navy);
    window->setPalette(p);
    window->setAutoFillBackground(true);
}
} // namespace Looks
