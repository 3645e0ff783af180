#pragma once

// The translation box: a multi-line box that wraps its lines, takes Enter as a line break,
// passes Tab on to the next control and shows no scroll bars. Unlike QPlainTextEdit it
// reports a change (`changed`) only when its text really differs: an assigned text equal to
// the current one, and clear(), report nothing. What the user types or pastes is held to the
// 250 bytes a translation takes in the file, a line break counting as its two stored bytes,
// and to the characters the file can store; a paste has the characters the file lacks folded
// into ones it has first (a stress mark dropped, café made cafe), its line breaks kept.

#include <QPlainTextEdit>

class TranslationBox : public QPlainTextEdit
{
    Q_OBJECT
public:
    static constexpr int MaxLength = 250;

    explicit TranslationBox(QWidget *parent = nullptr);

    QString text() const;
    // Sets the text, every "\n" and every "\r" a line break; reports `changed`, nested, when
    // it differs from the current one.
    void setText(const QString &text);
    // Empties the box and reports nothing.
    void clear();
    // Keeps a strip of `width` at the right end free of text, in the box's background.
    void keepRightStrip(int width);

signals:
    void changed();
    void clicked();

protected:
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void insertFromMimeData(const QMimeData *source) override;
    void inputMethodEvent(QInputMethodEvent *event) override;

private:
    void onContentsChanged();
    qsizetype roomFor() const;

    QString m_text; // the text last reported, to tell real changes from Qt's repeats
};
