/*
 * Sets up a damaged or absent Dic.dat before a command and checks afterwards what the command
 * left, both in the current directory.
 */
#include "support/leftondisk.h"

#include "support/dictfixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

bool LeftOnDisk::put(What what, const QByteArray &shortFile)
{
    // Removing fails when there is no file, so Dic.dat must exist before the call.
    if (!QFile::remove("Dic.dat"))
        return false;
    switch (what) {
    case Missing:
        break;
    case Empty:
        Fixture::writeFile(QByteArray());
        break;
    case Short:
        Fixture::writeFile(shortFile);
        break;
    case Directory:
        return QDir().mkdir("Dic.dat");
    }
    return true;
}

void LeftOnDisk::verifyAfterFailure(What what, const QByteArray &shortFile)
{
    switch (what) {
    case Missing:
    case Empty:
        // readFile() also returns nothing for a missing file, hence the separate isFile() check.
        QCOMPARE(Fixture::readFile(), QByteArray());
        QVERIFY(QFileInfo("Dic.dat").isFile());
        break;
    case Short:
        QCOMPARE(Fixture::readFile(), shortFile);
        break;
    case Directory:
        QVERIFY(QFileInfo("Dic.dat").isDir());
        break;
    }
}
