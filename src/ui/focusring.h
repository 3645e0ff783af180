#pragma once

// A ring along the inner edge of the control that has the keyboard focus. The styles' own
// marks are a faint line on the cream boxes, a faint outline on the buttons and nothing on
// the word list; the ring is drawn over the control's own edge after it has painted itself,
// so that nothing else of the window moves or changes, and it shows on a control only while
// that control has the focus.

#include <QColor>
#include <QList>
#include <QObject>
#include <QPointer>

class QWidget;

class FocusRing : public QObject
{
    Q_OBJECT
public:
    // Dark orange: it stands out from the cream boxes, the grey buttons and the navy window.
    static inline const QColor Colour{211, 84, 0};
    static constexpr int Width = 2;

    // Rings `controls` of one window while each has the focus; owned by `window`.
    FocusRing(QWidget &window, const QList<QWidget *> &controls);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The control `widget` belongs to: itself, or the control whose viewport it is.
    QWidget *controlOf(QObject *widget) const;
    void focusChanged(QWidget *old, QWidget *now);
    static void repaint(QWidget *control);

    QList<QPointer<QWidget>> m_controls;
    bool m_forwarding = false;
};
