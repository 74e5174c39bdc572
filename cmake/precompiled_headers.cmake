# One set of precompiled headers: the Qt, QCoro and standard headers that most sources include. Parsing them
# is most of each file's compile time, so every target of the program, the development server and the tests
# starts from the parsed set instead.
set(QUILMO_PRECOMPILED_HEADERS
    <algorithm> <cmath> <functional> <memory> <optional> <utility> <vector>
    <QByteArray> <QColor> <QDateTime> <QDialog> <QFile> <QFrame> <QHash> <QHBoxLayout> <QJsonArray>
    <QJsonDocument> <QJsonObject> <QLabel> <QLineEdit> <QList> <QMouseEvent> <QPainter> <QPainterPath>
    <QPlainTextEdit> <QPointer> <QPushButton> <QScrollArea> <QSet> <QStackedWidget> <QString> <QStringList>
    <QTimer> <QToolButton> <QVBoxLayout> <QWidget> <QCoro/QCoroTask>)

function(quilmo_precompile_headers target)
  target_precompile_headers(${target} PRIVATE ${QUILMO_PRECOMPILED_HEADERS} ${ARGN})
endfunction()
