#pragma once

// The program's settings as the viewer's database keeps them: a value per
// name, beside the places. Names and values are the program's own words.

#include <QMetaType>
#include <QString>
#include <map>

namespace history {

using Settings = std::map<QString, QString>;

} // namespace history

Q_DECLARE_METATYPE(history::Settings)
