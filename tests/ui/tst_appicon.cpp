// The application icon: one picture at 16 and 32 pixels, in a few plain colours.

#include "appicon/appicon.h"

#include <QImage>
#include <QSet>
#include <QTest>

// QTest runs the private slots in the order declared. The slot ending in _data fills a table for
// the slot of the same name, which then runs once for each row.
class TestAppIcon : public QObject
{
    Q_OBJECT

private slots:
    void comesInBothSizes();
    void usesFewPlainColours_data();
    void usesFewPlainColours();
    void largeIsTheSmallPictureDoubled();
};

void TestAppIcon::comesInBothSizes()
{
    QCOMPARE(AppIcon::pixmap(16).size(), QSize(16, 16));
    QCOMPARE(AppIcon::pixmap(32).size(), QSize(32, 32));
    const QList<QSize> sizes = AppIcon::icon().availableSizes();
    QVERIFY(sizes.contains(QSize(16, 16)));
    QVERIFY(sizes.contains(QSize(32, 32)));
    // QImage's equality compares the pixel format as well as the pixels, so both sides are first
    // brought to ARGB32.
    QCOMPARE(AppIcon::icon().pixmap(32).toImage().convertToFormat(QImage::Format_ARGB32),
             AppIcon::pixmap(32).toImage().convertToFormat(QImage::Format_ARGB32));
}

void TestAppIcon::usesFewPlainColours_data()
{
    QTest::addColumn<int>("size");
    QTest::newRow("16 by 16") << 16;
    QTest::newRow("32 by 32") << 32;
}

void TestAppIcon::usesFewPlainColours()
{
    QFETCH(int, size);
    const QImage image = AppIcon::pixmap(size).toImage().convertToFormat(QImage::Format_ARGB32);
    QSet<QRgb> colours;
    int opaque = 0;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const QRgb pixel = image.pixel(x, y);
            // No smoothing: every pixel is either a colour of the picture or see-through.
            QVERIFY2(qAlpha(pixel) == 0 || qAlpha(pixel) == 255, qPrintable(QStringLiteral("%1,%2").arg(x).arg(y)));
            if (qAlpha(pixel) == 255) {
                colours.insert(pixel);
                ++opaque;
            }
        }
    }
    QVERIFY(colours.size() >= 4);
    QVERIFY(colours.size() <= 15); // 16 with the see-through one
    // The picture must fill more than half of its square: over 128 of 256 pixels at 16, over 512
    // of 1024 at 32.
    QVERIFY(opaque > size * size / 2);
}

void TestAppIcon::largeIsTheSmallPictureDoubled()
{
    const QImage small = AppIcon::pixmap(16).toImage().convertToFormat(QImage::Format_ARGB32);
    const QImage large = AppIcon::pixmap(32).toImage().convertToFormat(QImage::Format_ARGB32);
    // FastTransformation takes the nearest pixel, so each small pixel becomes a 2 by 2 block. A
    // smooth scaling would blend neighbours into colours the picture does not have.
    QCOMPARE(large, small.scaled(32, 32, Qt::IgnoreAspectRatio, Qt::FastTransformation));
}

// QTEST_MAIN makes the application object before the tests run, and QPixmap cannot be used without
// one.
QTEST_MAIN(TestAppIcon)
#include "tst_appicon.moc"
