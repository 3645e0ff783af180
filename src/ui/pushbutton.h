#pragma once

// A push button that the keys press as on the platform the windows were laid out for: Space,
// as Qt's own button takes it (down on its press, clicked on its release), and Enter or the
// keypad's Enter too, which click the button that has the focus at once. A held key's
// repeats press nothing, as a held Space does not: a held Enter on Delete would otherwise
// go on pressing it behind every message box it answers. Neither key makes a button the
// window's default button: Enter in a box stays the box's own key.

#include <QPushButton>

class PushButton : public QPushButton
{
    Q_OBJECT
public:
    explicit PushButton(const QString &caption, QWidget *parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent *event) override;
};
