/*
 * Drives the main window for tests through synthesized mouse events and reads its word list back
 * through the widget's own model. Words are turned into viewport points first, and the clicks are
 * then sent to those points, so the window must be shown before clicking.
 */
#include "windowsupport/mainwindowfixture.h"

#include "ui/searchbox.h"
#include "ui/translationbox.h"
#include "ui/wordlist.h"

#include <QHash>
#include <QPushButton>
#include <QTest>

#include <utility>

// The members are built in declaration order, so notifier and language exist before form receives
// them.
MainWindowFixture::MainWindowFixture(Dictionary dictionary)
    : form(notifier, language, std::move(dictionary))
{
}

bool MainWindowFixture::show()
{
    form.show();
    if (!QTest::qWaitForWindowExposed(&form))
        return false;
    form.activateWindow();
    return QTest::qWaitForWindowActive(&form);
}

QWidget *MainWindowFixture::control(const QString &name) const
{
    // An unknown name yields a null pointer, the default value of the hash.
    const QHash<QString, QWidget *> controls{
        {"searchBox", form.searchBox()},           {"wordList", form.wordList()},
        {"translationBox", form.translationBox()}, {"actionButton", form.actionButton()},
        {"deleteButton", form.deleteButton()},     {"exitButton", form.exitButton()},
        {"aboutButton", form.aboutButton()}};
    return controls.value(name);
}

QStringList MainWindowFixture::listed() const
{
    return wordsOf(*form.wordList());
}

QStringList MainWindowFixture::wordsOf(const WordList &list)
{
    QStringList words;
    for (int row = 0; row < list.count(); ++row)
        words.append(list.item(row));
    return words;
}

QPoint MainWindowFixture::placeOf(const QString &word, int occurrence) const
{
    for (int row = 0; row < form.wordList()->count(); ++row) {
        // The count drops only on a matching row, because && skips the decrement otherwise. With
        // cat, bird, cat and occurrence 1, row 0 lowers it to 0 and row 2 is returned.
        if (form.wordList()->item(row) == word && occurrence-- == 0)
            return form.wordList()->visualRect(form.wordList()->model()->index(row, 0)).center();
    }
    return {-1, -1};
}

bool MainWindowFixture::clickWord(const QString &word, int occurrence)
{
    const QPoint place = placeOf(word, occurrence);
    if (place.x() < 0)
        return false;
    QTest::mouseClick(form.wordList()->viewport(), Qt::LeftButton, {}, place);
    return true;
}

bool MainWindowFixture::doubleClickWord(const QString &word)
{
    const QPoint place = placeOf(word, 0);
    if (place.x() < 0)
        return false;
    doubleClickAt(place);
    return true;
}

void MainWindowFixture::doubleClickAt(QPoint place)
{
    QWidget *viewport = form.wordList()->viewport();
    QTest::mouseClick(viewport, Qt::LeftButton, {}, place);
    QTest::mouseDClick(viewport, Qt::LeftButton, {}, place);
    // The double-click event stands for the second press, so this release is needed to let the
    // button go.
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, place);
}
