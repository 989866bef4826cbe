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

// Where an entry's mark is kept in the list's model, beside its text.
inline constexpr int kEntryMarkRole = Qt::UserRole + 1;

// Drawn, not loaded: sharp at every scale factor. Null for none.
const QIcon &markIcon(EntryMark mark);
// What a screen reader says of the mark; empty for none.
QString markDescription(EntryMark mark);

// Draws the open list's rows with room for a mark before every text, marked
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
