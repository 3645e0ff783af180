/*
 * Guards what gets into a QLineEdit and reports clicks and keys on the way. Pastes by key, menu,
 * middle button or drop meet in pasteText, which takes its text from pasted and inserts it over
 * the selection. Typed characters pass keyPressEvent instead, where a connected handler can
 * discard them before QLineEdit sees them. The validator stands behind both routes.
 */
#include "ui/searchbox.h"

#include "text/cp1251text.h"
#include "text/entrytext.h"
#include "text/storabletext.h"
#include "ui/boxclick.h"

#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QValidator>

namespace {
// Keeps out of the box, typed or pasted, any character the file cannot store.
class StorableTextValidator : public QValidator
{
public:
    using QValidator::QValidator;
    State validate(QString &input, int &) const override { return Cp1251Text::canEncode(input) ? Acceptable : Invalid; }
};
} // namespace

SearchBox::SearchBox(QWidget *parent)
    : QLineEdit(parent)
{
    setMaxLength(MaxLength);
    setValidator(new StorableTextValidator(this));
}

QString SearchBox::firstLine(const QString &text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar ch = text.at(i);
        if (ch == u'\n' || ch == u'\r' || ch == QChar::LineSeparator || ch == QChar::ParagraphSeparator)
            return text.left(i);
    }
    return text;
}

// The order matters: the line is cut before control characters go, so "cat\r\ndog" gives "cat" and
// not "catdog", and folding comes before the check, so that a foldable character does not refuse
// the whole text.
std::optional<QString> SearchBox::pasted(const QString &text)
{
    QString line = firstLine(text);
    line.removeIf(EntryText::isControl);
    line = StorableText::fold(line);
    if (!Cp1251Text::canEncode(line))
        return std::nullopt;
    return line;
}

void SearchBox::pasteText(const QString &text)
{
    // insert() also cuts to MaxLength: with 48 characters in the box and none selected, a paste of
    // five adds two.
    const std::optional<QString> line = pasted(text);
    // A paste of nothing changes nothing, the selected text included.
    if (line && !line->isEmpty())
        insert(*line);
}

QAction *SearchBox::pasteActionOf(const QMenu &menu)
{
    // Qt names the menu's items by their captions only, translated as its own box translates them,
    // and adds the shortcut after a tab.
    const QString paste = QCoreApplication::translate("QLineEdit", "&Paste");
    for (QAction *action : menu.actions()) {
        if (action->text().section(u'\t', 0, 0) == paste)
            return action;
    }
    return nullptr;
}

void SearchBox::contextMenuEvent(QContextMenuEvent *event)
{
    QMenu *menu = createStandardContextMenu();
    // The menu's Paste goes through the same rules as the keys'.
    if (QAction *pasteAction = pasteActionOf(*menu)) {
        // Qt's own connection has to go first, or one choice would paste twice, once without the
        // rules.
        disconnect(pasteAction, &QAction::triggered, nullptr, nullptr);
        connect(pasteAction, &QAction::triggered, this,
                [this] { pasteText(QGuiApplication::clipboard()->text(QClipboard::Clipboard)); });
    }
    // popup() returns at once, so the menu must delete itself when it closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

void SearchBox::dropEvent(QDropEvent *event)
{
    // Moving the box's own text within it is no paste.
    if (event->source() == this || !event->mimeData()->hasText()) {
        QLineEdit::dropEvent(event);
        return;
    }
    // pasteText writes over a selection, so it is dropped first and the text lands under the
    // pointer.
    deselect();
    setCursorPosition(cursorPositionAt(event->position().toPoint()));
    pasteText(event->mimeData()->text());
    event->acceptProposedAction();
}

void SearchBox::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        BoxClick::pressed(this);
    QLineEdit::mousePressEvent(event);
}

void SearchBox::mouseDoubleClickEvent(QMouseEvent *event)
{
    // Qt sends this event in place of the second press, so it is noted as one for the release that
    // follows.
    if (event->button() == Qt::LeftButton)
        BoxClick::pressed(this);
    QLineEdit::mouseDoubleClickEvent(event);
}

void SearchBox::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::MiddleButton && QGuiApplication::clipboard()->supportsSelection()) {
        // Returning before QLineEdit's handler keeps it from pasting the selection again by
        // itself.
        deselect();
        pasteText(QGuiApplication::clipboard()->text(QClipboard::Selection));
        return;
    }
    QLineEdit::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && BoxClick::released(this, event->position().toPoint()))
        emit clicked();
}

void SearchBox::keyPressEvent(QKeyEvent *event)
{
    emit keyDown(event->key());

    if (event->matches(QKeySequence::Paste)) {
        // Ctrl+Shift+Insert pastes the selection, as in Qt's own boxes on X11.
        const bool selection = event->key() == Qt::Key_Insert
                               && event->modifiers() == (Qt::ControlModifier | Qt::ShiftModifier)
                               && QGuiApplication::clipboard()->supportsSelection();
        pasteText(QGuiApplication::clipboard()->text(selection ? QClipboard::Selection : QClipboard::Clipboard));
        return;
    }

    const QString text = event->text();
    // Keys without text, such as the arrows, go straight on to QLineEdit; a two-unit character
    // such as an emoji is left to the validator.
    if (text.size() == 1) {
        const std::optional<std::string> byte = Cp1251Text::encode(text);
        if (!byte)
            return; // refused: the file has no byte for it
        char ch = byte->front();
        emit characterTyped(ch);
        // Only 0 has an effect: the event goes on with its own text, whatever other byte a handler
        // wrote.
        if (ch == 0)
            return;
    }
    QLineEdit::keyPressEvent(event);
}

void SearchBox::focusInEvent(QFocusEvent *event)
{
    QLineEdit::focusInEvent(event);
    // Selecting all after a popup closes would make the menu's Paste replace the whole text, and
    // after a mouse press would undo the cursor's placing.
    switch (event->reason()) {
    case Qt::MouseFocusReason:
    case Qt::ActiveWindowFocusReason:
    case Qt::PopupFocusReason:
        break;
    default:
        selectAll();
    }
}
