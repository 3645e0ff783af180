#include "ui/mainwindow.h"

#include "dict/dictioerror.h"
#include "failure/failure.h"
#include "forms/reachedwords.h"
#include "platform/apptitle.h"
#include "platform/inputlanguage.h"
#include "platform/notifier.h"
#include "platform/windowactivation.h"
#include "text/cp1251.h"
#include "text/entrytext.h"
#include "text/wordorder.h"
#include "ui/firstplace.h"
#include "ui/focusring.h"
#include "ui/languagemark.h"
#include "ui/looks.h"
#include "ui/pushbutton.h"
#include "ui/searchbox.h"
#include "ui/translationbox.h"
#include "ui/windowframes.h"
#include "ui/wordlist.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLocale>
#include <QPushButton>
#include <QScreen>

#include <optional>
#include <utility>

namespace {
const QString WarningCaption = QStringLiteral("Warning");
const QString DictionaryNotFound = QStringLiteral("Словарь не найден!\rБудет создан новый словарь!!!");
const QString FileIsMade = QStringLiteral("File is Made");
const QString EnterWord = QStringLiteral("В в е д и т е    с л о в о");
const QString Added = QStringLiteral("Д о б а в л е н о");
const QString Corrected = QStringLiteral("И с п р а в л е н о");
const QString Deleted = QStringLiteral("У д а л е н о");

// Client area at the window's design size: 290 by 359 outside, less the sizeable frame
// (4 pixels each side) and the caption bar of the system it was laid out on.
constexpr QSize ClientSize(282, 332);
// That frame, the guess of a window manager's frame before it has framed the window.
constexpr QMargins DesignFrame(4, 23, 4, 4);
static_assert(ClientSize.width() + DesignFrame.left() + DesignFrame.right() == MainWindow::DesignOuterSize.width());
static_assert(ClientSize.height() + DesignFrame.top() + DesignFrame.bottom() == MainWindow::DesignOuterSize.height());

// The stored bytes of a box's text. The boxes take no character that the file cannot store,
// so this fails only for a text that reached a box some other way.
std::string storedBytes(const std::optional<std::string> &bytes)
{
    if (!bytes)
        throw Failure("The text holds a character that the dictionary cannot store");
    return *bytes;
}

// What the error box says of a file failure, with its figures where it has them. A name that
// leads to something other than a regular file, or through a link that is not followed, is told
// with the file's name, as the dictionary tool tells it: the file layer's words alone would not
// say which file is meant.
QString failureText(const DictIoError &failure, const std::string &path)
{
    QString message = QString::fromStdString(failure.message());
    // The figures behind it, as the tool gives them: the room a rewrite needs and the room free.
    if (!failure.detail().empty())
        message += QStringLiteral(": ") + QString::fromStdString(failure.detail());
    if (failure.code() != DictIoError::NotRegularFile && failure.code() != DictIoError::PlantedLink)
        return message;
    return QStringLiteral("%1: %2").arg(QFileInfo(QString::fromLocal8Bit(path)).fileName(), message);
}

// The title shows one more than the records the file holds.
QString titleFor(std::int64_t count)
{
    return QString::number(count + 1);
}

// The window's name for screen readers, with the count as the user would say it.
QString spokenNameFor(std::int64_t count)
{
    const QString number = QLocale(QLocale::English).toString(qlonglong(count));
    return QStringLiteral("TarloDictionary, %1 %2").arg(number, count == 1 ? u"word" : u"words");
}

// Takes a look-up's finds into the window: the translation box gets the translation of the
// last record whose word equals the search text, or is emptied when none does, and that record
// is kept with its place as the one the window shows; the words
// replace the list with their records' places. Both change once, when the look-up ends,
// however it ends: also when a failure ends it, so the finds until then are shown, and also
// when it finds nothing or cannot open the file, so the list and the box are then empty. A
// box that keeps its text is not laid out and drawn again.
class WordListSink : public PreparingSink<WordOrder::QuickKey>
{
public:
    WordListSink(WordList &list, TranslationBox &translationBox)
        : m_list(list)
        , m_translationBox(translationBox)
    {
    }
    ~WordListSink() override { flush(); }
    // Nothing runs inside the scan: the list and the box change as it ends (flush).
    bool mayChangeFile() const override { return false; }
    // The list's sort keys are worked out on the scan's threads.
    WordOrder::QuickKey prepareWord(std::string_view word) const override { return {WordOrder::quickKey(word)}; }
    void foundWith(const Find &find, WordOrder::QuickKey key) override
    {
        if (find.record)
            m_exact = SeenRecord{find.place, *find.record};
        m_words.append(find.word, find.place, key.value);
    }
    // The record whose translation the box shows, once the look-up has ended.
    const std::optional<SeenRecord> &shown() const { return m_exact; }
    void flush()
    {
        if (m_flushed)
            return;
        m_flushed = true;
        // The list first: it drops its selection, so the change the translation box reports
        // finds none, as it would with the list emptied before the scan.
        m_list.setWords(std::move(m_words));
        if (m_exact)
            m_translationBox.setText(EntryText::translation(m_exact->entry));
        else
            m_translationBox.clear();
    }

private:
    WordList &m_list;
    TranslationBox &m_translationBox;
    WordListModel::Batch m_words;
    std::optional<SeenRecord> m_exact;
    bool m_flushed = false;
};
} // namespace

MainWindow::MainWindow(Notifier &notifier, InputLanguage &language, Dictionary dictionary, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , m_notifier(notifier)
    , m_language(language)
    , m_dictionary(std::move(dictionary))
{
    WindowFrames::install();
    m_dictionary.setWriterWait(&m_waitCursor);
    // Every keystroke scans the whole file.
    m_dictionary.setKeepsMapping(true);
    buildControls();
    connectControls();
    // The program starts with the search box, and so in English.
    m_language.set(InputLanguage::English);
}

void MainWindow::buildControls()
{
    setWindowTitle(QStringLiteral("TarloDictionary"));
    resize(ClientSize);
    setFont(Looks::font(Looks::SansSerif, 11));
    Looks::paintNavy(this);

    const auto boxLook = [](QWidget *box) {
        Looks::paintBox(box, Looks::Cream);
        box->setFont(Looks::font(Looks::SansSerif, 13));
    };

    m_searchBox = new SearchBox(this);
    m_searchBox->setGeometry(8, 8, 265, 24);
    boxLook(m_searchBox);

    m_wordList = new WordList(this);
    m_wordList->setGeometry(8, 32, 265, 121);
    boxLook(m_wordList);

    m_translationBox = new TranslationBox(this);
    m_translationBox->setGeometry(8, 160, 265, 129);
    boxLook(m_translationBox);

    const auto button = [this](const QString &caption, QRect place) {
        auto *b = new PushButton(caption, this);
        b->setGeometry(place);
        return b;
    };
    m_actionButton = button(QString(), {8, 296, 61, 25});
    m_actionButton->setFont(Looks::font(Looks::SansSerif, 11, true));
    m_exitButton = button(QStringLiteral("Выход"), {216, 296, 57, 25});
    m_exitButton->setFont(Looks::font(Looks::SansSerif, 11, true));
    m_deleteButton = button(QStringLiteral("Delete"), {72, 296, 61, 25});
    m_aboutButton = button(QStringLiteral("About"), {136, 296, 61, 25});

    // Tab goes from the action button to Exit, then back to Delete and About.
    setTabOrder(m_searchBox, m_wordList);
    setTabOrder(m_wordList, m_translationBox);
    setTabOrder(m_translationBox, m_actionButton);
    setTabOrder(m_actionButton, m_exitButton);
    setTabOrder(m_exitButton, m_deleteButton);
    setTabOrder(m_deleteButton, m_aboutButton);
    m_searchBox->setFocus(Qt::OtherFocusReason);

    // What assistive technology calls the boxes, which have no caption of their own, and the
    // action button, whose caption comes and goes. The other buttons are called by their
    // captions.
    m_searchBox->setAccessibleName(QStringLiteral("Search"));
    m_wordList->setAccessibleName(QStringLiteral("Words"));
    m_translationBox->setAccessibleName(QStringLiteral("Translation"));
    m_actionButton->setAccessibleName(actionSpoken(m_action));

    new LanguageMark(*this, m_language, m_searchBox, m_translationBox);
    new FocusRing(*this, {m_searchBox, m_wordList, m_translationBox, m_actionButton, m_exitButton, m_deleteButton,
                          m_aboutButton});
}

void MainWindow::connectControls()
{
    connect(m_searchBox, &QLineEdit::textChanged, this, [this] { guarded([this] { lookUp(); }); });
    connect(m_searchBox, &SearchBox::clicked, this, [this] { guarded([this] { switchToEnglish(); }); });
    connect(m_searchBox, &SearchBox::keyDown, this,
            [this](int key) { guarded([this, key] { navigateFromSearchBox(key); }); });
    connect(m_searchBox, &SearchBox::characterTyped, this,
            [this](char &typed) { guarded([&] { refuseLeadingSpace(typed); }); });
    connect(m_wordList, &WordList::selectedByUser, this, [this] { guarded([this] { showSelectedTranslation(); }); });
    connect(m_wordList, &WordList::doubleClickedInList, this, [this] { guarded([this] { searchSelectedWord(); }); });
    connect(m_wordList, &WordList::keyDown, this,
            [this](int key) { guarded([this, key] { navigateFromWordList(key); }); });
    connect(m_translationBox, &TranslationBox::changed, this, [this] { guarded([this] { updateActionCaption(); }); });
    connect(m_translationBox, &TranslationBox::clicked, this, [this] { guarded([this] { switchToRussian(); }); });
    connect(m_actionButton, &QPushButton::clicked, this, [this] { guarded([this] { addOrChange(); }); });
    connect(m_deleteButton, &QPushButton::clicked, this, [this] { guarded([this] { deleteWord(); }); });
    connect(m_exitButton, &QPushButton::clicked, this, [this] { guarded([this] { exit(); }); });
    connect(m_aboutButton, &QPushButton::clicked, this, [this] { guarded([this] { showAbout(); }); });
}

template <typename Command>
void MainWindow::guarded(Command &&command)
{
    ++m_commandsRunning;
    try {
        command();
    } catch (const DictIoError &failure) {
        m_notifier.error(errorBoxText(failureText(failure, m_dictionary.path())));
    } catch (const Failure &failure) {
        m_notifier.error(errorBoxText(QString::fromStdString(failure.message())));
    } catch (const std::exception &failure) {
        m_notifier.error(errorBoxText(QString::fromLocal8Bit(failure.what())));
    } catch (...) {
        m_notifier.error(errorBoxText(QStringLiteral("Unknown failure")));
    }
    --m_commandsRunning;
    if (m_commandsRunning == 0 && m_waitingHandOver) {
        const HandedOver waiting = *std::exchange(m_waitingHandOver, std::nullopt);
        handOver(waiting.text, waiting.activationToken);
    }
}

QString MainWindow::handedOverWord(const QString &text)
{
    const std::optional<QString> line = SearchBox::pasted(SearchBox::firstLine(text).trimmed());
    return line ? line->left(SearchBox::MaxLength).trimmed() : QString();
}

QString MainWindow::storedWordReached(const QString &word) const
{
    const std::optional<std::string> stored = Cp1251::encode(word);
    if (!stored || stored->empty())
        return word;
    try {
        const std::optional<Reached> reached = ReachedWords::find(m_dictionary, *stored, Stemmer::english());
        return reached ? Cp1251::decode(reached->word) : word;
    } catch (const DictIoError &) {
        // The look-up the word then runs tells what is wrong with the file.
        return word;
    }
}

void MainWindow::handOver(const QString &text, const QString &activationToken)
{
    // A command's message box runs the event loop, which brings the hand-over in while the
    // command waits for the box: the word would change the window under the command.
    if (m_commandsRunning > 0) {
        m_waitingHandOver = HandedOver{text, activationToken};
        return;
    }
    emit wanted();
    m_searchBox->selectAll();
    m_searchBox->pasteText(storedWordReached(handedOverWord(text)));
    m_searchBox->setFocus(Qt::OtherFocusReason);
    m_searchBox->selectAll();
    setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    raise();
    WindowActivation::useToken(activationToken);
    activateWindow();
}

void MainWindow::setVisible(bool visible)
{
    // Centred on the screen the first time it is shown, as a window of at least the design's
    // outer size; afterwards it stays where it is. Placed before QWidget makes the native
    // window, which the X11 platform then creates to be placed by its frame.
    if (visible && !m_placed) {
        m_placed = true;
        if (const QScreen *screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen()) {
            const QRect area = screen->geometry();
            FirstPlace::place(*this, DesignFrame, [area](QSize outer) {
                outer = outer.expandedTo(DesignOuterSize);
                return QPoint(area.x() + std::max(0, (area.width() - outer.width()) / 2),
                              area.y() + std::max(0, (area.height() - outer.height()) / 2));
            });
        }
    }
    QWidget::setVisible(visible);
}

void MainWindow::lookUp()
{
    m_language.set(InputLanguage::English);
    m_shownRecord.reset();
    const QString search = m_searchBox->text();
    // The list is replaced once, when the look-up ends, however it ends.
    WordListSink fill(*m_wordList, *m_translationBox);
    if (!search.isEmpty()) {
        // Only a missing dictionary is offered a new one; a file that is there but cannot be
        // opened (a folder, a pipe, no right to read it) is told as it is.
        DictFile file;
        if (std::optional<DictFile> present = m_dictionary.openIfPresent()) {
            file = std::move(*present);
        } else {
            // The message box shows the window behind it: with no list or translation of
            // another search.
            m_wordList->clear();
            m_translationBox->clear();
            if (m_notifier.warning(WarningCaption, DictionaryNotFound)) {
                if (!isActiveWindow())
                    activateWindow();
                try {
                    file = m_dictionary.createIfMissing();
                } catch (const DictIoError &) {
                    // The handle stays not open; the title's count below reports it.
                }
            }
        }
        showCount(file.count());

        try {
            m_dictionary.lookUp(file, storedBytes(EntryText::wordBytes(search)), fill);
        } catch (...) {
            // The finds until the failure are shown before the failure is told, and outside
            // any unwinding, since the translation box reports its change.
            fill.flush();
            throw;
        }
        file.close();
    }
    fill.flush();
    if (fill.shown() && fill.shown()->place >= 0)
        m_shownRecord = ShownRecord{-1, *fill.shown()};

    // Change only for a word the file has a translation of. No "Add" is offered here: it
    // would store the word without a translation.
    setAction(!search.isEmpty() && !m_translationBox->text().isEmpty() ? Action::Change : Action::None);
}

void MainWindow::setAction(Action action)
{
    m_action = action;
    switch (action) {
    case Action::None:
        m_actionButton->setText(QString());
        break;
    case Action::Add:
        m_actionButton->setText(QStringLiteral("Add"));
        break;
    case Action::Change:
        m_actionButton->setText(QStringLiteral("Change"));
        break;
    }
    m_actionButton->setAccessibleName(actionSpoken(action));
}

QString MainWindow::actionSpoken(Action action)
{
    // Each name begins with the caption, so that a user who says what is shown is understood.
    switch (action) {
    case Action::None:
        return QStringLiteral("Add or change a word: type the word first");
    case Action::Add:
        return QStringLiteral("Add the word and its translation");
    case Action::Change:
        return QStringLiteral("Change the translation");
    }
    return {};
}

void MainWindow::showCount(std::int64_t count)
{
    setWindowTitle(titleFor(count));
    setAccessibleName(spokenNameFor(count));
}

void MainWindow::switchToEnglish()
{
    m_language.set(InputLanguage::English);
}

void MainWindow::switchToRussian()
{
    m_language.set(InputLanguage::Russian);
}

void MainWindow::navigateFromSearchBox(int key)
{
    if (key == Qt::Key_Down || key == Qt::Key_Return || key == Qt::Key_Enter)
        m_wordList->setFocus(Qt::OtherFocusReason);
    if (key == Qt::Key_Control)
        m_searchBox->selectAll();
}

void MainWindow::refuseLeadingSpace(char &typed)
{
    if (m_searchBox->text().isEmpty() && typed == ' ')
        typed = 0;
}

void MainWindow::showSelectedTranslation()
{
    const int row = m_wordList->selectedRow();
    const std::string selected = storedBytes(EntryText::wordBytes(m_wordList->selectedText()));
    m_shownRecord.reset();
    // A missing file leaves the handle not open: the first read on it reports it.
    DictFile file;
    if (std::optional<DictFile> present = m_dictionary.openIfPresent())
        file = std::move(*present);
    m_translationBox->clear();
    // A row shows its own record, or, when another program has moved it since the list was
    // filled, the first record with the row's word. With no row selected, the first record
    // with the empty word.
    std::optional<SeenRecord> found;
    if (row >= 0) {
        found = m_dictionary.findAt(file, m_wordList->placeOf(row), selected);
    } else if (const std::optional<DictEntry> first = m_dictionary.findFirst(file, selected)) {
        found = SeenRecord{file.position() - 1, *first};
    }
    // There is no end test: the read after the last record is the one that fails.
    if (!found)
        throw DictIoError(DictIoError::ReadBeyondEnd);
    if (row >= 0)
        m_shownRecord = ShownRecord{row, *found};
    m_translationBox->setText(EntryText::translation(found->entry));
    file.close();
}

std::optional<SeenRecord> MainWindow::selectedRecord() const
{
    if (!m_shownRecord || m_shownRecord->row < 0 || m_wordList->selectedRow() != m_shownRecord->row
        || m_searchBox->text() != m_wordList->selectedText())
        return std::nullopt;
    return m_shownRecord->record;
}

std::optional<SeenRecord> MainWindow::shownRecord() const
{
    if (m_shownRecord && m_shownRecord->row < 0 && m_wordList->selectedRow() < 0)
        return m_shownRecord->record;
    return selectedRecord();
}

void MainWindow::searchSelectedWord()
{
    m_searchBox->setText(m_wordList->selectedText());
}

void MainWindow::navigateFromWordList(int key)
{
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        m_searchBox->setFocus(Qt::OtherFocusReason);
        m_language.set(InputLanguage::English);
    }
    if (key == Qt::Key_Right) {
        m_translationBox->setFocus(Qt::OtherFocusReason);
        m_language.set(InputLanguage::Russian);
    }
}

void MainWindow::updateActionCaption()
{
    const QString selected = m_wordList->selectedText();
    if (m_translationBox->text().isEmpty())
        setAction(Action::None);
    else if (m_searchBox->text() == selected)
        setAction(Action::Change);
    else
        setAction(Action::Add);
}

DictFile MainWindow::openOrCreate()
{
    if (std::optional<DictFile> present = m_dictionary.openIfPresent())
        return std::move(*present);
    // A failure to create ends the command.
    DictFile file = m_dictionary.createIfMissing();
    m_notifier.message(FileIsMade);
    return file;
}

void MainWindow::addOrChange()
{
    if (m_action == Action::None) {
        m_notifier.message(EnterWord);
        return;
    }

    const std::string search = storedBytes(EntryText::wordBytes(m_searchBox->text()));
    const std::string translation = storedBytes(EntryText::translationBytes(m_translationBox->text()));
    // A change, as a delete, acts on the record whose translation the box shows: the selected
    // row's, or with no row selected the one typing showed, the last with the word.
    const std::optional<SeenRecord> selected = shownRecord();

    DictFile file = openOrCreate();
    if (m_action == Action::Add) {
        DictEntry entry;
        entry.setWord(search);
        entry.setTranslation(translation);
        m_dictionary.append(file, entry);
        m_notifier.message(Added);
        showCount(file.count());
    } else if (std::optional<Dictionary::FoundRecord> found =
                   selected ? m_dictionary.findForChange(file, *selected) : m_dictionary.findForChange(file, search)) {
        m_notifier.beep();
        // The search box shows the record's number, which runs a look-up of it, nested, on a
        // handle of its own, before the record is written.
        m_searchBox->setText(QString::number(found->number()));
        found->rewriteTranslation(translation);
        m_notifier.message(Corrected);
    }

    file.close();
    m_searchBox->setText(QString());
    m_searchBox->setFocus(Qt::OtherFocusReason);
}

void MainWindow::deleteWord()
{
    const std::string search = storedBytes(EntryText::wordBytes(m_searchBox->text()));
    // The record whose translation the box shows: the selected row's, or with no row
    // selected the one typing showed, the last with the word. A word stored twice, its own
    // record behind a dictionary's, loses the one the user sees.
    const std::optional<SeenRecord> selected = shownRecord();
    DictFile file = openOrCreate();
    if (selected ? m_dictionary.deleteSeen(file, *selected) : m_dictionary.deleteFirst(file, search)) {
        m_notifier.message(Deleted);
        showCount(file.count());
    }

    file.close();
    m_searchBox->setText(QString());
    m_searchBox->setFocus(Qt::OtherFocusReason);
    m_searchBox->selectAll();
}

void MainWindow::exit()
{
    QCoreApplication::exit(0);
}

void MainWindow::showAbout()
{
    emit aboutRequested();
}
