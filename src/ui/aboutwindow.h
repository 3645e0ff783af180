#pragma once

// The About window: product name, version, maker line and the application icon, and a
// free text box. It takes the main window's place while it is shown: the main window's
// About button hides that one and shows this one, and "Ok" (or Escape, or a close request)
// reverses it.

#include <QWidget>

class MainWindow;
class QFrame;
class QLabel;
class QPlainTextEdit;
class QPushButton;

class AboutWindow : public QWidget
{
    Q_OBJECT
public:
    explicit AboutWindow(QWidget *parent = nullptr);

    QFrame *panel() const { return m_panel; }
    QLabel *titleLabel() const { return m_titleLabel; }
    QLabel *versionLabel() const { return m_versionLabel; }
    QLabel *makerLabel() const { return m_makerLabel; }
    QLabel *picture() const { return m_picture; }
    QPushButton *okButton() const { return m_okButton; }
    QPlainTextEdit *notesBox() const { return m_notesBox; }

    // Shows the window over the main window, whose outer frame is `mainFrame` with the frame
    // `mainFrameMargins` around its client area: the first time centred over that outer frame,
    // afterwards where it was left.
    void showOver(const QRect &mainFrame, const QMargins &mainFrameMargins);

signals:
    // "Ok" or Escape was pressed, or the window system asked to close the window.
    void dismissed();

protected:
    // The window has no close box; a close request from the window system acts as "Ok", so
    // the program is never left without a visible window.
    void closeEvent(QCloseEvent *event) override;
    // Escape acts as "Ok", wherever the focus is in the window.
    void keyPressEvent(QKeyEvent *event) override;

private:
    QFrame *m_panel;
    QLabel *m_titleLabel;
    QLabel *m_versionLabel;
    QLabel *m_makerLabel;
    QLabel *m_picture;
    QPushButton *m_okButton;
    QPlainTextEdit *m_notesBox;
    bool m_placed = false;
};

// Lets the two windows take turns: the main window's About button hides it and shows the
// About window over it; the About window's "Ok" hides that and shows the main window again.
void connectAboutWindow(MainWindow &main, AboutWindow &about);
