#include "ui/appicon.h"

#include <QPainter>

#include <algorithm>
#include <initializer_list>

namespace {
constexpr int Grid = 16;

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

class Cells
{
public:
    Cells(QPainter &painter, int cell)
        : m_painter(painter)
        , m_cell(cell)
    {
    }

    void fill(int x, int y, int width, int height, const QColor &colour)
    {
        m_painter.fillRect(x * m_cell, y * m_cell, width * m_cell, height * m_cell, colour);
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

private:
    QPainter &m_painter;
    int m_cell;
};
} // namespace

QPixmap AppIcon::pixmap(int size)
{
    QPixmap picture(size, size);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    Cells cells(painter, std::max(1, size / Grid));

    // The pages, seen at the right and bottom edges of the cover.
    cells.fill(2, 2, 14, 14, QColor(128, 128, 128));
    cells.fill(2, 2, 13, 13, Qt::white);
    // The cover: black edge, navy spine, blue face.
    cells.fill(1, 0, 13, 14, Qt::black);
    cells.fill(2, 1, 11, 12, QColor(0, 0, 255));
    cells.fill(2, 1, 1, 12, QColor(0, 0, 128));
    cells.write(4, 2, {&E, &N}, Qt::white);
    cells.write(4, 8, {&R, &U}, QColor(255, 255, 0));
    return picture;
}

QIcon AppIcon::icon()
{
    QIcon icon;
    icon.addPixmap(pixmap(Small));
    icon.addPixmap(pixmap(Large));
    return icon;
}
