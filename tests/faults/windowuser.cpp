#include "windowuser.h"

#include "searchbox.h"
#include "translationbox.h"
#include "typing.h"
#include "wordlist.h"

#include <QApplication>
#include <QClipboard>
#include <QPushButton>
#include <QTest>

WindowUser::WindowUser()
    : form(notifier, layouts)
{
    form.show();
    if (!QTest::qWaitForWindowExposed(&form))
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

QPoint WindowUser::placeOf(const QString &word) const
{
    for (int row = 0; row < form.ListBox1->count(); ++row) {
        if (form.ListBox1->item(row) == word)
            return form.ListBox1->visualRect(form.ListBox1->model()->index(row, 0)).center();
    }
    return {-1, -1};
}

bool WindowUser::clickWord(const QString &word)
{
    const QPoint place = placeOf(word);
    if (place.x() < 0)
        return false;
    QTest::mouseClick(form.ListBox1->viewport(), Qt::LeftButton, {}, place);
    return true;
}

bool WindowUser::doubleClickWord(const QString &word)
{
    const QPoint place = placeOf(word);
    if (place.x() < 0)
        return false;
    // A double click is a press, a release and then the second press.
    QTest::mouseClick(form.ListBox1->viewport(), Qt::LeftButton, {}, place);
    QTest::mouseDClick(form.ListBox1->viewport(), Qt::LeftButton, {}, place);
    QTest::mouseRelease(form.ListBox1->viewport(), Qt::LeftButton, {}, place);
    return true;
}

QStringList WindowUser::listed() const
{
    QStringList words;
    for (int row = 0; row < form.ListBox1->count(); ++row)
        words.append(form.ListBox1->item(row));
    return words;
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
