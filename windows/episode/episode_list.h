#pragma once

// The episode list of an episode window (Combo1): a drop-down list with an
// editable text field, unsorted, whose entry at list index k is label k of
// the catalogue. It reports an entry chosen (by mouse or keyboard, the entry
// already chosen included). After an edit of the field the list index reads
// -1, so an edit plays nothing; no typing, completion or Enter ever adds an
// entry or moves one.

#include "entry_marks.h"

#include <QComboBox>
#include <vector>

namespace windows {

class EpisodeList : public QComboBox
{
    Q_OBJECT

public:
    explicit EpisodeList(QWidget *parent = nullptr);

    // Appends the labels in order, then shows `text` in the field, after a
    // left-to-right mark, with no entry selected. Reports no choice.
    void fill(const QStringList &labels, const QString &text);

    // The selection as the window reads it: 0 for the first entry, -1 for none.
    qint16 listIndex() const;

    // Marks entry i with marks[i] (entries beyond the marks are unmarked);
    // the entries' texts stay as they are.
    void setMarks(const std::vector<EntryMark> &marks);
    EntryMark markOf(int index) const;
    // The same for whether each entry is kept to watch offline.
    void setKeptMarks(const std::vector<KeptMark> &marks);
    KeptMark keptMarkOf(int index) const;

    // Opening the list tells first that a choice may follow.
    void showPopup() override;

signals:
    void chosen();
    void aboutToChoose();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    static bool isEnter(const QEvent *event);
    // With nothing chosen yet, the open list shows the last entry the
    // viewer has been to: where a series was left.
    void showTheLastMarked();
    void onTextEdited(const QString &text);
};

} // namespace windows
