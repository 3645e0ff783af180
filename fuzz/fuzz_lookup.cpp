// A whole look-up over an arbitrary Dic.dat. The input is written as the dictionary; the main
// window, offscreen, gets as its search text the beginning of the first record's word (its
// length taken from the input's last byte), then a click and a double click on a word of the
// list. What the window shows is checked against a plain reading of the input: every word
// that begins with the search text, the translation of the last exact match, the number of
// whole records in the title, and no error box, since the file is there and readable.

#include "dict/dictentry.h"
#include "platform/inputlanguage.h"
#include "support/recordingnotifier.h"
#include "text/cp1251text.h"
#include "text/entrytext.h"
#include "ui/mainwindow.h"
#include "ui/searchbox.h"
#include "ui/translationbox.h"
#include "ui/wordlist.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {
struct Session
{
    QTemporaryDir dir;
    RecordingNotifier notifier;
    InputLanguage language;
    MainWindow *form = nullptr;
};

// Lives as long as the process: a window and its application are made once, not per input.
Session *session = nullptr;

void require(bool holds, const char *what)
{
    if (!holds) {
        std::fprintf(stderr, "look-up: %s\n", what);
        if (session) {
            for (const QString &event : std::as_const(session->notifier.events))
                std::fprintf(stderr, "  %s\n", qPrintable(event));
        }
        std::abort();
    }
}

std::vector<DictEntry> recordsOf(const std::uint8_t *data, std::size_t size)
{
    std::vector<DictEntry> records(size / DictEntry::RecordSize);
    for (std::size_t i = 0; i < records.size(); ++i)
        std::memcpy(records[i].bytes().data(), data + i * DictEntry::RecordSize, DictEntry::RecordSize);
    return records;
}

// The translation as the translation box holds it: the box breaks lines at a lone carriage
// return as well, and gives every break back as a line feed.
QString shownTranslation(const DictEntry &record)
{
    return EntryText::translation(record).replace(u'\r', u'\n');
}

QStringList sorted(QStringList words)
{
    std::sort(words.begin(), words.end());
    return words;
}

QStringList listed(const WordList &list)
{
    QStringList words;
    for (int row = 0; row < list.count(); ++row)
        words.append(list.item(row));
    return words;
}

void writeDictionary(const std::uint8_t *data, std::size_t size)
{
    QFile file(QString::fromLatin1(Dictionary::FileName));
    require(file.open(QIODevice::WriteOnly | QIODevice::Truncate), "cannot write Dic.dat");
    require(file.write(reinterpret_cast<const char *>(data), static_cast<qint64>(size)) == static_cast<qint64>(size),
            "cannot write Dic.dat");
}

void clickRow(WordList &list, int row, bool twice)
{
    const QModelIndex index = list.model()->index(row, 0);
    list.scrollTo(index);
    const QPoint place = list.visualRect(index).center();
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, place);
    if (twice) {
        QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, place);
        QTest::mouseRelease(list.viewport(), Qt::LeftButton, {}, place);
    }
}

void checkLookUp(const std::vector<DictEntry> &records, const std::string &key)
{
    MainWindow &form = *session->form;
    QStringList words;
    QString translation;
    for (const DictEntry &record : records) {
        if (!record.word().starts_with(key))
            continue;
        words.append(EntryText::word(record));
        if (record.word().size() == key.size())
            translation = shownTranslation(record);
    }
    require(sorted(listed(*form.wordList())) == sorted(words), "the list holds every word that begins with the text");
    require(form.translationBox()->text() == translation, "the translation box shows the last exact match");
    require(form.windowTitle() == QString::number(records.size() + 1), "the title counts the whole records");
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int qtArgc = 1;
    static char *qtArgv[] = {(*argv)[0], nullptr};
    (void)argc;
    new QApplication(qtArgc, qtArgv);
    session = new Session;
    require(session->dir.isValid() && QDir::setCurrent(session->dir.path()), "no temporary directory");
    session->form = new MainWindow(session->notifier, session->language);
    session->form->show();
    require(QTest::qWaitForWindowExposed(session->form), "the window was not shown");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    MainWindow &form = *session->form;
    writeDictionary(data, size);
    const std::vector<DictEntry> records = recordsOf(data, size);
    session->notifier.events.clear();

    std::string key = "a";
    if (!records.empty() && !records.front().word().empty()) {
        const std::string_view word = records.front().word();
        const std::size_t length = size > 0 ? 1 + data[size - 1] % word.size() : word.size();
        key = std::string(word.substr(0, length));
    }
    form.searchBox()->setText(Cp1251Text::decode(key));
    require(session->notifier.events.isEmpty(), "a look-up over a readable file shows no box");
    checkLookUp(records, key);

    if (form.wordList()->count() > 0) {
        const int row = size > 0 ? data[0] % form.wordList()->count() : 0;
        const QString word = form.wordList()->item(row);
        const std::optional<std::string> wordBytes = EntryText::wordBytes(word);
        require(wordBytes.has_value(), "a listed word can be stored");
        // The rows of a word stored several times stand for its records in file order: the n-th
        // row of the word shows the n-th of them.
        int earlierRows = 0;
        for (int r = 0; r < row; ++r)
            earlierRows += form.wordList()->item(r) == word ? 1 : 0;
        auto own = records.end();
        for (auto it = records.begin(); it != records.end(); ++it) {
            if (it->word() == *wordBytes && earlierRows-- == 0) {
                own = it;
                break;
            }
        }
        require(own != records.end(), "a listed word is in the file");

        clickRow(*form.wordList(), row, false);
        require(session->notifier.events.isEmpty(), "a click on a listed word shows no box");
        require(form.wordList()->selectedText() == word, "the click selects the word");
        require(form.translationBox()->text() == shownTranslation(*own), "a click shows its own record's translation");

        clickRow(*form.wordList(), row, true);
        require(session->notifier.events.isEmpty(), "a double click on a listed word shows no box");
        require(form.searchBox()->text() == word, "a double click puts the word in the search box");
        // The search box already holding the word, the double click runs no look-up.
        if (*wordBytes == key)
            require(form.translationBox()->text() == shownTranslation(*own), "the click's translation stays");
        else
            checkLookUp(records, *wordBytes);
    }

    form.searchBox()->setText(QString());
    return 0;
}
