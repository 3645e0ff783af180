// The main window against a model of it: thousands of random user actions (typing in the
// search box, clicks and double clicks in the list, typing in the translation box, the action
// and Delete buttons, About and back) on one window, each also applied to a small model of
// the dictionary and the window written here from the window's rules. After every action the
// bytes of Dic.dat, the list, the selection, both boxes, the action button's caption, the
// title and the boxes shown must be the model's.
//
// Each start file runs with a fixed seed and with one from the clock. A failure names its
// seed and action; TARLO_MODEL_SEED=N runs every start file with that seed only, and
// TARLO_MODEL_ACTIONS=N sets the actions per run (CONTRIBUTING.md: "The stress and model tests").

#include "dictfixture.h"
#include "recordedevents.h"
#include "ui/aboutwindow.h"
#include "ui/searchbox.h"
#include "ui/translationbox.h"
#include "ui/wordlist.h"
#include "windowuser.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPushButton>
#include <QTest>

#include <algorithm>
#include <iconv.h>
#include <optional>
#include <random>

using Fixture::cp1251;

namespace {
constexpr qsizetype Rec = 302;
constexpr quint64 FixedSeed = 20261222;
constexpr qsizetype MaxRecords = 60;

const QString Change = QStringLiteral("Change");
const QString Add = QStringLiteral("Add");

// Windows-1251 bytes as text, through iconv rather than the program's own code page.
QString decode(const QByteArray &bytes)
{
    if (bytes.isEmpty())
        return {};
    iconv_t cd = iconv_open("UTF-8", "CP1251");
    QByteArray in = bytes;
    QByteArray out(bytes.size() * 3, '\0');
    char *inPtr = in.data();
    char *outPtr = out.data();
    size_t inLeft = size_t(in.size()), outLeft = size_t(out.size());
    const size_t rc = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
    iconv_close(cd);
    if (rc == size_t(-1))
        qFatal("not Windows-1251 text in the model");
    out.resize(out.size() - qsizetype(outLeft));
    return QString::fromUtf8(out);
}

QByteArray encode(const QString &text)
{
    return QByteArray::fromStdString(cp1251(text.toUtf8().constData()));
}

// The list's order: case-insensitive, words equal but for case in binary order.
bool textOrder(const QString &a, const QString &b)
{
    const int folded = QString::compare(a, b, Qt::CaseInsensitive);
    return folded != 0 ? folded < 0 : a < b;
}

QByteArray field(const QByteArray &record, int offset, int capacity)
{
    return record.mid(offset + 1, std::min(int(static_cast<unsigned char>(record[offset])), capacity));
}
QByteArray wordOf(const QByteArray &record)
{
    return field(record, 0, 50);
}
QByteArray translationOf(const QByteArray &record)
{
    return field(record, 51, 250);
}

// The dictionary and the window as the window's rules say they must be.
struct Model
{
    QByteArray file;
    QString search;
    QStringList list;
    QList<qsizetype> places; // of each row's record
    int selected = -1;
    // The row whose record the last click showed: Change and Delete act on that record while
    // the row is selected and the search box holds its word.
    int shown = -1;
    // The record whose translation typing showed, the last with the search text: Delete acts
    // on it while no row is selected.
    qsizetype typedPlace = -1;
    QString translation;
    QString caption;
    QString title = QStringLiteral("TarloDictionary");
    QStringList events; // the boxes of the action being modelled

    qsizetype count() const { return file.size() / Rec; }
    QByteArray record(qsizetype place) const { return file.mid(place * Rec, Rec); }
    QString selectedText() const { return selected < 0 ? QString() : list[selected]; }

    static QString boxText(const QByteArray &storedTranslation)
    {
        return decode(storedTranslation).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    }

    qsizetype firstWith(const QByteArray &word) const
    {
        for (qsizetype place = 0; place < count(); ++place) {
            if (wordOf(record(place)) == word)
                return place;
        }
        return -1;
    }

    // The search text changed: every word that begins with it, byte for byte, in the list's
    // order, the translation of the last record whose word equals it, and the count.
    // The records of one word are listed in file order, each row standing for its record.
    void lookUp()
    {
        list.clear();
        places.clear();
        selected = -1;
        shown = -1;
        typedPlace = -1;
        translation.clear();
        if (!search.isEmpty()) {
            title = QString::number(count() + 1);
            const QByteArray prefix = encode(search);
            QList<std::pair<QString, qsizetype>> rows;
            for (qsizetype place = 0; place < count(); ++place) {
                const QByteArray word = wordOf(record(place));
                if (!word.startsWith(prefix))
                    continue;
                if (word.size() == prefix.size()) {
                    translation = boxText(translationOf(record(place)));
                    typedPlace = place;
                }
                rows.append({decode(word), place});
            }
            std::stable_sort(rows.begin(), rows.end(),
                             [](const auto &a, const auto &b) { return textOrder(a.first, b.first); });
            for (const auto &[word, place] : rows) {
                list << word;
                places << place;
            }
        }
        caption = !search.isEmpty() && !translation.isEmpty() ? Change : QString();
    }

    // The search box only reports a text that differs.
    void setSearch(const QString &text)
    {
        if (text == search)
            return;
        search = text;
        lookUp();
    }

    void updateCaption()
    {
        if (translation.isEmpty())
            caption.clear();
        else if (search == selectedText())
            caption = Change;
        else
            caption = Add;
    }

    // The translation box only reports a text that differs.
    void setTranslation(const QString &text)
    {
        if (text == translation)
            return;
        translation = text;
        updateCaption();
    }

    // Typing `text` over the translation box's text (selected all first when it holds any):
    // every key that changes the text reports it, the last with the whole text.
    void typeTranslation(const QString &text)
    {
        if (text.size() >= 2 && text == translation) {
            translation.clear(); // the first key replaced it all
            setTranslation(text);
            return;
        }
        setTranslation(text);
    }

    // Typing `text` over the search text, selected all first when there is one: unlike an
    // assigned text, a typed key reports a change even when it replaces the text by an equal
    // one. A space typed into the empty box is refused; typing nothing changes nothing.
    void typeSearch(const QString &text)
    {
        QString typed = text;
        while (search.isEmpty() && typed.startsWith(u' '))
            typed.remove(0, 1);
        if (typed.isEmpty())
            return;
        search = typed;
        lookUp();
    }

    // Only this window writes the file, so a row's record is still where the list found it.
    void clickRow(int row)
    {
        selected = row;
        shown = row;
        translation.clear();
        setTranslation(boxText(translationOf(record(places[row]))));
    }

    // The selected row's record, when it is the row shown and the search text is its word;
    // otherwise the first whose word is the search text.
    qsizetype target() const
    {
        if (selected >= 0 && selected == shown && search == selectedText())
            return places[selected];
        return firstWith(encode(search));
    }

    // The record Change and Delete act on: the one whose translation the window shows, the
    // selected row's (target), or with no row selected the one typing showed.
    qsizetype actedOn() const
    {
        if (selected < 0 && typedPlace >= 0)
            return typedPlace;
        return target();
    }

    // What follows every command that reaches its end.
    void endCommand() { setSearch(QString()); }

    void pressAction()
    {
        if (caption.isEmpty()) {
            events << Events::EnterWord;
            return;
        }
        const QByteArray word = encode(search);
        const QByteArray stored = encode(QString(translation).replace(u'\n', QStringLiteral("\r\n")));
        if (caption == Add) {
            QByteArray added = Fixture::record(word.toStdString(), stored.toStdString());
            file = file.left(count() * Rec) + added;
            events << Events::Added;
            title = QString::number(count() + 1);
        } else {
            if (count() == 0) {
                events << Events::ReadBeyondEnd;
                return;
            }
            const qsizetype place = actedOn();
            if (place >= 0) {
                events << QStringLiteral("beep");
                setSearch(QString::number(place + 1));
                file[place * Rec + 51] = char(stored.size());
                file.replace(place * Rec + 52, stored.size(), stored);
                events << Events::Corrected;
            }
        }
        endCommand();
    }

    void pressDelete()
    {
        if (count() == 0) {
            events << Events::ReadBeyondEnd;
            return;
        }
        const qsizetype place = actedOn();
        if (place >= 0) {
            file = file.left(place * Rec) + file.mid((place + 1) * Rec, (count() - place - 1) * Rec);
            events << Events::Deleted;
            title = QString::number(count() + 1);
        }
        endCommand();
    }
};

// Start files: duplicates, words equal but for case, shared prefixes, stray bytes, records
// untidy after their texts, an empty word, an empty translation, length bytes beyond their
// fields, and a file with no whole record.
QByteArray startFile(const QString &name)
{
    using Fixture::untidyRecord;
    if (name == u"empty")
        return {};
    if (name == u"stray bytes only")
        return QByteArray(150, '\x5a');
    QByteArray file = untidyRecord("cat", "kot", 'a') + Fixture::record("cats", cp1251("коты"))
                      + untidyRecord("Cat", "Kot", 'b') + Fixture::record("dog", cp1251("собака"))
                      + untidyRecord("cat", cp1251("кошка"), 'c') + Fixture::record("car", "one\r\ntwo")
                      + Fixture::record("do", "delat") + Fixture::record("1", "odin")
                      + Fixture::record(cp1251("кот"), "cat");
    if (name == u"duplicates and stray bytes")
        return file + QByteArray(100, '\x7f');
    // untidy: an empty word, an empty translation, a word and a translation whose length
    // bytes are beyond their fields.
    QByteArray oversized(Rec, 't');
    oversized[0] = char(200);
    oversized.replace(1, 50, QByteArray(50, 'x'));
    oversized[51] = char(255);
    return file + untidyRecord("", "pusto", 'd') + untidyRecord("dove", "", 'e') + oversized
           + Fixture::record("cat", "third");
}

// The texts the random user types: shared prefixes, words the files hold and words they do
// not, capitals, Cyrillic, digits (which the change's look-up of a record number meets), an
// inner, a leading and a trailing space.
const QStringList SearchTexts = {"c",  "ca", "cat", "cats", "Cat",   "C",   "car",       "card",
                                 "d",  "do", "dog", "dove", "x",     "xx",  "ice cream", "1",
                                 "12", "2",  "к",   "кот",  "кошка", " ca", "cat "};
const QStringList TranslationTexts = {"kot", "koshka", "кот", "кошка", "a", "b", "one\ntwo", "x", "ab"};

enum class Action {
    TypeSearch,
    ClearSearch,
    ClickRow,
    DoubleClickRow,
    ClickBelowWords,
    DoubleClickBelowWords,
    TypeTranslation,
    ClearTranslation,
    PressAction,
    PressDelete,
    AboutAndBack,
    TypeHeldWord, // only to cut a grown dictionary back
};

// How often each action is picked, out of the sum.
const std::vector<std::pair<Action, int>> Weights = {
    {Action::TypeSearch, 22},      {Action::ClearSearch, 3},      {Action::ClickRow, 16},
    {Action::DoubleClickRow, 6},   {Action::ClickBelowWords, 2},  {Action::DoubleClickBelowWords, 2},
    {Action::TypeTranslation, 16}, {Action::ClearTranslation, 3}, {Action::PressAction, 17},
    {Action::PressDelete, 10},     {Action::AboutAndBack, 1},
};

class RandomUser
{
public:
    RandomUser(WindowUser &user, AboutWindow &about, quint64 seed)
        : m_user(user)
        , m_about(about)
        , m_random(seed)
    {
    }

    // Picks an action the window allows now, carries it out on the window and on the model,
    // and says what it did.
    QString act(Model &model)
    {
        // A dictionary grown past MaxRecords is cut back by typing words it holds and deleting
        // them more often, so that a long run keeps exploring files of the size it began with
        // instead of ever longer look-ups.
        if (model.count() > MaxRecords && std::bernoulli_distribution(0.5)(m_random))
            return tryAction(std::bernoulli_distribution(0.5)(m_random) ? Action::PressDelete : Action::TypeHeldWord,
                             model);
        for (;;) {
            const Action action = pick();
            const QString done = tryAction(action, model);
            if (!done.isEmpty())
                return done;
        }
    }

    // What went wrong with the window that no comparison shows, or nothing.
    const QString &fault() const { return m_fault; }

private:
    Action pick()
    {
        int total = 0;
        for (const auto &[action, weight] : Weights)
            total += weight;
        int roll = std::uniform_int_distribution<int>(0, total - 1)(m_random);
        for (const auto &[action, weight] : Weights) {
            if (roll < weight)
                return action;
            roll -= weight;
        }
        return Action::TypeSearch;
    }

    template <typename T>
    const T &oneOf(const QList<T> &items)
    {
        return items[std::uniform_int_distribution<qsizetype>(0, items.size() - 1)(m_random)];
    }

    WordList &list() { return *m_user.form.wordList(); }

    QPoint rowPlace(int row)
    {
        const QModelIndex index = list().model()->index(row, 0);
        list().scrollTo(index);
        return list().visualRect(index).center();
    }

    // A point of the list's viewport below its last word, or nothing when the words fill it.
    std::optional<QPoint> belowWords()
    {
        const QPoint place(10, list().viewport()->height() - 3);
        if (list().indexAt(place).isValid())
            return std::nullopt;
        return place;
    }

    QString tryAction(Action action, Model &model)
    {
        switch (action) {
        case Action::TypeSearch: {
            const QString text = oneOf(SearchTexts);
            m_user.search(text);
            model.typeSearch(text);
            return "type search " + text;
        }
        case Action::ClearSearch:
            m_user.clearSearch();
            model.setSearch(QString());
            return "clear search";
        case Action::ClickRow:
        case Action::DoubleClickRow: {
            if (model.list.isEmpty())
                return {};
            const int row = std::uniform_int_distribution<int>(0, int(model.list.size()) - 1)(m_random);
            const QPoint place = rowPlace(row);
            model.clickRow(row);
            if (action == Action::ClickRow) {
                QTest::mouseClick(list().viewport(), Qt::LeftButton, {}, place);
                return QStringLiteral("click row %1").arg(row);
            }
            m_user.doubleClickAt(place);
            model.setSearch(model.selectedText());
            return QStringLiteral("double-click row %1").arg(row);
        }
        case Action::ClickBelowWords:
        case Action::DoubleClickBelowWords: {
            const std::optional<QPoint> place = belowWords();
            if (!place)
                return {};
            if (action == Action::ClickBelowWords) {
                QTest::mouseClick(list().viewport(), Qt::LeftButton, {}, *place);
                return "click below the words";
            }
            m_user.doubleClickAt(*place);
            model.setSearch(model.selectedText());
            return "double-click below the words";
        }
        case Action::TypeTranslation: {
            const QString text = oneOf(TranslationTexts);
            m_user.typeTranslation(text);
            model.typeTranslation(text);
            return "type translation " + QString(text).replace(u'\n', QStringLiteral("\\n"));
        }
        case Action::ClearTranslation:
            QTest::mouseClick(m_user.form.translationBox()->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
            QTest::keyClick(m_user.form.translationBox(), Qt::Key_A, Qt::ControlModifier);
            QTest::keyClick(m_user.form.translationBox(), Qt::Key_Backspace);
            model.setTranslation(QString());
            return "clear translation";
        case Action::PressAction:
            m_user.clickAction();
            model.pressAction();
            return "press " + (model.events.isEmpty() ? QStringLiteral("action") : model.events.join(", "));
        case Action::PressDelete:
            m_user.clickDelete();
            model.pressDelete();
            return "press Delete";
        case Action::TypeHeldWord: {
            const qsizetype place = std::uniform_int_distribution<qsizetype>(0, model.count() - 1)(m_random);
            const QString text = decode(wordOf(model.record(place)));
            m_user.search(text);
            model.typeSearch(text);
            return "type search " + text;
        }
        case Action::AboutAndBack:
            // The offscreen platform cannot raise either window when it is shown, and says so.
            if (QGuiApplication::platformName() == u"offscreen")
                QTest::ignoreMessage(QtWarningMsg, "This plugin does not support raise()");
            QTest::mouseClick(m_user.form.aboutButton(), Qt::LeftButton);
            if (m_user.form.isVisible() || !m_about.isVisible())
                m_fault = "About did not take the main window's place";
            if (QGuiApplication::platformName() == u"offscreen")
                QTest::ignoreMessage(QtWarningMsg, "This plugin does not support raise()");
            QTest::mouseClick(m_about.okButton(), Qt::LeftButton);
            if (!QTest::qWaitForWindowExposed(&m_user.form) || m_about.isVisible())
                m_fault = "the main window did not come back";
            return "About and back";
        }
        return {};
    }

    WindowUser &m_user;
    AboutWindow &m_about;
    std::mt19937_64 m_random;
    QString m_fault;
};

QString shown(const QString &text)
{
    return '"' + QString(text).replace(u'\n', QStringLiteral("\\n")) + '"';
}
QString shown(const QStringList &texts)
{
    QStringList each;
    for (const QString &text : texts)
        each << shown(text);
    return '(' + each.join(", ") + ')';
}
QString shown(int number)
{
    return QString::number(number);
}

// How the window differs from the model, or nothing.
QString difference(const WindowUser &user, const Model &model, const QStringList &events)
{
    QStringList differences;
    const auto compare = [&](const char *what, const auto &actual, const auto &expected) {
        if (actual != expected)
            differences << QStringLiteral("%1: window %2, model %3").arg(what, shown(actual), shown(expected));
    };
    const QByteArray file = Fixture::readFile();
    if (file != model.file) {
        qsizetype at = 0;
        while (at < std::min(file.size(), model.file.size()) && file[at] == model.file[at])
            ++at;
        differences << QStringLiteral("Dic.dat: %1 bytes, model %2, first difference at byte %3 (record %4)")
                           .arg(file.size())
                           .arg(model.file.size())
                           .arg(at)
                           .arg(at / Rec);
        const QByteArray actual = file.mid(at / Rec * Rec, Rec);
        const QByteArray expected = model.file.mid(at / Rec * Rec, Rec);
        differences << QStringLiteral("that record: window %1 = %2, model %3 = %4")
                           .arg(shown(decode(wordOf(actual))), shown(decode(translationOf(actual))),
                                shown(decode(wordOf(expected))), shown(decode(translationOf(expected))));
    }
    compare("boxes", events, model.events);
    compare("search", user.search(), model.search);
    compare("list", user.listed(), model.list);
    compare("selected row", user.form.wordList()->selectedRow(), model.selected);
    compare("translation", user.translation(), model.translation);
    compare("caption", user.caption(), model.caption);
    compare("title", user.title(), model.title);
    return differences.join(u'\n');
}

qint64 setting(const char *name, qint64 fallback)
{
    bool ok = false;
    const qint64 value = qEnvironmentVariable(name).toLongLong(&ok);
    return ok ? value : fallback;
}
} // namespace

class TestModel : public QObject
{
    Q_OBJECT

private slots:
    void randomActions_data();
    void randomActions();

private:
    qint64 m_actions = 0;
    qint64 m_milliseconds = 0;
};

void TestModel::randomActions_data()
{
    QTest::addColumn<QString>("start");
    QTest::addColumn<quint64>("seed");
    QTest::addColumn<int>("actions");

    const int actions = int(setting("TARLO_MODEL_ACTIONS", 1000));
    const QStringList starts = {"duplicates and stray bytes", "untidy records", "empty", "stray bytes only"};
    const qint64 chosen = setting("TARLO_MODEL_SEED", -1);
    const quint64 clock = quint64(QDateTime::currentMSecsSinceEpoch());
    for (const QString &start : starts) {
        if (chosen >= 0) {
            QTest::addRow("seed %lld: %s", chosen, qPrintable(start)) << start << quint64(chosen) << actions;
            continue;
        }
        QTest::addRow("fixed seed: %s", qPrintable(start)) << start << FixedSeed << actions;
        QTest::addRow("clock seed: %s", qPrintable(start)) << start << clock << actions;
    }
}

void TestModel::randomActions()
{
    QFETCH(QString, start);
    QFETCH(quint64, seed);
    QFETCH(int, actions);

    ScratchDir dir;
    Model model;
    model.file = startFile(start);
    Fixture::writeFile(model.file);
    WindowUser user;
    AboutWindow about;
    connectAboutWindow(user.form, about);
    RandomUser random(user, about, seed);

    QStringList recent;
    qsizetype largest = 0;
    QElapsedTimer timer;
    timer.start();
    for (int step = 1; step <= actions; ++step) {
        model.events.clear();
        recent << random.act(model);
        largest = std::max(largest, model.count());
        if (recent.size() > 12)
            recent.removeFirst();
        QString wrong = difference(user, model, user.notifier.take());
        if (!random.fault().isEmpty())
            wrong += random.fault();
        if (!wrong.isEmpty()) {
            QFAIL(qPrintable(QStringLiteral("seed %1, action %2 of %3 (repeat with TARLO_MODEL_SEED=%1)\n"
                                            "last actions: %4\n%5")
                                 .arg(seed)
                                 .arg(step)
                                 .arg(start, recent.join(QStringLiteral(" | ")), wrong)));
        }
    }
    m_actions += actions;
    m_milliseconds += timer.elapsed();
    qInfo("seed %llu: %d actions, at most %lld records, %lld actions per second so far", seed, actions, qint64(largest),
          m_milliseconds ? m_actions * 1000 / m_milliseconds : 0);
}

QTEST_MAIN(TestModel)
#include "tst_model.moc"
