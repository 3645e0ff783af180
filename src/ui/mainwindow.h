#pragma once

// The main window: search box, word list, translation box and four buttons, and what their
// events do. The window keeps no state of its own beyond its controls: each command works on
// the controls' content, the title and the dictionary file, which it opens afresh.

#include "dict/dictionary.h"
#include "ui/waitcursor.h"

#include <QWidget>

#include <optional>

class InputLanguage;
class Notifier;
class QPushButton;
class SearchBox;
class TranslationBox;
class WordList;

class MainWindow : public QWidget
{
    Q_OBJECT
public:
    // The window's outer size as it was laid out, frame and caption bar included.
    static constexpr QSize DesignOuterSize{290, 359};

    MainWindow(Notifier &notifier, InputLanguage &language, Dictionary dictionary = Dictionary(),
               QWidget *parent = nullptr);

    SearchBox *searchBox() const { return m_searchBox; }
    WordList *wordList() const { return m_wordList; }
    TranslationBox *translationBox() const { return m_translationBox; }
    QPushButton *actionButton() const { return m_actionButton; }
    QPushButton *deleteButton() const { return m_deleteButton; }
    QPushButton *exitButton() const { return m_exitButton; }
    QPushButton *aboutButton() const { return m_aboutButton; }

    // What the action button does when pressed: nothing but ask for a word, add the search
    // text as a new word, or change the listed word's translation. Its caption shows it.
    enum class Action { None, Add, Change };
    Q_ENUM(Action)
    Action action() const { return m_action; }
    void setAction(Action action);
    // What assistive technology calls the action button for each action: what it does, also
    // while its caption is empty.
    static QString actionSpoken(Action action);

    // The first showing places the window, centred on the screen, before it is shown.
    void setVisible(bool visible) override;

    // A word handed over from another program: handedOverWord(text), or the stored word it
    // reaches (storedWordReached), replaces the search text as a paste would, and the window
    // comes to the front with the focus in the search box, asking with `activationToken`, the
    // other program's launch token, when there is one. While one of the window's commands
    // runs, with a message box open, it waits until that command has ended.
    void handOver(const QString &text, const QString &activationToken = QString());
    // What a hand-over of `text` puts into the search box: its first line, with the spaces
    // around it trimmed, as a paste puts it in (folded, without control characters), cut to
    // what the box holds and trimmed again; empty when the paste would be refused. It is all
    // the window uses of a text, so a program that hands a text over sends no more than this.
    static QString handedOverWord(const QString &text);
    // The stored word `word` stands for, as the tool's look-up reaches it: the word itself when
    // stored, else the same word case aside, else that of a form of it (looked: look); the word
    // as it is when it reaches none. Hunspell's dictionary, once a form has needed it, stays
    // loaded for the window's later hand-overs.
    QString storedWordReached(const QString &word) const;

signals:
    // The About button was pressed: the window has hidden itself for the About window.
    void aboutRequested();
    // A word was handed over: the window is wanted in front, also when it is hidden for the
    // About window.
    void wanted();

private:
    void buildControls();
    void connectControls();

    // The search box's text changed: list every word that begins with it and show the
    // translation of the one that equals it.
    void lookUp();
    void switchToEnglish();
    void switchToRussian();
    void navigateFromSearchBox(int key);
    void refuseLeadingSpace(char &typed);
    // A word of the list was selected: show the translation of the record its row stands for.
    void showSelectedTranslation();
    // The record the selected row showed, while that row is selected and the search box holds
    // its word: what Change and Delete act on. Otherwise nothing, and they act on the first
    // record whose word is the search text.
    std::optional<SeenRecord> selectedRecord() const;
    // The record whose translation the window shows, what Delete acts on: the selected row's
    // as selectedRecord, or, with no row selected, the one the look-up of the typed word
    // showed. Otherwise nothing, and Delete acts on the first record with the search text.
    std::optional<SeenRecord> shownRecord() const;
    // A word of the list was double-clicked: search for it.
    void searchSelectedWord();
    void navigateFromWordList(int key);
    // The translation changed: offer Add for a new word, Change for the listed one.
    void updateActionCaption();
    void addOrChange();
    void deleteWord();
    void exit();
    void showAbout();

    // Shows the count of records the file holds: the title shows one more, and assistive
    // technology hears what the window is and the count itself.
    void showCount(std::int64_t count);

    // Opens the dictionary for a command that writes it, or, when there is none, creates an
    // empty one and tells the user so.
    DictFile openOrCreate();
    // Runs a command the way the event loop would: a failure that escapes it ends it and is
    // shown in the error box, and never reaches Qt.
    template <typename Command>
    void guarded(Command &&command);

    Notifier &m_notifier;
    InputLanguage &m_language;
    Dictionary m_dictionary;
    WaitCursor m_waitCursor;
    bool m_placed = false;
    Action m_action = Action::None;
    int m_commandsRunning = 0;
    struct HandedOver
    {
        QString text;
        QString activationToken;
    };
    std::optional<HandedOver> m_waitingHandOver;
    // The row last selected and the record it showed, as read then; or, with row -1, the
    // record whose translation the last look-up showed for the word typed.
    struct ShownRecord
    {
        int row;
        SeenRecord record;
    };
    std::optional<ShownRecord> m_shownRecord;

    SearchBox *m_searchBox;
    WordList *m_wordList;
    TranslationBox *m_translationBox;
    QPushButton *m_actionButton;
    QPushButton *m_deleteButton;
    QPushButton *m_exitButton;
    QPushButton *m_aboutButton;
};
