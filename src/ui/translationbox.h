#pragma once

// The translation box: a multi-line box that wraps its lines, takes Enter as a line break and
// passes Tab on to the next control. It keeps its place and size; a vertical scroll bar shows
// inside it while, and only while, its text does not fit, so that no line is hidden below its
// bottom edge without a sign. Unlike QPlainTextEdit it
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
    // A click into the box, its frame included: the left button pressed and released in it.
    void clicked();

protected:
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void insertFromMimeData(const QMimeData *source) override;
    void inputMethodEvent(QInputMethodEvent *event) override;

private:
    void onContentsChanged();
    // Whether every line of the text is in sight with the box scrolled to its top.
    bool textFits() const;
    // Shows the vertical scroll bar while the text does not fit, hides it otherwise.
    void showOrHideScrollBar();
    qsizetype roomFor() const;

    QString m_text; // the text last reported, to tell real changes from Qt's repeats
    bool m_placingBar = false;
};
