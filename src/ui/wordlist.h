#pragma once

// The word list: a sorted list of words with at most one selected. Filling and emptying it
// tell nothing; a selection the user makes with the mouse or the keys is reported by
// `selectedByUser`, a double click anywhere in the list by `doubleClickedInList`, every key by `keyDown`
// before the list handles it.

#include "ui/wordlistmodel.h"

#include <QListView>

class WordList : public QListView
{
    Q_OBJECT
public:
    explicit WordList(QWidget *parent = nullptr);

    void clear();
    // Adds the words, given as stored bytes, in one batch.
    void addWords(WordListModel::Batch words);
    // The list becomes the words, in one relayout, or none when it holds them already.
    void setWords(WordListModel::Batch words);
    int count() const;
    QString item(int row) const;
    // The place in the file of the record the row stands for.
    std::int64_t placeOf(int row) const;
    // The text of the selected item, or the empty text when nothing is selected.
    QString selectedText() const;
    int selectedRow() const;

signals:
    void selectedByUser();
    void doubleClickedInList();
    // A key went down (Qt's key code), before the list handles it.
    void keyDown(int key);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;

private:
    WordListModel *m_model;
};
