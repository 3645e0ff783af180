// How many translations of a dictionary do not fit the window's translation box, and whether
// each of them, and only they, show a scroll bar there. The main window opens offscreen on the
// Dic.dat of the current folder; words of records picked at random (from one seed) are put
// into the search box one after another, as a paste puts them, and the translation each
// shows is judged twice: by the box's scroll bar, and by a plain text box of the size, font
// and margins of the box's text area with no bar, whose last line either lies in sight or not.
//
//     cd FOLDER && build/bench/boxfit [--words 600] [--seed 20270104]

#include "failure/failure.h"
#include "platform/inputlanguage.h"
#include "silentnotifier.h"
#include "ui/mainwindow.h"
#include "ui/searchbox.h"
#include "ui/translationbox.h"

#include "dict/dictentry.h"
#include "dict/dictfile.h"
#include "text/entrytext.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>

#include <cstdio>
#include <random>
#include <set>

namespace {
void settle()
{
    // The scroll bar comes and goes through a queued call.
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

// Whether all of `edit`'s text is in sight from its top.
bool inSight(QPlainTextEdit &edit)
{
    edit.verticalScrollBar()->setValue(0);
    QTextCursor end(edit.document());
    end.movePosition(QTextCursor::End);
    const QRect last = edit.cursorRect(end);
    return last.top() >= 0 && last.bottom() < edit.viewport()->height();
}
} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Counts the translations that do not fit the translation box."));
    parser.addHelpOption();
    const QCommandLineOption wordsOption(QStringLiteral("words"), QStringLiteral("Words to look up (600)."),
                                         QStringLiteral("N"), QStringLiteral("600"));
    const QCommandLineOption seedOption(QStringLiteral("seed"), QStringLiteral("The random seed (20270104)."),
                                        QStringLiteral("N"), QStringLiteral("20270104"));
    parser.addOptions({wordsOption, seedOption});
    parser.process(app);
    const int wanted = parser.value(wordsOption).toInt();
    const unsigned seed = parser.value(seedOption).toUInt();

    std::vector<QString> words;
    try {
        DictFile file;
        file.openForReading("Dic.dat");
        const std::int64_t count = file.count();
        if (count == 0)
            throw Failure("Dic.dat holds no records");
        std::mt19937 random(seed);
        std::uniform_int_distribution<std::int64_t> pick(0, count - 1);
        std::set<QString> seen;
        for (int tries = 0; int(words.size()) < wanted && tries < wanted * 20; ++tries) {
            file.seek(pick(random));
            const QString word = EntryText::word(file.readEntry());
            if (!word.isEmpty() && seen.insert(word).second)
                words.push_back(word);
        }
        file.close();
    } catch (const std::exception &failure) {
        std::fprintf(stderr, "boxfit: %s\n", failure.what());
        return exitStatus(ExitCode::Failed);
    }

    SilentNotifier notifier;
    InputLanguage language;
    MainWindow form(notifier, language);
    form.show();
    TranslationBox *box = form.translationBox();
    settle();

    // The box's text area with no bar, as a plain box of its own.
    QPlainTextEdit plain;
    plain.setFrameStyle(QFrame::NoFrame);
    plain.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    plain.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    plain.setFont(box->font());
    plain.document()->setDocumentMargin(box->document()->documentMargin());
    plain.resize(box->viewport()->size());
    plain.show();

    int shown = 0, hidden = 0, hiddenWithBar = 0, hiddenWithoutBar = 0, fittingWithBar = 0;
    QStringList examples;
    for (const QString &word : words) {
        form.searchBox()->setText(word);
        settle();
        const QString text = box->text();
        if (text.isEmpty())
            continue;
        ++shown;
        plain.setPlainText(text);
        settle();
        const bool fits = inSight(plain);
        const bool bar = box->verticalScrollBar()->isVisible();
        if (!fits) {
            ++hidden;
            ++(bar ? hiddenWithBar : hiddenWithoutBar);
            if (examples.size() < 12)
                examples.append(word);
        } else if (bar) {
            ++fittingWithBar;
        }
    }
    form.searchBox()->setText(QString());

    std::printf("words looked up:                 %zu (seed %u)\n", words.size(), seed);
    std::printf("translations shown:              %d\n", shown);
    std::printf("that do not fit the box:         %d (%.1f%%)\n", hidden, shown ? 100.0 * hidden / shown : 0.0);
    std::printf("  of them with a scroll bar:     %d\n", hiddenWithBar);
    std::printf("  of them without one:           %d\n", hiddenWithoutBar);
    std::printf("that fit, with a scroll bar:     %d\n", fittingWithBar);
    std::printf("some that do not fit:            %s\n", qPrintable(examples.join(QStringLiteral(", "))));
    if (!notifier.errors.isEmpty()) {
        std::fprintf(stderr, "boxfit: the window failed: %s\n", qPrintable(notifier.errors.join(u'\n')));
        return exitStatus(ExitCode::Failed);
    }
    return exitStatus(hiddenWithoutBar == 0 && fittingWithBar == 0 ? ExitCode::Success : ExitCode::NotDone);
}
