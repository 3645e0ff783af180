#include "ui/searchbox.h"

#include "text/cp1251.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QValidator>

namespace {
// Keeps out of the box, typed or pasted, any character the file cannot store.
class StorableTextValidator : public QValidator
{
public:
    using QValidator::QValidator;
    State validate(QString &input, int &) const override { return Cp1251::canEncode(input) ? Acceptable : Invalid; }
};
} // namespace

SearchBox::SearchBox(QWidget *parent)
    : QLineEdit(parent)
{
    setMaxLength(MaxLength);
    setValidator(new StorableTextValidator(this));
}

void SearchBox::mouseReleaseEvent(QMouseEvent *event)
{
    QLineEdit::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
}

void SearchBox::keyPressEvent(QKeyEvent *event)
{
    emit keyDown(event->key());

    const QString text = event->text();
    if (text.size() == 1) {
        const std::optional<std::string> byte = Cp1251::encode(text);
        if (!byte)
            return; // refused: the file has no byte for it
        char ch = byte->front();
        emit characterTyped(ch);
        if (ch == 0)
            return;
    }
    QLineEdit::keyPressEvent(event);
}

void SearchBox::focusInEvent(QFocusEvent *event)
{
    QLineEdit::focusInEvent(event);
    switch (event->reason()) {
    case Qt::MouseFocusReason:
    case Qt::ActiveWindowFocusReason:
    case Qt::PopupFocusReason:
        break;
    default:
        selectAll();
    }
}
