#pragma once

#include "core/ui/card_dialog.h"
#include <QByteArray>

#include <QCoro/QCoroTask>

#include <memory>
#include <optional>

class QToolButton;

// An attached picture or PDF inside the program, in a large modal dialog: pictures straight from their link
// with zoom and pan; documents downloaded with a progress line, flattened on a worker when small enough, and
// shown page by page or as a strip with zoom; printing and saving in every state.
class FileViewerDialog : public CardDialog
{
    Q_OBJECT

public:
    enum class Stage { loading, shown, failed };

    FileViewerDialog(const QString &url, const QString &fileName, const QString &fileExt, bool isImage,
                     QWidget *parent = nullptr);
    ~FileViewerDialog() override;

    Stage stage() const;
    QString errorText() const;
    // Whether a flattening runs on its worker now.
    bool flattening() const;
    qreal zoom() const;
    int currentPage() const; // 1-based
    int pageCount() const;
    bool singlePage() const;
    QToolButton *button(const QString &objectName) const;

    QCoro::Task<> print();
    void save();

    struct TestSeam; // defined by the tests alone

Q_SIGNALS:
    // The progress line, the error or the document changed.
    void stateChanged();
    // The worker's flattening ended (with or without a new copy) while the dialog was open.
    void flattenSettled();

protected:
    void done(int result) override;

private:
    // The line under the spinner while the document downloads.
    QString progressText() const;
    // What the view shows: the flattened copy when there is one, else the bytes as downloaded.
    std::optional<QByteArray> downloadedBytes() const;
    bool showsFlattened() const;
    // The zoom as "100%" and the page position as "1 / 3".
    QString zoomText() const;
    QString pageText() const;
    void setZoom(qreal zoom);
    QCoro::Task<> prepare();
    QCoro::Task<> flatten(QByteArray bytes);
    QCoro::Task<> loadPicture();
    void buildHeader();
    void buildBody();
    // A new PDF view with its own document, at the dialog's zoom and layout, added to the body.
    void newDocumentView();
    void showDocument(const QByteArray &bytes);
    void fail(const QString &text);
    void refresh();

    struct State;
    std::unique_ptr<State> d;
};
