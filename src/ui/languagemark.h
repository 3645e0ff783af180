#pragma once

// The program's input language shown where the user looks while typing: a small "EN" or "RU"
// inside the right end of the search box or the translation box while that box has the
// keyboard focus. The system's own layout indicator shows the system's layout, which the
// program does not type in. Each box keeps a strip at its right end free of text for the
// mark, so nothing of the window moves when it comes and goes; screen readers get the
// language as the boxes' description.

#include <QColor>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QRect>

class InputLanguage;
class QPainter;
class SearchBox;
class TranslationBox;
class QWidget;

class LanguageMark : public QObject
{
    Q_OBJECT
public:
    // The strip a box keeps free at its right end.
    static constexpr int StripWidth = 22;
    static inline const QColor Colour{0, 0, 128};
    static inline const QColor TextColour{255, 255, 255};

    // Marks the search box and the translation box of one window with `language`, and keeps
    // their strips free of text; owned by `window`.
    LanguageMark(QWidget &window, InputLanguage &language, SearchBox *searchBox, TranslationBox *translationBox);

    // Where the mark of `box` is drawn, in the box's coordinates.
    static QRect place(const QWidget *box);
    static QString text(int language);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showLanguage();
    void paint(QWidget *box);

    InputLanguage &m_language;
    QList<QPointer<QWidget>> m_boxes;
    bool m_forwarding = false;
};
