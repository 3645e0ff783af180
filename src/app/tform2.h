#pragma once

// The About window: product name, version, maker line and the application icon, and a
// free text box. It swaps places with the main window: "Ok" hides it and shows the main
// window again, which the main window's "About" button reverses.

#include <QWidget>

class QFrame;
class QLabel;
class QPlainTextEdit;
class QPushButton;

class TForm2 : public QWidget
{
    Q_OBJECT
public:
    explicit TForm2(QWidget *parent = nullptr);
    ~TForm2() override;

    QFrame *Panel1;
    QLabel *Label1;
    QLabel *Label2;
    QLabel *Label3;
    QPushButton *Button1;
    QPlainTextEdit *Memo1;
    QLabel *Image1;

    void Button1Click(QObject *Sender);

protected:
    void showEvent(QShowEvent *event) override;
    // The window has no close box; a close request from the window system acts as "Ok", so
    // the program is never left without a visible window.
    void closeEvent(QCloseEvent *event) override;

private:
    bool m_placed = false;
};
