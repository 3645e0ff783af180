#pragma once

// Keyboard layouts that also record each call of the switching pair, as
// "load 00000409 0" and "activate 00000409 0".

#include "keyboardlayouts.h"

#include <QStringList>

class RecordingLayouts : public KeyboardLayouts
{
public:
    HKL LoadKeyboardLayoutA(const char *identifier, unsigned flags) override;
    HKL ActivateKeyboardLayout(HKL handle, unsigned flags) override;

    QStringList calls;
    QStringList take();
};
