#include "appicon/appicon.h"

#include <algorithm>
#include <initializer_list>

namespace {
// Letters five cells high, '#' for a filled cell.
struct Glyph
{
    int width;
    const char *rows[5];
};

constexpr Glyph E{3, {"###", "#..", "##.", "#..", "###"}};
constexpr Glyph N{4, {"#..#", "##.#", "#.##", "#..#", "#..#"}};
constexpr Glyph R{3, {"##.", "#.#", "##.", "#.#", "#.#"}};
constexpr Glyph U{3, {"#.#", "#.#", "#.#", "#.#", "###"}};

// The grid being drawn: a later fill covers an earlier one.
class Cells
{
public:
    Cells()
        : m_image(AppIcon::Grid, AppIcon::Grid, QImage::Format_ARGB32)
    {
        m_image.fill(Qt::transparent);
    }

    void fill(int x, int y, int width, int height, const QColor &colour)
    {
        for (int row = y; row < y + height; ++row) {
            for (int column = x; column < x + width; ++column)
                m_image.setPixel(column, row, colour.rgba());
        }
    }

    // Writes the letters side by side with one empty column between them.
    void write(int x, int y, std::initializer_list<const Glyph *> letters, const QColor &colour)
    {
        for (const Glyph *letter : letters) {
            for (int row = 0; row < 5; ++row) {
                for (int column = 0; column < letter->width; ++column) {
                    if (letter->rows[row][column] == '#')
                        fill(x + column, y + row, 1, 1, colour);
                }
            }
            x += letter->width + 1;
        }
    }

    QImage image() const { return m_image; }

private:
    QImage m_image;
};
} // namespace

QImage AppIcon::cells()
{
    Cells cells;
    // The pages, seen at the right and bottom edges of the cover.
    cells.fill(2, 2, 14, 14, QColor(128, 128, 128));
    cells.fill(2, 2, 13, 13, Qt::white);
    // The cover: black edge, navy spine, blue face.
    cells.fill(1, 0, 13, 14, Qt::black);
    cells.fill(2, 1, 11, 12, QColor(0, 0, 255));
    cells.fill(2, 1, 1, 12, QColor(0, 0, 128));
    cells.write(4, 2, {&E, &N}, Qt::white);
    cells.write(4, 8, {&R, &U}, QColor(255, 255, 0));
    return cells.image();
}

QImage AppIcon::image(int size)
{
    const QImage grid = cells();
    const int cell = std::max(1, size / Grid);
    QImage picture(size, size, QImage::Format_ARGB32);
    picture.fill(Qt::transparent);
    for (int y = 0; y < std::min(size, cell * Grid); ++y) {
        for (int x = 0; x < std::min(size, cell * Grid); ++x)
            picture.setPixel(x, y, grid.pixel(x / cell, y / cell));
    }
    return picture;
}

QPixmap AppIcon::pixmap(int size)
{
    return QPixmap::fromImage(image(size));
}

QIcon AppIcon::icon()
{
    QIcon icon;
    icon.addPixmap(pixmap(Small));
    icon.addPixmap(pixmap(Large));
    return icon;
}
