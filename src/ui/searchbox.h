#pragma once

// The search box. A change of its text is reported at once by QLineEdit::textChanged, nested
// in the assignment, and not at all for an equal text. On top of QLineEdit it reports mouse
// clicks and every key and typed character before it handles them, refuses characters that
// the dictionary file cannot store, and selects its whole text when it gains the focus other
// than by the mouse. A paste, by the keys, the middle button, the context menu or a drop, puts
// in the text's first line only, without its line break or any other control character, and
// with the characters the file lacks folded into ones it has (café gives cafe); a text that
// still holds a character the file cannot store is refused whole.

#include <QLineEdit>

#include <optional>

class QMenu;

class SearchBox : public QLineEdit
{
    Q_OBJECT
public:
    static constexpr int MaxLength = 50;

    explicit SearchBox(QWidget *parent = nullptr);

    // What a paste of `text` puts into the box, or nothing when it is refused.
    static std::optional<QString> pasted(const QString &text);
    // The text up to its first line break.
    static QString firstLine(const QString &text);
    // Pastes `text` as the user's paste does, over the selected text.
    void pasteText(const QString &text);
    // The Paste item of the box's standard context menu.
    static QAction *pasteActionOf(const QMenu &menu);

signals:
    // A click into the box: the left button pressed and released in it.
    void clicked();
    // A key went down (Qt's key code), before the box handles it.
    void keyDown(int key);
    // The typed character as its stored byte; a handler may set it to 0 to discard it.
    void characterTyped(char &byte);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void dropEvent(QDropEvent *event) override;
};
