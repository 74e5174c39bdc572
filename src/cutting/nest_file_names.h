#pragma once

#include "cutting/nest_records.h"

#include <QString>

// What the plant's file names of part drawings tell: thickness and quantity from a token such as "с4к5", the
// metal from a grade word or from the text after a cutting stage's name. Both read the file's own name, never
// its folders; both are cheap and never fail.
NameInfo parseFileName(const QString &name);
MaterialInfo detectMaterial(const QString &name);
