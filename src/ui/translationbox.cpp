#include "ui/translationbox.h"

#include "text/charfolding.h"
#include "text/cp1251.h"
#include "text/entrytext.h"

#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QSignalBlocker>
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
    if (!Cp1251::canEncode(typed) || (inserts && EntryText::storedLength(typed) > roomFor()))
        return;
    QPlainTextEdit::keyPressEvent(event);
}

void TranslationBox::insertFromMimeData(const QMimeData *source)
{
    QString text = CharFolding::fold(EntryText::withLineFeeds(source->text()));
    if (!Cp1251::canEncode(text))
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
    if (!commit.isEmpty() && (!Cp1251::canEncode(commit) || EntryText::storedLength(commit) > roomFor())) {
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
    if (event->type() == QEvent::MouseButtonRelease) {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() == Qt::LeftButton && rect().contains(mouse->position().toPoint())) {
            emit clicked();
            return true;
        }
    }
    return QPlainTextEdit::event(event);
}

void TranslationBox::mouseReleaseEvent(QMouseEvent *event)
{
    QPlainTextEdit::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton)
        emit clicked();
}
