/*
 * Lays out the About box at fixed pixel positions and swaps it with the main window. The
 * constructor publishes the instance in Form2, through which Button1Click hides it, and the
 * destructor withdraws it. The button and a close request both end in Button1Click, which needs
 * Form1 to be set by then.
 */
#include "tform2.h"

#include "appicon.h"
#include "forms.h"
#include "looks.h"
#include "tform1.h"

#include <QCloseEvent>
#include <QFrame>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {
// Client area at the design size of 286 by 320 outside, less the frame and caption bar.
constexpr QSize ClientSize(278, 293);
} // namespace

TForm2::TForm2(QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    Form2 = this;
    setWindowTitle(QStringLiteral("About"));
    setWindowIcon(AppIcon::icon());
    resize(ClientSize);
    setFont(Looks::font(Looks::SansSerif, 11, false));
    Looks::paintNavy(this);

    Panel1 = new QFrame(this);
    Panel1->setGeometry(8, 8, 265, 129);
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Raised);
    QPalette cream = Panel1->palette();
    cream.setColor(QPalette::Window, Looks::Cream);
    Panel1->setPalette(cream);
    // Without this the panel would not paint its cream palette colour and the navy behind it would
    // show.
    Panel1->setAutoFillBackground(true);

    const auto label = [this](const QString &text, QPoint place, const QFont &f, const QColor &colour) {
        auto *l = new QLabel(text, Panel1);
        l->setFont(f);
        QPalette p = l->palette();
        p.setColor(QPalette::WindowText, colour);
        l->setPalette(p);
        l->move(place);
        // Gives the label its final size now, which the centring of Label3 relies on.
        l->adjustSize();
        return l;
    };
    Label1 = label(QStringLiteral("TarloDictionary"), {48, 8}, Looks::font(Looks::BookAntiqua, 21, true), Looks::Blue);
    Label2 = label(QStringLiteral("V 1.0"), {104, 40}, Looks::font(Looks::BookAntiqua, 15, true), Looks::Blue);
    Label3 = label(QStringLiteral("Freeware, made at home"), {0, 102}, Looks::font(Looks::TimesNewRoman, 15, true),
                   QColor(Qt::black));
    // Centred only here because the width depends on the font: a label 165 wide in the 265 panel
    // lands at x = 50.
    Label3->move((Panel1->width() - Label3->width()) / 2, 102);

    Image1 = new QLabel(Panel1);
    Image1->setGeometry(106, 64, 33, 33);
    Image1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Image1->setPixmap(AppIcon::pixmap(AppIcon::Large));

    Button1 = new QPushButton(QStringLiteral("Ok"), this);
    Button1->setGeometry(104, 256, 75, 25);
    Button1->setAutoDefault(false);
    Button1->setCursor(Qt::PointingHandCursor);

    Memo1 = new QPlainTextEdit(this);
    Memo1->setGeometry(8, 144, 265, 105);
    Memo1->setFont(Looks::font(Looks::TimesNewRoman, 13, false));
    // Tab leaves the box instead of being typed into it, so the keyboard can get back to the
    // button.
    Memo1->setTabChangesFocus(true);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Memo1->setPlainText(QString(18, u' ') + QStringLiteral("English - Russian Dictionary"));

    setTabOrder(Button1, Memo1);
    Button1->setFocus(Qt::OtherFocusReason);

    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(Button1); });
}

TForm2::~TForm2()
{
    // If another instance has registered itself since, its pointer stays.
    if (Form2 == this)
        Form2 = nullptr;
}

void TForm2::Button1Click(QObject *)
{
    Form2->hide();
    QWidget *main = Form1;
    main->show();
    main->raise();
    main->activateWindow();
}

void TForm2::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Without a main window m_placed stays false, so the next show tries again.
    if (m_placed || !Form1)
        return;
    m_placed = true;
    // The first time, centred over the main window's outer frame; afterwards where it was
    // left. This window has not been framed yet, so its frame is taken to be the main
    // window's, which has the same kind.
    const QRect main = Form1->frameGeometry();
    // A main window of 800 by 600 inside and 808 by 627 outside adds 8 by 27, making this one 286
    // by 320. With the main window at x = 100 it goes to 100 + (808 - 286) / 2 = 361; a negative
    // result becomes 0.
    const QSize outer = size() + (main.size() - Form1->size());
    move(std::max(0, main.x() + (main.width() - outer.width()) / 2),
         std::max(0, main.y() + (main.height() - outer.height()) / 2));
}

void TForm2::closeEvent(QCloseEvent *event)
{
    // Refused so that Qt does not close the window itself; Button1Click hides it and brings the
    // main window back.
    event->ignore();
    Button1Click(this);
}
