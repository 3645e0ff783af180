#include "ui/aboutwindow.h"

#include "appicon/appicon.h"
#include "ui/firstplace.h"
#include "ui/focusring.h"
#include "ui/looks.h"
#include "ui/mainwindow.h"
#include "ui/pushbutton.h"
#include "ui/windowframes.h"

#include <QCloseEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {
// Client area at the design size of 286 by 320 outside, less the frame and caption bar.
constexpr QSize ClientSize(278, 293);
} // namespace

AboutWindow::AboutWindow(QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    WindowFrames::install();
    setWindowTitle(QStringLiteral("About"));
    setWindowIcon(AppIcon::icon());
    resize(ClientSize);
    setFont(Looks::font(Looks::SansSerif, 11, false));
    Looks::paintNavy(this);

    m_panel = new QFrame(this);
    m_panel->setGeometry(8, 8, 265, 129);
    m_panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    QPalette cream = m_panel->palette();
    cream.setColor(QPalette::Window, Looks::Cream);
    cream.setColor(QPalette::WindowText, Looks::WindowText);
    m_panel->setPalette(cream);
    m_panel->setAutoFillBackground(true);

    const auto label = [this](const QString &text, QPoint place, const QFont &f, const QColor &colour) {
        auto *l = new QLabel(text, m_panel);
        l->setFont(f);
        QPalette p = l->palette();
        p.setColor(QPalette::WindowText, colour);
        l->setPalette(p);
        l->move(place);
        l->adjustSize();
        return l;
    };
    m_titleLabel =
        label(QStringLiteral("TarloDictionary"), {48, 8}, Looks::font(Looks::BookAntiqua, 21, true), Looks::Blue);
    m_versionLabel = label(QStringLiteral("V 1.0"), {104, 40}, Looks::font(Looks::BookAntiqua, 15, true), Looks::Blue);
    m_makerLabel = label(QStringLiteral("Freeware, made at home"), {0, 102},
                         Looks::font(Looks::TimesNewRoman, 15, true), Looks::WindowText);
    m_makerLabel->move((m_panel->width() - m_makerLabel->width()) / 2, 102);

    m_picture = new QLabel(m_panel);
    m_picture->setGeometry(106, 64, 33, 33);
    m_picture->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_picture->setPixmap(AppIcon::pixmap(AppIcon::Large));
    // Read out in place of the picture; the labels and the button are read by their text.
    m_picture->setAccessibleName(QStringLiteral("TarloDictionary icon"));

    m_okButton = new PushButton(QStringLiteral("Ok"), this);
    m_okButton->setGeometry(104, 256, 75, 25);

    m_notesBox = new QPlainTextEdit(this);
    m_notesBox->setGeometry(8, 144, 265, 105);
    m_notesBox->setFont(Looks::font(Looks::TimesNewRoman, 13, false));
    // The platform's default window colour as the box was designed with, whatever the theme.
    Looks::paintBox(m_notesBox, Qt::white);
    m_notesBox->setTabChangesFocus(true);
    m_notesBox->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_notesBox->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_notesBox->setPlainText(QString(18, u' ') + QStringLiteral("English - Russian Dictionary"));
    m_notesBox->setAccessibleName(QStringLiteral("Notes"));

    setTabOrder(m_okButton, m_notesBox);
    m_okButton->setFocus(Qt::OtherFocusReason);
    new FocusRing(*this, {m_okButton, m_notesBox});

    connect(m_okButton, &QPushButton::clicked, this, &AboutWindow::dismissed);
}

void AboutWindow::showOver(const QRect &mainFrame, const QMargins &mainFrameMargins)
{
    if (!m_placed) {
        m_placed = true;
        // Until this window is framed, its frame is taken to be the main window's, which has
        // the same kind; once it is, its own frame decides.
        FirstPlace::place(*this, mainFrameMargins, [mainFrame](QSize outer) {
            return QPoint(std::max(0, mainFrame.x() + (mainFrame.width() - outer.width()) / 2),
                          std::max(0, mainFrame.y() + (mainFrame.height() - outer.height()) / 2));
        });
    }
    show();
    raise();
    activateWindow();
}

void AboutWindow::closeEvent(QCloseEvent *event)
{
    event->ignore();
    emit dismissed();
}

void AboutWindow::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        emit dismissed();
        return;
    }
    QWidget::keyPressEvent(event);
}

void connectAboutWindow(MainWindow &main, AboutWindow &about)
{
    QObject::connect(&main, &MainWindow::aboutRequested, &about, [&main, &about] {
        // The main window's frame as it is while the window is shown: a window manager may take
        // its frame away once it is hidden.
        const QRect frame = main.frameGeometry();
        const QRect client = main.geometry();
        const QMargins margins(client.left() - frame.left(), client.top() - frame.top(), frame.right() - client.right(),
                               frame.bottom() - client.bottom());
        main.hide();
        about.showOver(frame, margins);
    });
    // A word handed over while the About window is shown brings the main window back first.
    QObject::connect(&main, &MainWindow::wanted, &about, [&about] {
        if (about.isVisible())
            emit about.dismissed();
    });
    QObject::connect(&about, &AboutWindow::dismissed, &main, [&main, &about] {
        about.hide();
        main.show();
        main.raise();
        main.activateWindow();
    });
}
