#include "ui/languagemark.h"

#include "platform/inputlanguage.h"
#include "ui/focusring.h"
#include "ui/looks.h"
#include "ui/searchbox.h"
#include "ui/translationbox.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWidget>

namespace {
constexpr int MarkWidth = 18;
constexpr int MarkHeight = 14;
// From the box's right edge: its focus ring and a pixel of air.
constexpr int RightGap = FocusRing::Width + 1;

QString spoken(InputLanguage::Language language)
{
    return language == InputLanguage::English ? QStringLiteral("Input language: English")
                                              : QStringLiteral("Input language: Russian");
}
} // namespace

LanguageMark::LanguageMark(QWidget &window, InputLanguage &language, SearchBox *searchBox,
                           TranslationBox *translationBox)
    : QObject(&window)
    , m_language(language)
{
    searchBox->setTextMargins(0, 0, StripWidth, 0);
    translationBox->keepRightStrip(StripWidth);
    for (QWidget *box : {static_cast<QWidget *>(searchBox), static_cast<QWidget *>(translationBox)}) {
        m_boxes.append(box);
        box->installEventFilter(this);
    }
    connect(&m_language, &InputLanguage::changed, this, &LanguageMark::showLanguage);
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *old, QWidget *now) {
        for (const QPointer<QWidget> &box : m_boxes) {
            if (box && (box == old || box == now))
                box->update(place(box));
        }
    });
    showLanguage();
}

QRect LanguageMark::place(const QWidget *box)
{
    const QRect edge = box->rect();
    // In the search box beside its one line, in the translation box beside its first line.
    const int top = box->inherits("QLineEdit") ? (edge.height() - MarkHeight) / 2 : 4;
    // A scroll bar shown in the translation box stands at its right end, beside the strip:
    // the mark keeps its gap from the bar as from the box's edge.
    int right = edge.right();
    if (const auto *area = qobject_cast<const QAbstractScrollArea *>(box)) {
        const QScrollBar *bar = area->verticalScrollBar();
        if (bar->isVisibleTo(box))
            right = bar->mapTo(box, QPoint(0, 0)).x() - 1;
    }
    return {right - RightGap - MarkWidth + 1, top, MarkWidth, MarkHeight};
}

QString LanguageMark::text(int language)
{
    return language == InputLanguage::English ? QStringLiteral("EN") : QStringLiteral("RU");
}

void LanguageMark::showLanguage()
{
    for (const QPointer<QWidget> &box : m_boxes) {
        if (!box)
            continue;
        box->setAccessibleDescription(spoken(m_language.current()));
        box->update(place(box));
    }
}

bool LanguageMark::eventFilter(QObject *watched, QEvent *event)
{
    // The mark shows in the box that has the focus only.
    auto *box = static_cast<QWidget *>(watched);
    if (m_forwarding || event->type() != QEvent::Paint || !box->hasFocus())
        return false;
    // The box paints itself first, through the other filters too; the mark follows on top.
    m_forwarding = true;
    QCoreApplication::sendEvent(watched, event);
    m_forwarding = false;
    paint(box);
    return true;
}

void LanguageMark::paint(QWidget *box)
{
    QPainter painter(box);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRect mark = place(box);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Colour);
    painter.drawRoundedRect(mark, 3, 3);
    painter.setPen(TextColour);
    painter.setFont(Looks::font(Looks::SansSerif, 9, true));
    painter.drawText(mark, Qt::AlignCenter, text(m_language.current()));
}
