#include "windowuser.h"

#include "searchbox.h"
#include "translationbox.h"
#include "typing.h"

#include <QApplication>
#include <QClipboard>
#include <QPushButton>
#include <QTest>

WindowUser::WindowUser()
{
    if (!show())
        qFatal("the main window was not shown");
}

void WindowUser::search(const QString &text)
{
    QTest::mouseClick(form.Edit1, Qt::LeftButton, {}, QPoint(5, form.Edit1->height() / 2));
    if (!form.Edit1->text().isEmpty())
        QTest::keyClick(form.Edit1, Qt::Key_A, Qt::ControlModifier);
    Typing::type(form.Edit1, text);
}

void WindowUser::clearSearch()
{
    QTest::mouseClick(form.Edit1, Qt::LeftButton, {}, QPoint(5, form.Edit1->height() / 2));
    QTest::keyClick(form.Edit1, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(form.Edit1, Qt::Key_Backspace);
}

void WindowUser::typeTranslation(const QString &text)
{
    QTest::mouseClick(form.Memo1->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
    if (!form.Memo1->text().isEmpty())
        QTest::keyClick(form.Memo1, Qt::Key_A, Qt::ControlModifier);
    Typing::type(form.Memo1, text);
}

void WindowUser::paste(QWidget *box, const QString &text)
{
    QApplication::clipboard()->setText(text);
    QTest::keySequence(box, QKeySequence::Paste);
}

void WindowUser::clickAction()
{
    QTest::mouseClick(form.Button1, Qt::LeftButton);
}

void WindowUser::clickDelete()
{
    QTest::mouseClick(form.Button2, Qt::LeftButton);
}

void WindowUser::prepare(Command command, const QString &word)
{
    switch (command) {
    case Command::LookUp:
        break;
    case Command::Add:
        search("eel");
        typeTranslation(QStringLiteral("угорь"));
        QCOMPARE(caption(), QStringLiteral("Add"));
        break;
    case Command::Change:
        search(word);
        QVERIFY(clickWord(word));
        typeTranslation(QStringLiteral("пташка"));
        QCOMPARE(caption(), QStringLiteral("Change"));
        break;
    case Command::Delete:
        search(word);
        break;
    case Command::ClickWord:
        search("c");
        QCOMPARE(listed(), QStringList{"cat"});
        break;
    }
}

void WindowUser::carryOut(Command command)
{
    switch (command) {
    case Command::LookUp:
        search("c");
        break;
    case Command::Add:
    case Command::Change:
        clickAction();
        break;
    case Command::Delete:
        clickDelete();
        break;
    case Command::ClickWord:
        QVERIFY(clickWord("cat"));
        break;
    }
}

QString WindowUser::search() const
{
    return form.Edit1->text();
}

QString WindowUser::translation() const
{
    return form.Memo1->text();
}

QString WindowUser::caption() const
{
    return form.Button1->text();
}

QString WindowUser::title() const
{
    return form.windowTitle();
}
