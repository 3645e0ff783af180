// KeyboardLayouts: the pair LoadKeyboardLayoutA / ActivateKeyboardLayout makes the named
// layout the program's input language with either flags value; unknown names change nothing.

#include "platform/inputlanguage.h"
#include "recordinglayouts.h"

#include <QSignalSpy>
#include <QTest>

namespace {
const QString Us = QStringLiteral("00000409");
const QString Ru = QStringLiteral("00000419");

void makeActive(KeyboardLayouts &layouts, const QString &identifier)
{
    layouts.ActivateKeyboardLayout(layouts.LoadKeyboardLayoutA(identifier.toLatin1().constData(), 0), 0);
    QCOMPARE(layouts.active(), identifier);
}
} // namespace

class TestKeyboardLayouts : public QObject
{
    Q_OBJECT

private slots:
    void startsWithUsEnglish();
    void loadThenActivateMakesLayoutActive_data();
    void loadThenActivateMakesLayoutActive();
    void loadWithKlfActivateActivates_data();
    void loadWithKlfActivateActivates();
    void activateReturnsPreviousLayout();
    void unknownIdentifierChangesNothing_data();
    void unknownIdentifierChangesNothing();
    void switchCallsThePairInOrder_data();
    void switchCallsThePairInOrder();
};

void TestKeyboardLayouts::startsWithUsEnglish()
{
    KeyboardLayouts layouts;
    QCOMPARE(layouts.active(), Us);
    QVERIFY(!layouts.isRussian());
}

void TestKeyboardLayouts::loadThenActivateMakesLayoutActive_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<uint>("loadFlags");
    QTest::addColumn<uint>("activateFlags");

    for (const uint load : {0u, 1u}) {
        for (const uint activate : {0u, 1u}) {
            QTest::addRow("US to Russian, load %u activate %u", load, activate) << Us << Ru << load << activate;
            QTest::addRow("Russian to US, load %u activate %u", load, activate) << Ru << Us << load << activate;
            QTest::addRow("Russian again, load %u activate %u", load, activate) << Ru << Ru << load << activate;
        }
    }
}

void TestKeyboardLayouts::loadThenActivateMakesLayoutActive()
{
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(uint, loadFlags);
    QFETCH(uint, activateFlags);

    KeyboardLayouts layouts;
    makeActive(layouts, from);
    QSignalSpy changed(&layouts, &KeyboardLayouts::activeChanged);

    const KeyboardLayouts::HKL handle = layouts.LoadKeyboardLayoutA(to.toLatin1().constData(), loadFlags);
    QVERIFY(handle != 0);
    layouts.ActivateKeyboardLayout(handle, activateFlags);

    QCOMPARE(layouts.active(), to);
    QCOMPARE(layouts.isRussian(), to == Ru);
    if (from == to) {
        QCOMPARE(changed.count(), 0);
    } else {
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.at(0).at(0).toString(), to);
    }
}

void TestKeyboardLayouts::loadWithKlfActivateActivates_data()
{
    QTest::addColumn<QString>("to");
    QTest::addColumn<uint>("flags");
    QTest::addColumn<QString>("activeAfter");

    QTest::newRow("KLF_ACTIVATE, Russian") << Ru << 1u << Ru;
    QTest::newRow("0 only loads") << Ru << 0u << Us;
}

void TestKeyboardLayouts::loadWithKlfActivateActivates()
{
    QFETCH(QString, to);
    QFETCH(uint, flags);
    QFETCH(QString, activeAfter);

    KeyboardLayouts layouts;
    QSignalSpy changed(&layouts, &KeyboardLayouts::activeChanged);
    QVERIFY(layouts.LoadKeyboardLayoutA(to.toLatin1().constData(), flags) != 0);
    QCOMPARE(layouts.active(), activeAfter);
    QCOMPARE(changed.count(), activeAfter == Us ? 0 : 1);

    // And back with KLF_ACTIVATE alone.
    layouts.LoadKeyboardLayoutA(KeyboardLayouts::UsEnglish, 1);
    QCOMPARE(layouts.active(), Us);
}

void TestKeyboardLayouts::activateReturnsPreviousLayout()
{
    KeyboardLayouts layouts;
    const KeyboardLayouts::HKL us = layouts.LoadKeyboardLayoutA(KeyboardLayouts::UsEnglish, 0);
    const KeyboardLayouts::HKL ru = layouts.LoadKeyboardLayoutA(KeyboardLayouts::Russian, 0);
    QVERIFY(us != 0);
    QVERIFY(ru != 0);
    QVERIFY(us != ru);
    // The same identifier always names the same layout.
    QCOMPARE(layouts.LoadKeyboardLayoutA(KeyboardLayouts::Russian, 0), ru);

    QCOMPARE(layouts.ActivateKeyboardLayout(ru, 0), us);
    QCOMPARE(layouts.ActivateKeyboardLayout(ru, 1), ru);
    QCOMPARE(layouts.ActivateKeyboardLayout(us, 0), ru);
    QCOMPARE(layouts.ActivateKeyboardLayout(0, 0), us);
}

void TestKeyboardLayouts::unknownIdentifierChangesNothing_data()
{
    QTest::addColumn<QByteArray>("identifier");
    QTest::addColumn<QString>("active");

    for (const QString &active : {Us, Ru}) {
        const QByteArray from = active == Us ? "US" : "Russian";
        QTest::addRow("empty, %s active", from.constData()) << QByteArray("") << active;
        QTest::addRow("not hexadecimal, %s active", from.constData()) << QByteArray("0000041G") << active;
        QTest::addRow("word, %s active", from.constData()) << QByteArray("russian") << active;
        QTest::addRow("seven digits, %s active", from.constData()) << QByteArray("0000419") << active;
        QTest::addRow("nine digits, %s active", from.constData()) << QByteArray("000000419") << active;
        QTest::addRow("all zeros, %s active", from.constData()) << QByteArray("00000000") << active;
    }
}

void TestKeyboardLayouts::unknownIdentifierChangesNothing()
{
    QFETCH(QByteArray, identifier);
    QFETCH(QString, active);

    KeyboardLayouts layouts;
    makeActive(layouts, active);
    QSignalSpy changed(&layouts, &KeyboardLayouts::activeChanged);

    for (const unsigned flags : {0u, 1u}) {
        const KeyboardLayouts::HKL handle = layouts.LoadKeyboardLayoutA(identifier.constData(), flags);
        QCOMPARE(handle, KeyboardLayouts::HKL(0));
        layouts.ActivateKeyboardLayout(handle, flags);
        QCOMPARE(layouts.active(), active);
    }
    QCOMPARE(changed.count(), 0);
}

void TestKeyboardLayouts::switchCallsThePairInOrder_data()
{
    QTest::addColumn<QByteArray>("identifier");
    QTest::addColumn<uint>("flags");
    QTest::addColumn<QStringList>("calls");
    QTest::addColumn<QString>("activeAfter");

    QTest::newRow("Russian, flags 0") << QByteArray(KeyboardLayouts::Russian) << 0u
                                      << QStringList{"load 00000419 0", "activate 00000419 0"} << Ru;
    QTest::newRow("Russian, flags 1") << QByteArray(KeyboardLayouts::Russian) << 1u
                                      << QStringList{"load 00000419 1", "activate 00000419 1"} << Ru;
    QTest::newRow("US English, flags 0") << QByteArray(KeyboardLayouts::UsEnglish) << 0u
                                         << QStringList{"load 00000409 0", "activate 00000409 0"} << Us;
    QTest::newRow("US English, flags 1") << QByteArray(KeyboardLayouts::UsEnglish) << 1u
                                         << QStringList{"load 00000409 1", "activate 00000409 1"} << Us;
    QTest::newRow("unknown layout activates handle 0")
        << QByteArray("garbage") << 1u << QStringList{"load garbage 1", "activate 00000000 1"} << Ru;
}

void TestKeyboardLayouts::switchCallsThePairInOrder()
{
    QFETCH(QByteArray, identifier);
    QFETCH(uint, flags);
    QFETCH(QStringList, calls);
    QFETCH(QString, activeAfter);

    RecordingLayouts layouts;
    // Start from the other layout, so every switch to a known one shows.
    makeActive(layouts, QString::fromLatin1(identifier) == Ru ? Us : Ru);
    layouts.take();

    switchKeyboardLayout(layouts, identifier.constData(), flags);
    QCOMPARE(layouts.take(), calls);
    QCOMPARE(layouts.active(), activeAfter);
}

QTEST_GUILESS_MAIN(TestKeyboardLayouts)
#include "tst_keyboardlayouts.moc"
