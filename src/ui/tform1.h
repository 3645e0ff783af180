#pragma once

// The main window: search box, word list, translation box and four buttons, and the
// handlers of their events. The window keeps no state of its own beyond its controls: the
// handlers work on the controls' content, the title and the dictionary file.

#include <QWidget>

class DictFile;
class KeyboardLayouts;
class Notifier;
class QPushButton;
class SearchBox;
class TranslationBox;
class WordList;

class TForm1 : public QWidget
{
    Q_OBJECT
public:
    static constexpr const char *FileName = "Dic.dat";
    // The window's outer size as it was laid out, frame and caption bar included.
    static constexpr QSize DesignOuterSize{290, 359};

    TForm1(Notifier &notifier, KeyboardLayouts &layouts, QWidget *parent = nullptr);
    ~TForm1() override;

    SearchBox *Edit1;
    WordList *ListBox1;
    TranslationBox *Memo1;
    QPushButton *Button1;
    QPushButton *Button3;
    QPushButton *Button2;
    QPushButton *Button4;

    void FormCreate(QObject *Sender);
    void Edit1Change(QObject *Sender);
    void Edit1Click(QObject *Sender);
    void Edit1KeyDown(QObject *Sender, quint16 &Key, Qt::KeyboardModifiers Shift);
    void Edit1KeyPress(QObject *Sender, char &Key);
    void ListBox1Click(QObject *Sender);
    void ListBox1DblClick(QObject *Sender);
    void ListBox1KeyDown(QObject *Sender, quint16 &Key, Qt::KeyboardModifiers Shift);
    void Memo1Change(QObject *Sender);
    void Memo1Click(QObject *Sender);
    void Button1Click(QObject *Sender);
    void Button2Click(QObject *Sender);
    void Button3Click(QObject *Sender);
    void Button4Click(QObject *Sender);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void buildControls();
    void bindEvents();
    // Opens the dictionary, or creates an empty one and tells the user so.
    void openOrCreate(DictFile &file);
    // Runs a handler the way the event loop would: a failure that escapes it ends it and is
    // shown in the error box, and never reaches Qt.
    template <typename Handler>
    void guarded(Handler &&handler);

    Notifier &m_notifier;
    KeyboardLayouts &m_layouts;
    bool m_placed = false;
};
