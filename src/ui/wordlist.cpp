#include "ui/wordlist.h"

#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QProxyStyle>
#include <QScrollBar>
#include <QStyleOptionComplex>
#include <QStyledItemDelegate>

namespace {
constexpr int ItemHeight = 16;

// The word list's scroll bar, drawn by the window's style in bands of at most 64 rows, each
// into an image of its own that is then laid on the bar: the same pixels. Qt's raster engine
// hands a fill of 96 rows or more (the gradient of a groove the list's height) to threads of
// its own and waits for them, which costs a keystroke that changes the list more than the
// drawing.
class BandedScrollBarStyle : public QProxyStyle
{
public:
    static constexpr int BandRows = 64;

    void drawComplexControl(ComplexControl control, const QStyleOptionComplex *option, QPainter *painter,
                            const QWidget *widget) const override
    {
        const QRect area = option->rect;
        if (control != CC_ScrollBar || area.height() <= BandRows) {
            QProxyStyle::drawComplexControl(control, option, painter, widget);
            return;
        }
        const qreal ratio = painter->device()->devicePixelRatioF();
        for (int top = area.top(); top <= area.bottom(); top += BandRows) {
            const QRect band(area.left(), top, area.width(), std::min(BandRows, area.bottom() + 1 - top));
            QImage image((QSizeF(band.size()) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
            image.setDevicePixelRatio(ratio);
            image.fill(Qt::transparent);
            {
                QPainter bandPainter(&image);
                bandPainter.setRenderHints(painter->renderHints());
                bandPainter.setFont(painter->font());
                bandPainter.translate(-band.topLeft());
                QProxyStyle::drawComplexControl(control, option, &bandPainter, widget);
            }
            painter->drawImage(band.topLeft(), image);
        }
    }
};

class FixedHeightDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // The width still follows the word; the height is 16 whatever the font, which also keeps the
    // promise made by setUniformItemSizes.
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        return {QStyledItemDelegate::sizeHint(option, index).width(), ItemHeight};
    }
};
} // namespace

WordList::WordList(QWidget *parent)
    : QListView(parent)
    , m_model(new WordListModel(this))
{
    setModel(m_model);
    setItemDelegate(new FixedHeightDelegate(this));
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *scrollBarStyle = new BandedScrollBarStyle;
    scrollBarStyle->setParent(this);
    verticalScrollBar()->setStyle(scrollBarStyle);
}

void WordList::clear()
{
    m_model->clear();
}

void WordList::addWords(WordListModel::Batch words)
{
    m_model->addWords(std::move(words));
}

void WordList::setWords(WordListModel::Batch words)
{
    if (!m_model->setWords(std::move(words))) {
        // The same words: the view keeps its layout and what it shows, and drops only what
        // a new list drops, the selection.
        selectionModel()->clear();
        return;
    }
    // Laid out at once, not on the view's next timer, so that the list is drawn and sent to
    // the screen with the rest of the keystroke's changes, in one update.
    executeDelayedItemsLayout();
}

int WordList::count() const
{
    return m_model->rowCount();
}

QString WordList::item(int row) const
{
    return m_model->word(row);
}

std::int64_t WordList::placeOf(int row) const
{
    return m_model->place(row);
}

int WordList::selectedRow() const
{
    const QModelIndexList rows = selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.first().row();
}

QString WordList::selectedText() const
{
    const int row = selectedRow();
    return row < 0 ? QString() : m_model->word(row);
}

void WordList::mousePressEvent(QMouseEvent *event)
{
    // A press on empty space below the words changes nothing.
    if (!indexAt(event->position().toPoint()).isValid()) {
        setFocus(Qt::MouseFocusReason);
        return;
    }
    QListView::mousePressEvent(event);
    if (event->button() == Qt::LeftButton)
        emit selectedByUser();
}

void WordList::mouseDoubleClickEvent(QMouseEvent *event)
{
    // The second press of a double click arrives here, not in mousePressEvent, so it sends no
    // second selectedByUser.
    if (event->button() == Qt::LeftButton)
        emit doubleClickedInList();
}

void WordList::focusInEvent(QFocusEvent *event)
{
    QListView::focusInEvent(event);
    // Qt makes the first word current on entry without selecting it, and the next Down would
    // then select the second word. With nothing selected, Down must select the first.
    if (selectedRow() < 0)
        selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
}

void WordList::keyPressEvent(QKeyEvent *event)
{
    emit keyDown(event->key());
    // Comparing before and after keeps a key that moves nothing, such as Down on the last word,
    // from being reported as a selection.
    const int before = selectedRow();
    QListView::keyPressEvent(event);
    if (selectedRow() != before)
        emit selectedByUser();
}
