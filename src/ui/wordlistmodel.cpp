#include "ui/wordlistmodel.h"

#include "dict/scanpool.h"
#include "text/cp1251text.h"
#include "textcore/wordorder.h"

#include <algorithm>
#include <array>
#include <exception>
#include <utility>
#include <vector>

namespace {
// Sorts rows by their quick keys, a byte at a time from the last (a radix sort: a few passes
// over the rows where comparison sorts take many mispredicted branches per row), leaving out
// the bytes that all keys share, such as the typed prefix. Rows whose keys are equal, words
// whose first eight characters fold alike, are then put in order by `less`.
template <typename Rows, typename Less>
void sortRows(Rows &rows, Less less)
{
    constexpr std::size_t Quick = 64; // below this, a comparison sort is as quick
    if (rows.size() < Quick) {
        std::sort(rows.begin(), rows.end(), less);
        return;
    }
    std::array<std::array<std::size_t, 256>, 8> counts{};
    for (const auto &row : rows) {
        for (std::size_t b = 0; b < 8; ++b)
            ++counts[b][(row.key >> (8 * b)) & 0xff];
    }
    Rows scratch(rows.size());
    for (std::size_t b = 0; b < 8; ++b) {
        auto &count = counts[b];
        if (std::find(count.begin(), count.end(), rows.size()) != count.end())
            continue;
        std::size_t sum = 0;
        for (std::size_t &c : count)
            sum += std::exchange(c, sum);
        for (const auto &row : rows)
            scratch[count[(row.key >> (8 * b)) & 0xff]++] = row;
        rows.swap(scratch);
    }
    for (auto first = rows.begin(); first != rows.end();) {
        const auto last = std::find_if(first + 1, rows.end(), [&](const auto &row) { return row.key != first->key; });
        // The passes keep the rows' order where keys are equal, so such rows of one word (the
        // same word in several copies of a dictionary) are in order already.
        if (last - first > 1 && !std::is_sorted(first, last, less))
            std::sort(first, last, less);
        first = last;
    }
}

// Merges the ascending runs that `bounds` gives (each run's first row, then the rows' end) pair
// by pair until one run is left: each pass moves every row once. Each pair's merge is cut into
// `cuts` parts that `run(count, part)` runs: a part takes a share of the first run's rows and
// those of the second that come before the next share's first row, so that no part waits for
// another. `less` is a strict order of all rows (rows of one word are told apart by their
// places), so the parts' rows are the merge's.
template <typename Rows, typename Less, typename Run>
void mergeBetween(Rows &rows, std::vector<std::size_t> bounds, Less less, std::size_t cuts, Run run)
{
    if (bounds.size() <= 2)
        return;
    struct Part
    {
        std::size_t first, last;             // of the first run's rows
        std::size_t secondFirst, secondLast; // of the second run's rows
        std::size_t out;                     // where the part's rows go
    };
    Rows scratch(rows.size());
    while (bounds.size() > 2) {
        std::vector<Part> parts;
        std::vector<std::size_t> merged{0};
        for (std::size_t r = 0; r + 1 < bounds.size(); r += 2) {
            const std::size_t first = bounds[r];
            const std::size_t middle = bounds[r + 1];
            const std::size_t last = bounds[std::min(r + 2, bounds.size() - 1)];
            std::size_t a = first;
            std::size_t b = middle;
            for (std::size_t c = 1; c <= cuts; ++c) {
                const std::size_t aNext = c == cuts ? middle : first + (middle - first) * c / cuts;
                const std::size_t bNext =
                    aNext == middle
                        ? last
                        : static_cast<std::size_t>(std::lower_bound(rows.begin() + static_cast<std::ptrdiff_t>(b),
                                                                    rows.begin() + static_cast<std::ptrdiff_t>(last),
                                                                    rows[aNext], less)
                                                   - rows.begin());
                parts.push_back({a, aNext, b, bNext, first + (a - first) + (b - middle)});
                a = aNext;
                b = bNext;
            }
            merged.push_back(last);
        }
        run(parts.size(), [&](std::size_t p) {
            const Part &part = parts[p];
            const auto at = [&](std::size_t i) { return rows.begin() + static_cast<std::ptrdiff_t>(i); };
            std::merge(at(part.first), at(part.last), at(part.secondFirst), at(part.secondLast),
                       scratch.begin() + static_cast<std::ptrdiff_t>(part.out), less);
        });
        rows.swap(scratch);
        bounds = std::move(merged);
    }
}

// Merges rows made of ascending runs, as a dictionary that holds its words mostly in order
// several times over (pieces appended one after another) gives them, with no row of equal
// keys sorted again. False, with the rows as they were, when they fall into more than
// MaxRuns runs: the merge then takes more passes over the rows than the sort by keys.
template <typename Rows, typename Less>
bool mergeRuns(Rows &rows, Less less)
{
    constexpr std::size_t MaxRuns = 256;
    std::vector<std::size_t> bounds{0};
    for (std::size_t i = 1; i < rows.size(); ++i) {
        if (less(rows[i], rows[i - 1])) {
            if (bounds.size() == MaxRuns)
                return false;
            bounds.push_back(i);
        }
    }
    bounds.push_back(rows.size());
    // One part a pair, here: the rows may be a piece that a thread of the scan's pool sorts.
    mergeBetween(rows, std::move(bounds), less, 1, [](std::size_t count, const auto &part) {
        for (std::size_t p = 0; p < count; ++p)
            part(p);
    });
    return true;
}

template <typename Rows, typename Less>
void sortOrMerge(Rows &rows, Less less)
{
    if (!mergeRuns(rows, less))
        sortRows(rows, less);
}

// A batch of this many rows or more is sorted in pieces on the scan's threads, which the
// look-up that found so many words has started, and the pieces are then merged: a
// one-letter look-up in a dictionary of hundreds of thousands of words lists tens of
// thousands, whose sort would otherwise keep the keystroke on one thread.
constexpr std::size_t SortedInPiecesFrom = 16384;
} // namespace

void WordListModel::Batch::append(std::string_view storedWord, std::int64_t place)
{
    append(storedWord, place, WordOrder::quickKey(storedWord));
}

void WordListModel::Batch::append(std::string_view storedWord, std::int64_t place, std::uint64_t quickKey)
{
    m_rows.push_back({quickKey, m_bytes.size(), storedWord.size(), place});
    m_bytes.append(storedWord);
}

int WordListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

QModelIndex WordListModel::index(int row, int column, const QModelIndex &parent) const
{
    if (row < 0 || static_cast<std::size_t>(row) >= m_rows.size() || column != 0 || parent.isValid())
        return {};
    return createIndex(row, column);
}

QVariant WordListModel::data(const QModelIndex &index, int role) const
{
    if (role != Qt::DisplayRole || !index.isValid() || index.row() >= rowCount())
        return {};
    // A word stored as several whole entries (homonyms, or the user's own record beside a
    // dictionary's) reads apart in the list: its second row and each later one end with a
    // small raised number, its count among the word's rows. Worked out only for the rows the
    // list draws; the word itself (what a row puts in the search box, what the file holds) is
    // word(), unchanged.
    const int row = index.row();
    const int occurrence = occurrenceOf(row);
    if (occurrence < 2)
        return word(row);
    static constexpr char16_t Raised[] = u"\u2070\u00b9\u00b2\u00b3\u2074\u2075\u2076\u2077\u2078\u2079";
    QString number;
    for (int rest = occurrence; rest > 0; rest /= 10)
        number.prepend(QChar(Raised[rest % 10]));
    return word(row) + number;
}

int WordListModel::occurrenceOf(int row) const
{
    // The rows of one word are next to each other, in file order.
    const std::string_view bytes(m_bytes);
    const auto wordOf = [&](const Row &r) { return bytes.substr(r.offset, r.length); };
    const Row &of = m_rows.at(static_cast<std::size_t>(row));
    int occurrence = 1;
    for (auto before = static_cast<std::size_t>(row); before > 0; --before, ++occurrence) {
        const Row &earlier = m_rows[before - 1];
        if (earlier.key != of.key || wordOf(earlier) != wordOf(of))
            break;
    }
    return occurrence;
}

QString WordListModel::word(int row) const
{
    const Row &r = m_rows.at(static_cast<std::size_t>(row));
    return Cp1251Text::decode(std::string_view(m_bytes).substr(r.offset, r.length));
}

std::int64_t WordListModel::place(int row) const
{
    return m_rows.at(static_cast<std::size_t>(row)).place;
}

void WordListModel::clear()
{
    if (m_rows.empty())
        return;
    beginResetModel();
    m_rows = {};
    m_bytes = {};
    endResetModel();
}

bool WordListModel::RowLess::byWords(const Row &a, const Row &b) const
{
    const std::string_view wordA(bytes + a.offset, a.length);
    const std::string_view wordB(bytes + b.offset, b.length);
    // The records of one word in file order, so that its n-th row is its n-th record.
    if (wordA == wordB)
        return a.place < b.place;
    return WordOrder::lessThan(wordA, wordB);
}

void WordListModel::sortBatch(Batch &words)
{
    // Dictionaries are mostly appended in order, so a batch is often sorted already, or made
    // of a few sorted runs.
    const RowLess inBatch{words.m_bytes.data()};
    std::vector<Row> &rows = words.m_rows;
    const std::size_t pieceCount = rows.size() < SortedInPiecesFrom ? 1 : ScanPool::shared().threads();
    if (pieceCount < 2) {
        sortOrMerge(rows, inBatch);
        return;
    }
    std::vector<std::size_t> bounds(pieceCount + 1);
    for (std::size_t p = 0; p <= pieceCount; ++p)
        bounds[p] = rows.size() * p / pieceCount;
    std::vector<std::vector<Row>> pieces(pieceCount);
    std::vector<std::exception_ptr> failures(pieceCount);
    ScanPool::shared().run(pieceCount, [&](std::size_t p) {
        const auto first = rows.begin() + static_cast<std::ptrdiff_t>(bounds[p]);
        const auto last = rows.begin() + static_cast<std::ptrdiff_t>(bounds[p + 1]);
        try {
            pieces[p].assign(first, last);
            sortOrMerge(pieces[p], inBatch);
            std::copy(pieces[p].begin(), pieces[p].end(), first);
            pieces[p] = {};
        } catch (...) {
            failures[p] = std::current_exception();
        }
    });
    for (const std::exception_ptr &failure : failures) {
        if (failure)
            std::rethrow_exception(failure);
    }
    mergeBetween(rows, std::move(bounds), inBatch, pieceCount,
                 [](std::size_t count, const auto &part) { ScanPool::shared().run(count, part); });
}

bool WordListModel::setWords(Batch words)
{
    sortBatch(words);
    const auto sameRow = [&](const Row &kept, const Row &found) {
        return kept.place == found.place && kept.length == found.length
               && std::string_view(m_bytes).substr(kept.offset, kept.length)
                      == std::string_view(words.m_bytes).substr(found.offset, found.length);
    };
    if (std::equal(m_rows.begin(), m_rows.end(), words.m_rows.begin(), words.m_rows.end(), sameRow))
        return false;
    beginResetModel();
    m_bytes = std::move(words.m_bytes);
    m_rows = std::move(words.m_rows);
    endResetModel();
    return true;
}

void WordListModel::addWords(Batch words)
{
    if (words.isEmpty())
        return;
    sortBatch(words);

    beginResetModel();
    if (m_rows.empty()) {
        m_bytes = std::move(words.m_bytes);
        m_rows = std::move(words.m_rows);
    } else {
        const std::size_t shift = m_bytes.size();
        m_bytes.append(words.m_bytes);
        const auto middle = static_cast<std::ptrdiff_t>(m_rows.size());
        for (Row r : words.m_rows) {
            r.offset += shift;
            m_rows.push_back(r);
        }
        std::inplace_merge(m_rows.begin(), m_rows.begin() + middle, m_rows.end(), RowLess{m_bytes.data()});
    }
    endResetModel();
}
