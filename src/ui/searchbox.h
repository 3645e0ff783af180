#pragma once

// The search box. A change of its text is reported at once by QLineEdit::textChanged, nested
// in the assignment, and not at all for an equal text. On top of QLineEdit it reports mouse
// clicks and every key and typed character before it handles them, refuses characters that
// the dictionary file cannot store, and selects its whole text when it gains the focus other
// than by the mouse.

#include <QLineEdit>

class SearchBox : public QLineEdit
{
    Q_OBJECT
public:
    static constexpr int MaxLength = 50;

    explicit SearchBox(QWidget *parent = nullptr);

signals:
    void clicked();
    // A key went down (Qt's key code), before the box handles it.
    void keyDown(int key);
    // The typed character as its stored byte; a handler may set it to 0 to discard it.
    void characterTyped(char &byte);

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
};
