#pragma once

// The words of the word list, kept in ascending order without regard to case; equal words
// are all kept. Words arrive in batches, each sorted once and merged in, so a list of
// thousands of words is never re-sorted word by word.

#include <QAbstractListModel>
#include <QList>
#include <QString>

class WordListModel : public QAbstractListModel
{
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

    void clear();
    void addWords(QList<QString> words);
    const QString &word(int row) const { return m_words.at(row); }

    // The list's order: case-insensitive, words equal but for case in binary order.
    static bool lessThan(const QString &a, const QString &b);

private:
    QList<QString> m_words;
};
