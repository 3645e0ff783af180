// DictIoError: the message for each code, and which code each system error number gets, so
// that no message names a cause the system did not report.

#include "dict/dictioerror.h"

#include <QList>
#include <QSet>
#include <QTest>

#include <cerrno>

namespace {
// The codes whose messages name a cause.
const QSet<int> NamedCodes{2, 3, 4, 5, 100, 101, 106};

// Asks the static messageFor(), so a code's message can be checked without building a DictIoError.
QString messageOf(int code)
{
    return QString::fromStdString(DictIoError::messageFor(code));
}
} // namespace

// Qt Test runs the private slots in the order of their declaration. A slot with a partner ending
// in _data runs once per row of that partner's table; everyErrnoGetsATruthfulMessage has no
// partner and loops by itself.
class TestDictIoError : public QObject
{
    Q_OBJECT

private slots:
    void messageForEachCode_data();
    void messageForEachCode();
    void mappedErrnoGetsItsCode_data();
    void mappedErrnoGetsItsCode();
    void unmappedErrnoNamesNoOtherCause_data();
    void unmappedErrnoNamesNoOtherCause();
    void everyErrnoGetsATruthfulMessage();
};

// Beside the codes with a message of their own stand their neighbours, such as 6 and 99, and a
// negative code; these must fall through to "I/O error" and the number, so a range test in place
// of single codes would show.
void TestDictIoError::messageForEachCode_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("message");

    QTest::newRow("2") << 2 << "File not found";
    QTest::newRow("3") << 3 << "Invalid filename";
    QTest::newRow("4") << 4 << "Too many open files";
    QTest::newRow("5") << 5 << "File access denied";
    QTest::newRow("100") << 100 << "Read beyond end of file";
    QTest::newRow("101") << 101 << "Disk full";
    QTest::newRow("106") << 106 << "Invalid numeric input";
    QTest::newRow("103, handle not open") << 103 << "I/O error 103";
    QTest::newRow("0") << 0 << "I/O error 0";
    QTest::newRow("1") << 1 << "I/O error 1";
    QTest::newRow("6, just above the named system codes") << 6 << "I/O error 6";
    QTest::newRow("99, just below the file layer's codes") << 99 << "I/O error 99";
    QTest::newRow("102") << 102 << "I/O error 102";
    QTest::newRow("104") << 104 << "I/O error 104";
    QTest::newRow("105") << 105 << "I/O error 105";
    QTest::newRow("107") << 107 << "I/O error 107";
    QTest::newRow("1005") << 1005 << "I/O error 1005";
    QTest::newRow("negative") << -1 << "I/O error -1";
}

// The text is reached in three ways, by message(), what() and the static messageFor(), and the
// three must agree.
void TestDictIoError::messageForEachCode()
{
    QFETCH(int, code);
    QFETCH(QString, message);

    const DictIoError error(code);
    QCOMPARE(error.code(), code);
    QCOMPARE(QString::fromStdString(error.message()), message);
    QCOMPARE(QString::fromUtf8(error.what()), message);
    QCOMPARE(messageOf(code), message);
}

// The table goes by the names of the errors, since their numbers differ between systems. Several
// errors may share one code: EMFILE and ENFILE both give 4.
void TestDictIoError::mappedErrnoGetsItsCode_data()
{
    QTest::addColumn<int>("err");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("message");

    QTest::newRow("ENOENT") << ENOENT << 2 << "File not found";
    QTest::newRow("ENOTDIR") << ENOTDIR << 3 << "Invalid filename";
    QTest::newRow("ENAMETOOLONG") << ENAMETOOLONG << 3 << "Invalid filename";
    QTest::newRow("EMFILE") << EMFILE << 4 << "Too many open files";
    QTest::newRow("ENFILE") << ENFILE << 4 << "Too many open files";
    QTest::newRow("EACCES") << EACCES << 5 << "File access denied";
    QTest::newRow("EPERM") << EPERM << 5 << "File access denied";
    QTest::newRow("EROFS") << EROFS << 5 << "File access denied";
    QTest::newRow("EISDIR") << EISDIR << 5 << "File access denied";
    QTest::newRow("ETXTBSY") << ETXTBSY << 5 << "File access denied";
    QTest::newRow("ENOSPC") << ENOSPC << 101 << "Disk full";
    QTest::newRow("EFBIG") << EFBIG << 101 << "Disk full";
    QTest::newRow("EDQUOT") << EDQUOT << 101 << "Disk full";
}

// Checks codeForErrno() alone first, then the error that fromErrno() builds, so a wrong mapping is
// told apart from a wrongly built error.
void TestDictIoError::mappedErrnoGetsItsCode()
{
    QFETCH(int, err);
    QFETCH(int, code);
    QFETCH(QString, message);

    QCOMPARE(DictIoError::codeForErrno(err), code);
    const DictIoError error = DictIoError::fromErrno(err);
    QCOMPARE(error.code(), code);
    QCOMPARE(QString::fromStdString(error.message()), message);
}

// The rows matter most where an error's own number equals a named code: passed on unchanged, ESRCH
// would read "Invalid filename" and EINTR "Too many open files".
void TestDictIoError::unmappedErrnoNamesNoOtherCause_data()
{
    QTest::addColumn<int>("err");

    // EIO is 5 on Linux, the code of "File access denied".
    QTest::newRow("EIO") << EIO;
    QTest::newRow("ESRCH, 3 on Linux") << ESRCH;
    QTest::newRow("EINTR, 4 on Linux") << EINTR;
    QTest::newRow("EBADF") << EBADF;
    QTest::newRow("EINVAL") << EINVAL;
    QTest::newRow("ENXIO") << ENXIO;
    QTest::newRow("EAGAIN") << EAGAIN;
    QTest::newRow("ENOMEM") << ENOMEM;
    QTest::newRow("EEXIST") << EEXIST;
    QTest::newRow("ESPIPE") << ESPIPE;
    QTest::newRow("ELOOP") << ELOOP;
    QTest::newRow("EOVERFLOW") << EOVERFLOW;
    QTest::newRow("ESTALE") << ESTALE;
    QTest::newRow("unknown 0") << 0;
}

void TestDictIoError::unmappedErrnoNamesNoOtherCause()
{
    QFETCH(int, err);

    const int code = DictIoError::codeForErrno(err);
    QVERIFY2(!NamedCodes.contains(code), qPrintable(QString::number(code)));
    // NotOpen is tested apart from the set: it would tell the caller something about the handle
    // that the system did not report, even under a message that names no cause.
    QVERIFY(code != DictIoError::NotOpen);
    QCOMPARE(messageOf(code), QStringLiteral("I/O error %1").arg(code));
}

void TestDictIoError::everyErrnoGetsATruthfulMessage()
{
    // Must hold the same 13 errors as the table of mappedErrnoGetsItsCode, without duplicates and
    // each below 256, because the last check subtracts its size: 256 - 13 = 243 codes.
    const QList<int> mapped{ENOENT, ENOTDIR, ENAMETOOLONG, EMFILE, ENFILE, EACCES, EPERM,
                            EROFS,  EISDIR,  ETXTBSY,      ENOSPC, EFBIG,  EDQUOT};
    // A set drops duplicates, so two unmapped errors that got the same code would leave it smaller
    // than the number of errors tried.
    QSet<int> codes;
    // Also meets numbers above 99, where on Linux 100, 101 and 106 are network errors but the same
    // codes here mean end of file, full disk and bad number.
    for (int err = 0; err < 256; ++err) {
        if (mapped.contains(err))
            continue;
        const int code = DictIoError::codeForErrno(err);
        // A failed check leaves the function at once, so the message carries the error number the
        // loop had reached.
        QVERIFY2(!NamedCodes.contains(code) && code != DictIoError::NotOpen, qPrintable(QString::number(err)));
        QCOMPARE(messageOf(code), QStringLiteral("I/O error %1").arg(code));
        codes.insert(code);
    }
    // Different errors stay told apart by their numbers.
    QCOMPARE(codes.size(), 256 - mapped.size());
}

// Runs the tests with a QCoreApplication, so no display is needed. The moc file is included below
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestDictIoError)
#include "tst_dictioerror.moc"
