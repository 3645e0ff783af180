#pragma once

// The first place of a top-level window, given as the place of its outer frame: the window
// manager's frame and caption bar included. A window manager frames a window only once it is
// shown, so the place is worked out first from a guess of the frame, and the frame is put
// there before the window is shown, so that no move is seen when the guess is right. When the
// window is first exposed, and its frame is known, the place is worked out again from the
// frame as it is, and the window moved there once if the guess was wrong, unless something
// else has placed it in the meantime.
//
// The frame is placed as a frame, not by its client area: a window whose native window exists
// but has no frame yet would otherwise have its client area put at the frame's place, and its
// frame drawn around it above and left of it.

#include <QMargins>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QSize>

#include <functional>
#include <optional>

class QWidget;
class QWindow;

class FirstPlace : public QObject
{
    Q_OBJECT
public:
    // Where the outer frame's top-left corner goes, for an outer frame of the given size.
    using Placement = std::function<QPoint(QSize outer)>;

    // Places `window`, which is about to be shown for the first time, either before it is
    // shown or from its show event, guessing its frame to be `guessedFrame`.
    static void place(QWidget &window, const QMargins &guessedFrame, Placement placement);

    // Puts the window's outer frame's top-left corner at `place`, also before the window
    // manager has framed the window.
    static void moveFrameTo(QWidget &window, QPoint place);

    // The frame around the window's client area as the window system has made it, while the
    // window is exposed; nothing before it is.
    static std::optional<QMargins> frameOf(const QWidget &window);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    FirstPlace(QWidget &window, Placement placement, QPoint guessedPlace);
    void watchWindowHandle();
    void placeByTheRealFrame();

    QWidget &m_window;
    Placement m_placement;
    QPoint m_guessedPlace;
    QPointer<QWindow> m_handle;
};
