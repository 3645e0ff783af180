#pragma once

// The program's icon: a blue book with "EN" over "RU" on its cover. It is drawn here on a
// grid of 16 by 16 cells in a few plain colours, once at 16 by 16 pixels and once at 32 by
// 32, so both sizes show the same picture.

#include <QIcon>
#include <QPixmap>

class AppIcon
{
public:
    static constexpr int Small = 16;
    static constexpr int Large = 32;

    // The picture at `size` pixels square; `size` is a multiple of 16.
    static QPixmap pixmap(int size);
    // Both sizes in one icon, for the windows.
    static QIcon icon();
};
