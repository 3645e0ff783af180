#include "ui/firstplace.h"

#include <QEvent>
#include <QWidget>
#include <QWindow>

void FirstPlace::place(QWidget &window, const QMargins &guessedFrame, Placement placement)
{
    const QSize outer = window.size().grownBy(frameOf(window).value_or(guessedFrame));
    const QPoint place = placement(outer);
    moveFrameTo(window, place);
    // Lives as a child of the window until the window's first exposure.
    auto *watcher = new FirstPlace(window, std::move(placement), place);
    if (window.windowHandle())
        watcher->watchWindowHandle();
    else
        window.installEventFilter(watcher);
}

void FirstPlace::moveFrameTo(QWidget &window, QPoint place)
{
    // Qt takes the place given to a window that has no native window yet as its frame's; once
    // the native window exists, only its QWindow places the frame rather than the client area.
    if (window.testAttribute(Qt::WA_WState_Created) && window.windowHandle())
        window.windowHandle()->setFramePosition(place);
    else
        window.move(place);
}

std::optional<QMargins> FirstPlace::frameOf(const QWidget &window)
{
    const QWindow *handle = window.windowHandle();
    if (!handle || !handle->isExposed())
        return std::nullopt;
    return handle->frameMargins();
}

FirstPlace::FirstPlace(QWidget &window, Placement placement, QPoint guessedPlace)
    : QObject(&window)
    , m_window(window)
    , m_placement(std::move(placement))
    , m_guessedPlace(guessedPlace)
{
}

void FirstPlace::watchWindowHandle()
{
    m_window.removeEventFilter(this);
    m_handle = m_window.windowHandle();
    if (m_handle)
        m_handle->installEventFilter(this);
}

bool FirstPlace::eventFilter(QObject *watched, QEvent *event)
{
    // The native window exists from the show event on; it is exposed after the window
    // manager has framed it.
    if (watched == &m_window && event->type() == QEvent::Show)
        watchWindowHandle();
    else if (watched == m_handle && event->type() == QEvent::Expose && m_handle->isExposed())
        placeByTheRealFrame();
    return false;
}

void FirstPlace::placeByTheRealFrame()
{
    m_handle->removeEventFilter(this);
    // A window that is no longer where it was put has been placed by someone else since:
    // Qt's -geometry option, the window manager or the user. It stays there.
    if (m_handle->framePosition() == m_guessedPlace) {
        const QPoint place = m_placement(m_window.size().grownBy(m_handle->frameMargins()));
        if (place != m_guessedPlace)
            moveFrameTo(m_window, place);
    }
    deleteLater();
}
