#include "core/toast.h"

// Placeholder until the toast kit lands: the message is not shown.
void QToast::ok(QWidget *, const QString &) {}
void QToast::err(QWidget *, const QString &) {}
