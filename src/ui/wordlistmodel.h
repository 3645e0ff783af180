#pragma once

// The words of the word list, kept in ascending order without regard to case; equal words
// are all kept, in file order. Each row stands for its record and knows its place in the
// file. Words arrive in batches as the file stores them, each batch sorted once and
// merged in, so a list of thousands of words is never re-sorted word by word. The words stay
// in their stored bytes, one block for the whole list, and are decoded only when the view
// asks for one: a look-up that lists tens of thousands of words makes no string per word.

#include <QAbstractListModel>
#include <QString>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class WordListModel : public QAbstractListModel
{
    Q_OBJECT

    struct Row
    {
        std::uint64_t key; // the word's first eight bytes in the list's order, for quick tests
        std::uint64_t offset : 56;
        std::uint64_t length : 8;
        std::int64_t place; // the record's, counted from 0
    };

public:
    // Words gathered for one addWords, as stored bytes.
    class Batch
    {
    public:
        // The word of the record at `place`.
        void append(std::string_view storedWord, std::int64_t place);
        // With its quick key (WordOrder::quickKey) worked out already.
        void append(std::string_view storedWord, std::int64_t place, std::uint64_t quickKey);
        bool isEmpty() const { return m_rows.empty(); }
        qsizetype size() const { return static_cast<qsizetype>(m_rows.size()); }

    private:
        friend class WordListModel;
        std::string m_bytes;
        std::vector<Row> m_rows;
    };

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    // The view asks for the index of every row when it lays the list out: made here without
    // asking rowCount and columnCount through the model's virtual functions each time.
    QModelIndex index(int row, int column = 0, const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

    void clear();
    void addWords(Batch words);
    // The list becomes the words, sorted, in one reset of the model: a look-up that replaces
    // the list lays the view out once, not once to empty it and again to fill it. Nothing is
    // reset when the list holds these words already, the same records in the same order (an
    // empty list that stays so, a longer prefix of the same words); returns whether it was.
    bool setWords(Batch words);
    QString word(int row) const;
    // Which row of its word the row is, counted from 1: the rows of a word stored several
    // times are in file order.
    int occurrenceOf(int row) const;
    // The place in the file of the row's record.
    std::int64_t place(int row) const;

private:
    // The list's order of rows, their words in `bytes`.
    // Most rows differ in their quick keys: that test is made where the rows are sorted and
    // merged, and only rows of equal keys are compared by their words.
    struct RowLess
    {
        const char *bytes;
        bool operator()(const Row &a, const Row &b) const { return a.key != b.key ? a.key < b.key : byWords(a, b); }
        bool byWords(const Row &a, const Row &b) const;
    };
    static void sortBatch(Batch &words);

    std::string m_bytes;
    std::vector<Row> m_rows;
};
