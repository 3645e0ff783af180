/*
 * Runs a small dictionary window: typing filters the word list and shows a translation, and the
 * buttons add, change or delete records in the dictionary file. Signals bound in bindEvents reach
 * their handlers through guarded, which turns exceptions into an error box. The handlers that need
 * the dictionary open it on a handle of their own and keep no records in memory between events.
 * They share state through the controls instead: the caption of Button1 decides what pressing it
 * does, and setting the text of Edit1 runs a lookup, nested, before the call returns.
 */
#include "tform1.h"

#include "apptitle.h"
#include "dictfile.h"
#include "dictsearch.h"
#include "entrytext.h"
#include "forms.h"
#include "keyboardlayouts.h"
#include "looks.h"
#include "notifier.h"
#include "searchbox.h"
#include "translationbox.h"
#include "virtualkey.h"
#include "wordlist.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>

#include <array>
#include <stdexcept>

namespace {
// Add and Change are not only shown: Button1Click compares the caption with Add to choose its
// branch, so a caption set from any other string would change what the button does.
const QString Add = QStringLiteral("Add");
const QString Change = QStringLiteral("Change");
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

// The stored bytes of a box's text. The boxes take no character that the file cannot store,
// so this fails only for a text that reached a box some other way.
std::string storedBytes(const std::optional<std::string> &bytes)
{
    if (!bytes)
        throw std::runtime_error("The text holds a character that the dictionary cannot store");
    return *bytes;
}

// The title shows one more than the number of records: an empty dictionary gives "1", one with 41
// records gives "42".
QString titleFor(std::int64_t count)
{
    return QString::number(count + 1);
}

// Collects the words of a scan and hands them to the list in one batch, also when a failure
// ends the scan, so the words found until then are listed.
class ListFill
{
public:
    explicit ListFill(WordList &list)
        : m_list(list)
    {
    }
    // A failed scan unwinds through here before guarded shows its error box, so the partial list
    // is already filled when the message appears.
    ~ListFill() { flush(); }
    void add(std::string_view storedWord) { m_words.append(storedWord); }
    void flush()
    {
        // Handing the batch over and then resetting it leaves it empty for certain, so the
        // destructor's flush after an explicit one lists no word twice.
        m_list.addWords(std::move(m_words));
        m_words = {};
    }

private:
    WordList &m_list;
    WordListModel::Batch m_words;
};
} // namespace

// The window flags ask for a caption bar without the system menu or the close button. Form1 is set
// first because the key handlers go through it, and the controls are built before their events are
// bound, so that setting them up runs no handler. FormCreate is called directly and therefore
// needs its own guarded.
TForm1::TForm1(Notifier &notifier, KeyboardLayouts &layouts, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , m_notifier(notifier)
    , m_layouts(layouts)
{
    Form1 = this;
    buildControls();
    bindEvents();
    guarded([this] { FormCreate(this); });
}

TForm1::~TForm1()
{
    // Form1 may already point to a later window; only the window it still names may clear it.
    if (Form1 == this)
        Form1 = nullptr;
}

void TForm1::buildControls()
{
    setWindowTitle(QStringLiteral("TarloDictionary"));
    resize(ClientSize);
    setFont(Looks::font(Looks::SansSerif, 11));
    Looks::paintNavy(this);

    const auto boxLook = [&](QWidget *box) {
        QPalette p = box->palette();
        p.setColor(QPalette::Base, Looks::Cream);
        box->setPalette(p);
        box->setFont(Looks::font(Looks::SansSerif, 13));
    };

    Edit1 = new SearchBox(this);
    Edit1->setGeometry(8, 8, 265, 24);
    boxLook(Edit1);

    ListBox1 = new WordList(this);
    ListBox1->setGeometry(8, 32, 265, 121);
    boxLook(ListBox1);

    Memo1 = new TranslationBox(this);
    Memo1->setGeometry(8, 160, 265, 129);
    boxLook(Memo1);

    const auto button = [this](const QString &caption, QRect place) {
        auto *b = new QPushButton(caption, this);
        b->setGeometry(place);
        b->setAutoDefault(false);
        b->setDefault(false);
        b->setCursor(Qt::PointingHandCursor);
        return b;
    };
    Button1 = button(QString(), {8, 296, 61, 25});
    Button1->setFont(Looks::font(Looks::SansSerif, 11, true));
    Button3 = button(QStringLiteral("Выход"), {216, 296, 57, 25});
    Button3->setFont(Looks::font(Looks::SansSerif, 11, true));
    Button2 = button(QStringLiteral("Delete"), {72, 296, 61, 25});
    Button4 = button(QStringLiteral("About"), {136, 296, 61, 25});

    // The tab order does not follow the layout: from Button1 it jumps to Button3 at the far right,
    // then back to Button2 and Button4 in the middle.
    setTabOrder(Edit1, ListBox1);
    setTabOrder(ListBox1, Memo1);
    setTabOrder(Memo1, Button1);
    setTabOrder(Button1, Button3);
    setTabOrder(Button3, Button2);
    setTabOrder(Button2, Button4);
    Edit1->setFocus(Qt::OtherFocusReason);
}

void TForm1::bindEvents()
{
    // textChanged also fires for a setText from the code. The nested lookup has its own guarded,
    // so a failure in it is shown there and the command that set the text carries on.
    connect(Edit1, &QLineEdit::textChanged, this, [this] { guarded([this] { Edit1Change(Edit1); }); });
    connect(Edit1, &SearchBox::clicked, this, [this] { guarded([this] { Edit1Click(Edit1); }); });
    // The key is passed by reference all the way through the lambdas, so a handler's change to it
    // gets back to the box that sent it.
    connect(Edit1, &SearchBox::keyDown, this,
            [this](quint16 &key, Qt::KeyboardModifiers shift) { guarded([&] { Edit1KeyDown(Edit1, key, shift); }); });
    connect(Edit1, &SearchBox::keyPress, this, [this](char &key) { guarded([&] { Edit1KeyPress(Edit1, key); }); });
    connect(ListBox1, &WordList::selectedByUser, this, [this] { guarded([this] { ListBox1Click(ListBox1); }); });
    connect(ListBox1, &WordList::doubleClickedInList, this,
            [this] { guarded([this] { ListBox1DblClick(ListBox1); }); });
    connect(ListBox1, &WordList::keyDown, this, [this](quint16 &key, Qt::KeyboardModifiers shift) {
        guarded([&] { ListBox1KeyDown(ListBox1, key, shift); });
    });
    connect(Memo1, &TranslationBox::changed, this, [this] { guarded([this] { Memo1Change(Memo1); }); });
    connect(Memo1, &TranslationBox::clicked, this, [this] { guarded([this] { Memo1Click(Memo1); }); });
    connect(Button1, &QPushButton::clicked, this, [this] { guarded([this] { Button1Click(Button1); }); });
    connect(Button2, &QPushButton::clicked, this, [this] { guarded([this] { Button2Click(Button2); }); });
    connect(Button3, &QPushButton::clicked, this, [this] { guarded([this] { Button3Click(Button3); }); });
    connect(Button4, &QPushButton::clicked, this, [this] { guarded([this] { Button4Click(Button4); }); });
}

// Reports a failure but undoes nothing: steps the handler took before it threw, such as clearing
// the list, stay done. Text from DictIoError is read as UTF-8, that of other exceptions in the
// local 8-bit encoding.
template <typename Handler>
void TForm1::guarded(Handler &&handler)
{
    try {
        handler();
    } catch (const DictIoError &failure) {
        m_notifier.error(errorBoxText(QString::fromStdString(failure.Message())));
    } catch (const std::exception &failure) {
        m_notifier.error(errorBoxText(QString::fromLocal8Bit(failure.what())));
    } catch (...) {
        m_notifier.error(errorBoxText(QStringLiteral("Unknown failure")));
    }
}

void TForm1::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_placed)
        return;
    m_placed = true;
    // Centred on the screen the first time it is shown; afterwards it stays where it is.
    if (const QScreen *screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen()) {
        // The frame may not be known yet at the first showing, so the design size serves as a
        // minimum. On a 1920 by 1080 screen at the origin, an outer size of 290 by 359 goes to
        // 815, 360. The max with 0 keeps the top left corner on a screen smaller than the window.
        const QSize outer = frameGeometry().size().expandedTo(DesignOuterSize);
        const QRect area = screen->geometry();
        move(area.x() + std::max(0, (area.width() - outer.width()) / 2),
             area.y() + std::max(0, (area.height() - outer.height()) / 2));
    }
}

void TForm1::FormCreate(QObject *)
{
    switchKeyboardLayout(m_layouts, KeyboardLayouts::UsEnglish, 0);
}

// Looks up the search text by reading the whole file, so the records need no particular order. The
// list and the translation are cleared first, so a failure leaves no results of the previous
// search. An empty text skips the file and leaves the title as it was.
void TForm1::Edit1Change(QObject *)
{
    switchKeyboardLayout(m_layouts, KeyboardLayouts::UsEnglish, 0);
    ListBox1->clear();
    Memo1->clear();
    const QString search = Edit1->text();
    if (!search.isEmpty()) {
        DictFile file;
        try {
            file.OpenExisting(FileName);
        } catch (const DictIoError &) {
            // Declining the new dictionary leaves the handle not open, just as a failed creation
            // does, and ends the lookup at the same Count.
            if (m_notifier.warning(WarningCaption, DictionaryNotFound)) {
                if (!isActiveWindow())
                    activateWindow();
                try {
                    file.CreateEmpty(FileName);
                } catch (const DictIoError &) {
                    // The handle stays not open; the title's Count below reports it.
                }
            }
        }
        setWindowTitle(titleFor(file.Count()));

        const std::string key = storedBytes(EntryText::wordBytes(search));
        ListFill fill(*ListBox1);
        std::array<DictEntry, DictSearch::RunLength> run;
        while (!file.AtEnd()) {
            // The last run may be shorter than the array, so only the entries counted in read are
            // valid.
            const std::size_t read = file.ReadEntries(run.data(), run.size());
            for (std::size_t i = 0; i < read; ++i) {
                const std::string_view word = run[i].Word();
                if (!DictSearch::beginsWith(word, key))
                    continue;
                // A word that begins with the key and is as long as the key matches it whole: for
                // "cat", "cat" fills the translation box while "catalog" is only listed. A later
                // record with the same word sets the box again.
                if (word.size() == key.size())
                    Memo1->setText(EntryText::translation(run[i]));
                fill.add(word);
            }
        }
        fill.flush();
        file.Close();
    }

    // This comes after the boxes are filled so that it overrides a caption Memo1Change may have
    // set meanwhile.
    if (search.isEmpty())
        Button1->setText(QString());
    else if (!Memo1->text().isEmpty())
        Button1->setText(Change);
    else
        Button1->setText(QString()); // no stale "Add" may store a word without its translation
}

void TForm1::Edit1Click(QObject *)
{
    switchKeyboardLayout(m_layouts, KeyboardLayouts::UsEnglish, 1);
}

void TForm1::Edit1KeyDown(QObject *, quint16 &Key, Qt::KeyboardModifiers)
{
    if (Key == VirtualKey::Down || Key == VirtualKey::Return)
        Form1->ListBox1->setFocus(Qt::OtherFocusReason);
    // Pressing Ctrl alone already selects the text, so a following Ctrl+V replaces all of it.
    if (Key == VirtualKey::Control)
        Form1->Edit1->selectAll();
}

void TForm1::Edit1KeyPress(QObject *, char &Key)
{
    // The text is tested before the character goes in: a space in an empty box is dropped by
    // setting Key to 0, while one after "go" is kept.
    if (Edit1->text().isEmpty() && Key == ' ')
        Key = 0;
}

void TForm1::ListBox1Click(QObject *)
{
    const QString selected = ListBox1->selectedText();
    DictFile file;
    try {
        file.OpenExisting(FileName);
    } catch (const DictIoError &) {
        // Ignored: the first read on the handle that is not open reports it.
    }
    // Cleared before the search, so that a failed one does not leave another word's translation
    // beside the selection.
    Memo1->clear();
    const std::optional<DictEntry> found = DictSearch::findFirst(file, storedBytes(EntryText::wordBytes(selected)));
    // There is no end test: the read after the last record is the one that fails.
    if (!found)
        throw DictIoError(DictIoError::ReadBeyondEnd);
    Memo1->setText(EntryText::translation(*found));
    file.Close();
}

void TForm1::ListBox1DblClick(QObject *)
{
    // This starts the lookup through textChanged, which rebuilds the list. A word equal to the
    // search text changes nothing and starts none.
    Edit1->setText(ListBox1->selectedText());
}

void TForm1::ListBox1KeyDown(QObject *, quint16 &Key, Qt::KeyboardModifiers)
{
    if (Key == VirtualKey::Return) {
        // This focus reason makes the search box select its whole text, so the next typed
        // character replaces the old word.
        Form1->Edit1->setFocus(Qt::OtherFocusReason);
        switchKeyboardLayout(m_layouts, KeyboardLayouts::UsEnglish, 0);
    }
    if (Key == VirtualKey::Right) {
        Form1->Memo1->setFocus(Qt::OtherFocusReason);
        switchKeyboardLayout(m_layouts, KeyboardLayouts::Russian, 0);
    }
}

// Chooses what Button1 will do next: with "cat" in the search box, a selected "cat" gives Change
// and a selected "cats" gives Add. An empty translation leaves no caption, and Button1Click then
// only asks for a word.
void TForm1::Memo1Change(QObject *)
{
    const QString selected = ListBox1->selectedText();
    if (Memo1->text().isEmpty())
        Button1->setText(QString());
    else if (Edit1->text() == selected)
        Button1->setText(Change);
    else
        Button1->setText(Add);
}

void TForm1::Memo1Click(QObject *)
{
    switchKeyboardLayout(m_layouts, KeyboardLayouts::Russian, 1);
}

// Unlike the lookup, this does not ask before creating the file; it tells the user afterwards, and
// only if the creation succeeded.
void TForm1::openOrCreate(DictFile &file)
{
    try {
        file.OpenExisting(FileName);
    } catch (const DictIoError &) {
        // A failure to create ends the command.
        file.CreateEmpty(FileName);
        m_notifier.message(FileIsMade);
    }
}

void TForm1::Button1Click(QObject *)
{
    if (Button1->text().isEmpty()) {
        m_notifier.message(EnterWord);
        return;
    }

    // Both texts are taken before the file is opened, so one that cannot be stored ends the
    // command with no file touched. They must also be copied before the nested lookup below clears
    // the translation box.
    const std::string search = storedBytes(EntryText::wordBytes(Edit1->text()));
    const std::string translation = storedBytes(EntryText::translationBytes(Memo1->text()));
    DictEntry buffer;
    buffer.SetWord(search);
    buffer.SetTranslation(translation);

    DictFile file;
    openOrCreate(file);

    if (Button1->text() == Add) {
        // Records are numbered from 0, so the count is the place just past the last one, and the
        // write appends.
        file.Seek(file.Count());
        file.WriteEntry(buffer);
        m_notifier.message(Added);
        setWindowTitle(titleFor(file.Count()));
    } else {
        file.Seek(0);
        if (const std::optional<DictEntry> found = DictSearch::findFirst(file, search)) {
            // Starting from the stored record keeps its word as it is in the file; only the
            // translation is replaced. If no record matches, nothing is written and no message
            // appears.
            buffer = *found;
            m_notifier.beep();
            buffer.SetTranslation(translation);
            // The lookup of the record's number runs here, nested, on a handle of its own.
            Edit1->setText(QString::number(file.Position()));
            // The search leaves the position just past its match. For record 4 the position is 5,
            // and stepping back to 4 overwrites that record instead of the next.
            file.Seek(file.Position() - 1);
            file.WriteEntry(buffer);
            m_notifier.message(Corrected);
        }
    }

    file.Close();
    // Emptying the box clears the list, translation and caption through the nested lookup but
    // leaves the title, so a count set above stays visible.
    Edit1->setText(QString());
    Edit1->setFocus(Qt::OtherFocusReason);
}

void TForm1::Button2Click(QObject *)
{
    DictFile file;
    openOrCreate(file);

    file.Seek(0);
    // Only the first matching record is deleted. moveUp is given no record number and depends on
    // where this search left the position, so nothing may move it in between.
    if (DictSearch::findFirst(file, storedBytes(EntryText::wordBytes(Edit1->text())))) {
        // Move every later record up one place, in runs, then cut off the last place.
        DictSearch::moveUp(file);
        // Cutting must follow the move, or the last record would be lost. Deleting the second of 5
        // records moves the third to fifth up; the position then goes to 5, back to 4, and the cut
        // leaves 4 records.
        file.Seek(file.Count());
        file.Seek(file.Position() - 1);
        file.TruncateHere();
        m_notifier.message(Deleted);
        setWindowTitle(titleFor(file.Count()));
    }

    file.Close();
    Edit1->setText(QString());
    Edit1->setFocus(Qt::OtherFocusReason);
    Edit1->selectAll();
}

void TForm1::Button3Click(QObject *)
{
    // This only asks the event loop to end; the handler itself still returns normally.
    QCoreApplication::exit(0);
}

void TForm1::Button4Click(QObject *)
{
    // Without the second window the first must stay visible, so the test comes before hiding it.
    if (!Form2)
        return;
    Form1->hide();
    Form2->show();
    Form2->raise();
    Form2->activateWindow();
}
