#include "ui/wordlist.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyledItemDelegate>

namespace {
constexpr int ItemHeight = 16;

class FixedHeightDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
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
    m_model->setWords(std::move(words));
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
    const int before = selectedRow();
    QListView::keyPressEvent(event);
    if (selectedRow() != before)
        emit selectedByUser();
}
