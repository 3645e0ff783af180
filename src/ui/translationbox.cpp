#include "ui/translationbox.h"

#include "text/cp1251text.h"
#include "text/entrytext.h"
#include "text/storabletext.h"
#include "ui/boxclick.h"

#include <QAbstractTextDocumentLayout>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QResizeEvent>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>

TranslationBox::TranslationBox(QWidget *parent)
    : QPlainTextEdit(parent)
{
    setTabChangesFocus(true);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    connect(this, &QPlainTextEdit::textChanged, this, &TranslationBox::onContentsChanged);
    // Also for a text assigned while the box's own signals are held back.
    connect(document(), &QTextDocument::contentsChanged, this, &TranslationBox::showOrHideScrollBar);
}

bool TranslationBox::textFits() const
{
    // Scrolled to its top, the box draws its first line below the document's margin, and the
    // last block's rect ends with the same margin below its last line: the blocks' heights
    // added up are where the last line ends. It fits when its last row of pixels is in sight.
    // (Qt's own "as needed" also asks for room for the margin below the text, and so shows a
    // bar beside a text whose lines are all in sight.)
    const QAbstractTextDocumentLayout *layout = document()->documentLayout();
    qreal bottom = 0;
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next())
        bottom += layout->blockBoundingRect(block).height();
    return bottom <= viewport()->height();
}

void TranslationBox::showOrHideScrollBar()
{
    if (m_placingBar)
        return;
    m_placingBar = true;
    const Qt::ScrollBarPolicy before = verticalScrollBarPolicy();
    // Judged at the text's full width: a bar that narrows the text may wrap it onto more
    // lines, but it is shown only for a text that does not fit without it.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    if (!textFits())
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // What the box draws beside the viewport, the language mark among it, moves with the bar.
    if (verticalScrollBarPolicy() != before)
        update();
    m_placingBar = false;
}

void TranslationBox::showEvent(QShowEvent *event)
{
    QPlainTextEdit::showEvent(event);
    // The viewport has its size only now when the box was laid out hidden.
    showOrHideScrollBar();
}

void TranslationBox::resizeEvent(QResizeEvent *event)
{
    QPlainTextEdit::resizeEvent(event);
    showOrHideScrollBar();
}

QString TranslationBox::text() const
{
    // Unlike toPlainText(), this keeps a no-break space, which the file stores as byte 0xA0.
    QString text = document()->toRawText();
    for (QChar &ch : text) {
        if (ch == QChar::ParagraphSeparator || ch == QChar::LineSeparator)
            ch = u'\n';
    }
    return text;
}

void TranslationBox::setText(const QString &text)
{
    // A carriage return is a line break of its own, as the box gives every break back: Qt's
    // text cursor would take one and the line feed after it for a single break, so that a
    // stored lone CR before a CR LF pair would lose a line.
    QString shown = text;
    shown.replace(u'\r', u'\n');
    if (shown == this->text())
        return;
    {
        const QSignalBlocker blocker(this);
        setPlainText(shown);
    }
    m_text = this->text();
    emit changed();
}

void TranslationBox::clear()
{
    // An empty box with nothing to undo is left alone: clearing it would lay out and draw it
    // again for nothing, at every keystroke of a search without a translation.
    if (document()->isEmpty() && !document()->isUndoAvailable() && !document()->isRedoAvailable())
        return;
    const QSignalBlocker blocker(this);
    QPlainTextEdit::clear();
    m_text.clear();
}

void TranslationBox::keepRightStrip(int width)
{
    setViewportMargins(0, 0, width, 0);
    // The strip lies outside the viewport, which alone fills itself with the box's colour.
    QPalette p = palette();
    p.setColor(QPalette::Window, p.color(QPalette::Base));
    setPalette(p);
    setAutoFillBackground(true);
}

void TranslationBox::onContentsChanged()
{
    QString now = text();
    if (now == m_text)
        return;
    m_text = std::move(now);
    emit changed();
}

qsizetype TranslationBox::roomFor() const
{
    const QString selected = textCursor().selection().toPlainText();
    return MaxLength - EntryText::storedLength(text()) + EntryText::storedLength(selected);
}

void TranslationBox::keyPressEvent(QKeyEvent *event)
{
    QString typed = event->text();
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        typed = QStringLiteral("\n");
    const bool inserts = !typed.isEmpty() && (typed.front().isPrint() || typed == QLatin1String("\n"))
                         && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
    // A text the file cannot hold is refused, printable or not: an emoji's first unit is not.
    if (!Cp1251Text::canEncode(typed) || (inserts && EntryText::storedLength(typed) > roomFor()))
        return;
    QPlainTextEdit::keyPressEvent(event);
}

void TranslationBox::insertFromMimeData(const QMimeData *source)
{
    QString text = StorableText::fold(EntryText::withLineFeeds(source->text()));
    if (!Cp1251Text::canEncode(text))
        return;
    // Like the search box, a paste that does not fit is cut to what fits.
    qsizetype room = roomFor();
    qsizetype keep = 0;
    while (keep < text.size()) {
        const qsizetype cost = text.at(keep) == u'\n' ? 2 : 1;
        if (cost > room)
            break;
        room -= cost;
        ++keep;
    }
    text.truncate(keep);
    if (!text.isEmpty())
        insertPlainText(text);
}

void TranslationBox::inputMethodEvent(QInputMethodEvent *event)
{
    // An input method commits its text without a key press: it is held to the same rules.
    const QString commit = event->commitString();
    if (!commit.isEmpty() && (!Cp1251Text::canEncode(commit) || EntryText::storedLength(commit) > roomFor())) {
        QInputMethodEvent refused(event->preeditString(), event->attributes());
        QPlainTextEdit::inputMethodEvent(&refused);
        return;
    }
    QPlainTextEdit::inputMethodEvent(event);
}

bool TranslationBox::event(QEvent *event)
{
    // The frame and the strip kept at the right end lie outside the viewport, where
    // QAbstractScrollArea passes the mouse on to the window: a click there is a click in the
    // box all the same.
    const QEvent::Type type = event->type();
    if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick || type == QEvent::MouseButtonRelease) {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        const QPoint at = mouse->position().toPoint();
        if (mouse->button() == Qt::LeftButton && rect().contains(at)) {
            if (type != QEvent::MouseButtonRelease) {
                BoxClick::pressed(this);
            } else {
                if (BoxClick::released(this, at))
                    emit clicked();
                return true;
            }
        }
    }
    return QPlainTextEdit::event(event);
}

void TranslationBox::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        BoxClick::pressed(this);
    QPlainTextEdit::mousePressEvent(event);
}

void TranslationBox::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        BoxClick::pressed(this);
    QPlainTextEdit::mouseDoubleClickEvent(event);
}

void TranslationBox::mouseReleaseEvent(QMouseEvent *event)
{
    QPlainTextEdit::mouseReleaseEvent(event);
    // The viewport's events come here in the viewport's coordinates.
    if (event->button() == Qt::LeftButton
        && BoxClick::released(this, viewport()->mapTo(this, event->position().toPoint())))
        emit clicked();
}
