#include "wordlistmodel.h"

#include <algorithm>

int WordListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_words.size());
}

QVariant WordListModel::data(const QModelIndex &index, int role) const
{
    if (role != Qt::DisplayRole || !index.isValid() || index.row() >= m_words.size())
        return {};
    return m_words.at(index.row());
}

void WordListModel::clear()
{
    if (m_words.isEmpty())
        return;
    beginResetModel();
    m_words.clear();
    endResetModel();
}

bool WordListModel::lessThan(const QString &a, const QString &b)
{
    const int folded = QString::compare(a, b, Qt::CaseInsensitive);
    return folded != 0 ? folded < 0 : a < b;
}

void WordListModel::addWords(QList<QString> words)
{
    if (words.isEmpty())
        return;
    // Dictionaries are mostly appended in order, so a batch is often sorted already.
    if (!std::is_sorted(words.begin(), words.end(), lessThan))
        std::stable_sort(words.begin(), words.end(), lessThan);
    beginResetModel();
    if (m_words.isEmpty()) {
        m_words = std::move(words);
    } else {
        const auto middle = m_words.size();
        m_words.append(words);
        std::inplace_merge(m_words.begin(), m_words.begin() + middle, m_words.end(), lessThan);
    }
    endResetModel();
}
