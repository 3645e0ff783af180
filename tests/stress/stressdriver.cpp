// One of several programs that use one Dic.dat at once, for the stress test (tst_stress). It
// opens the main window offscreen in the current directory and, for a given time, adds words
// of its own (p<id>w<n>), changes and deletes words it added and looks words up, through the
// window's controls as a user's actions reach them: the search box's text, a click on the
// word in the list, the translation box's text, the action and Delete buttons. Every box is
// answered at once by the recording notifier.
//
// It prints a line for every command the window reported done, and only then:
//   added WORD TRANSLATION / changed WORD TRANSLATION / deleted WORD
// and for every box a write showed other than its own message, or a failure of a step:
//   error WHAT
// A look-up or a click in the list reads without a turn, so it may read the file in the
// middle of another program's delete and miss or doubly see a record; a step that finds its
// own word missing that way is tried again and counted, printed as
//   reread WHAT
// At the end it prints "operations N" and "rereads N".
//
// Usage: stressdriver ID MILLISECONDS SEED

#include "ui/searchbox.h"
#include "ui/translationbox.h"
#include "ui/wordlist.h"
#include "windowsupport/mainwindowfixture.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>

#include <chrono>
#include <cstdio>
#include <map>
#include <random>
#include <string>

namespace {
const QString Added = QStringLiteral("message: Д о б а в л е н о");
const QString Corrected = QStringLiteral("message: И с п р а в л е н о");
const QString Deleted = QStringLiteral("message: У д а л е н о");

// How often a step that read around another program's delete is tried again.
constexpr int Retries = 20;

class Driver
{
public:
    Driver(int id, std::uint64_t seed)
        : m_id(id)
        , m_random(seed)
    {
    }

    bool start() { return m_window.show(); }

    // One action, picked at random: add most often, then change, delete and look-up.
    void act()
    {
        const int pick = std::uniform_int_distribution<int>(0, 99)(m_random);
        if (pick < 40 || m_present.empty())
            add();
        else if (pick < 65)
            change();
        else if (pick < 85)
            remove();
        else
            lookUp();
        ++m_operations;
    }

    void finish() const
    {
        std::printf("operations %d\nrereads %d\n", m_operations, m_rereads);
        std::fflush(stdout);
    }

private:
    MainWindow &form() { return m_window.form; }

    QString wordName(int n) const { return QStringLiteral("p%1w%2").arg(m_id).arg(n); }
    // A translation that names its word and version, with enough bytes after them that a
    // record torn from two writes would not pass as any whole one.
    static QString translationOf(const QString &word, int version)
    {
        QString text = QStringLiteral("%1 v%2 ").arg(word).arg(version);
        while (text.size() < 120)
            text += QStringLiteral("%1.").arg(version);
        return text;
    }

    QString pickPresent()
    {
        auto it = m_present.begin();
        std::advance(it, std::uniform_int_distribution<std::size_t>(0, m_present.size() - 1)(m_random));
        return it->first;
    }

    void search(const QString &text)
    {
        // A changed text runs the look-up; an equal one would not, so the box is emptied first.
        form().searchBox()->setText(QString());
        form().searchBox()->setText(text);
    }

    // The boxes since the last call; a box other than `expected` is an error.
    bool expectBoxes(const QStringList &expected, const char *what)
    {
        const QStringList boxes = m_window.notifier.take();
        if (boxes == expected)
            return true;
        std::printf("error %s: %s\n", what, qPrintable(boxes.join(QStringLiteral(" / "))));
        return false;
    }

    void reread(const char *what, const QString &word)
    {
        ++m_rereads;
        std::printf("reread %s %s\n", what, qPrintable(word));
    }

    void add()
    {
        const QString word = wordName(m_next++);
        const QString translation = translationOf(word, 0);
        search(word);
        if (!expectBoxes({}, "look-up before add"))
            return;
        form().translationBox()->setText(translation);
        if (form().actionButton()->text() != u"Add") {
            std::printf("error add offered as '%s'\n", qPrintable(form().actionButton()->text()));
            return;
        }
        QTest::mouseClick(form().actionButton(), Qt::LeftButton);
        if (!expectBoxes({Added}, "add"))
            return;
        m_present[word] = 0;
        std::printf("added %s %s\n", qPrintable(word), qPrintable(translation));
    }

    void change()
    {
        const QString word = pickPresent();
        const int version = m_present[word] + 1;
        const QString translation = translationOf(word, version);
        // The word must be selected in the list for Change to be offered.
        bool selected = false;
        for (int attempt = 0; attempt < Retries && !selected; ++attempt) {
            search(word);
            selected =
                m_window.clickWord(word) && form().translationBox()->text() == translationOf(word, m_present[word]);
            const QStringList boxes = m_window.notifier.take();
            if (!boxes.isEmpty() || !selected) {
                selected = false;
                reread("change", word + QStringLiteral(" ") + boxes.join(QStringLiteral(" / ")));
            }
        }
        if (!selected) {
            std::printf("error change: %s never listed with its translation\n", qPrintable(word));
            return;
        }
        form().translationBox()->setText(translation);
        if (form().actionButton()->text() != u"Change") {
            std::printf("error change offered as '%s'\n", qPrintable(form().actionButton()->text()));
            return;
        }
        QTest::mouseClick(form().actionButton(), Qt::LeftButton);
        if (!expectBoxes({QStringLiteral("beep"), Corrected}, "change"))
            return;
        m_present[word] = version;
        std::printf("changed %s %s\n", qPrintable(word), qPrintable(translation));
    }

    void remove()
    {
        const QString word = pickPresent();
        search(word);
        const QStringList boxes = m_window.notifier.take();
        if (!boxes.isEmpty())
            reread("delete", word + QStringLiteral(" ") + boxes.join(QStringLiteral(" / ")));
        QTest::mouseClick(form().deleteButton(), Qt::LeftButton);
        if (!expectBoxes({Deleted}, "delete"))
            return;
        m_present.erase(word);
        std::printf("deleted %s\n", qPrintable(word));
    }

    void lookUp()
    {
        const int other = std::uniform_int_distribution<int>(0, 9)(m_random);
        const QString prefixes[] = {QStringLiteral("p"), QStringLiteral("p%1").arg(other),
                                    QStringLiteral("p%1w1").arg(other), QStringLiteral("base")};
        search(prefixes[std::uniform_int_distribution<int>(0, 3)(m_random)]);
        const QStringList boxes = m_window.notifier.take();
        if (!boxes.isEmpty())
            reread("look-up", boxes.join(QStringLiteral(" / ")));
    }

    MainWindowFixture m_window;
    int m_id;
    std::mt19937_64 m_random;
    std::map<QString, int> m_present; // own words in the file, with their translation's version
    int m_next = 0;
    int m_operations = 0;
    int m_rereads = 0;
};
} // namespace

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 4) {
        std::fprintf(stderr, "usage: stressdriver ID MILLISECONDS SEED\n");
        return 2;
    }
    const int id = args[1].toInt();
    const auto duration = std::chrono::milliseconds(args[2].toLongLong());
    Driver driver(id, args[3].toULongLong() * 1000 + static_cast<unsigned>(id));
    if (!driver.start()) {
        std::printf("error the window was not shown\n");
        return 1;
    }
    const auto end = std::chrono::steady_clock::now() + duration;
    while (std::chrono::steady_clock::now() < end)
        driver.act();
    driver.finish();
    return 0;
}
