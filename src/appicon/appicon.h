#pragma once

// The program's icon: a blue book with "EN" over "RU" on its cover. It is drawn on a grid of
// 16 by 16 cells in a few plain colours, and every size of it is that grid with each cell a
// square of whole pixels, so all sizes show the same picture: the windows' icons here, and the
// picture files installed with the program, which tools/iconmaker writes from the same grid.

#include <QIcon>
#include <QImage>
#include <QPixmap>

class AppIcon
{
public:
    static constexpr int Grid = 16;
    static constexpr int Small = 16;
    static constexpr int Large = 32;

    // The picture at one pixel a cell, Grid by Grid in ARGB32: each pixel is a cell's colour,
    // fully opaque, or fully see-through where no cell is filled.
    static QImage cells();
    // The picture at `size` pixels square, `size` a multiple of Grid, in ARGB32. Needs no
    // application object.
    static QImage image(int size);
    // image(size) for the windows.
    static QPixmap pixmap(int size);
    // Both window sizes in one icon.
    static QIcon icon();
};
