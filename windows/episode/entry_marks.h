#pragma once

// What an episode list shows beside an entry the viewer has been to: a
// mark drawn in the open list (the closed field and the entries' texts are
// left as they are), and a description a screen reader says with it.

#include <QIcon>
#include <QMetaType>
#include <QString>
#include <QStyledItemDelegate>

namespace windows {

enum class EntryMark {
    None,
    Started, // left part way: it opens where it was left
    Watched, // watched to its end
};

// Whether an entry is kept on disk to watch offline: a mark of its own,
// beside the one of its viewing.
enum class KeptMark {
    None,
    Fetching, // asked for, not yet whole on disk
    Kept,     // whole on disk
};

// Where an entry's marks are kept in the list's model, beside its text.
inline constexpr int kEntryMarkRole = Qt::UserRole + 1;
inline constexpr int kKeptMarkRole = Qt::UserRole + 2;

// Drawn, not loaded: sharp at every scale factor. Null for none.
const QIcon &markIcon(EntryMark mark);
// Both marks of a row side by side, each in a place of its own.
const QIcon &marksIcon(EntryMark mark, KeptMark kept);
// What a screen reader says of the marks; empty for none.
QString markDescription(EntryMark mark);
QString markDescription(EntryMark mark, KeptMark kept);

// Draws the open list's rows with room for both marks before every text, marked
// or not: the numbers stay in one column and every row is one height. The
// mark is read from kEntryMarkRole, not from the entry's picture, which the
// closed field would show too.
class MarkedEntryDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;
};

} // namespace windows

Q_DECLARE_METATYPE(windows::EntryMark)
Q_DECLARE_METATYPE(windows::KeptMark)
