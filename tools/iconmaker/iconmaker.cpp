// Writes the program's icon as the picture files a desktop installs, all drawn from the one
// grid of cells the windows' icon comes from:
//
//     iconmaker FOLDER NAME SIZE...
//
// writes FOLDER/SIZExSIZE/apps/NAME.png for each SIZE (a multiple of 16) and
// FOLDER/scalable/apps/NAME.svg, FOLDER being laid out as a hicolor icon theme. It needs no
// display: the pictures are plain images, never shown.

#include "appicon/appicon.h"

#include <QColor>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QSaveFile>
#include <QString>

#include <cstdio>
#include <optional>
#include <vector>

namespace {
bool fail(const QString &message)
{
    std::fprintf(stderr, "iconmaker: %s\n", qPrintable(message));
    return false;
}

bool makeFolderFor(const QString &file)
{
    const QString folder = QFileInfo(file).path();
    return QDir().mkpath(folder) || fail(QStringLiteral("cannot create %1").arg(folder));
}

bool writePng(const QString &file, int size)
{
    if (!makeFolderFor(file))
        return false;
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly) || !AppIcon::image(size).save(&out, "PNG") || !out.commit())
        return fail(QStringLiteral("cannot write %1").arg(file));
    return true;
}

// Every filled cell as a square of side 1 on a canvas of Grid by Grid, drawn without smoothing
// so that neighbouring squares leave no seam between them at any scale.
QByteArray svgDocument()
{
    const QImage grid = AppIcon::cells();
    QByteArray svg = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                    "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%1\" height=\"%1\" "
                                    "viewBox=\"0 0 %1 %1\" shape-rendering=\"crispEdges\">\n")
                         .arg(AppIcon::Grid)
                         .toUtf8();
    for (int y = 0; y < grid.height(); ++y) {
        for (int x = 0; x < grid.width(); ++x) {
            const QRgb pixel = grid.pixel(x, y);
            if (qAlpha(pixel) == 0)
                continue;
            svg += QStringLiteral("<rect x=\"%1\" y=\"%2\" width=\"1\" height=\"1\" fill=\"%3\"/>\n")
                       .arg(x)
                       .arg(y)
                       .arg(QColor(pixel).name())
                       .toUtf8();
        }
    }
    svg += "</svg>\n";
    return svg;
}

bool writeSvg(const QString &file)
{
    if (!makeFolderFor(file))
        return false;
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly) || out.write(svgDocument()) < 0 || !out.commit())
        return fail(QStringLiteral("cannot write %1").arg(file));
    return true;
}

std::optional<int> parseSize(const char *text)
{
    bool ok = false;
    const int size = QString::fromLocal8Bit(text).toInt(&ok);
    if (!ok || size < AppIcon::Grid || size % AppIcon::Grid != 0)
        return std::nullopt;
    return size;
}
} // namespace

int main(int argc, char *argv[])
{
    if (argc < 4) {
        std::fprintf(stderr, "usage: iconmaker FOLDER NAME SIZE...\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    const QString name = QString::fromLocal8Bit(argv[2]);
    std::vector<int> sizes;
    for (int i = 3; i < argc; ++i) {
        const std::optional<int> size = parseSize(argv[i]);
        if (!size) {
            std::fprintf(stderr, "iconmaker: a size is a multiple of %d, not %s\n", AppIcon::Grid, argv[i]);
            return 2;
        }
        sizes.push_back(*size);
    }
    for (int size : sizes) {
        if (!writePng(QStringLiteral("%1/%2x%2/apps/%3.png").arg(folder).arg(size).arg(name), size))
            return 1;
    }
    return writeSvg(QStringLiteral("%1/scalable/apps/%2.svg").arg(folder, name)) ? 0 : 1;
}
