#pragma once

#include <QString>

// Where the caption fonts (Oswald) are loaded from: the fonts folder beside the executable in an installed
// program folder, otherwise the one set-up fetched next to the sources, for a program run from its build
// tree. Roboto comes from the system (fonts-roboto) either way.
QString fontFolder(const QString &programFolder);
