#include "production/launch/prod_send_files.h"

#include "core/platform/bounded_file_read.h"
#include "core/ui/retry_unknown.h"
#include "production/launch/launch_actions.h"
#include "production/launch/production_launch_api.h"

#include <QPointer>
#include <QWidget>

#include <memory>
#include <vector>

namespace {

// A drawing travels whole as base64 inside one request; a larger file is not a drawing of ours and would
// only tie up memory five times over.
constexpr qint64 kMaxDrawingBytes = 64LL * 1024 * 1024;

struct Batch
{
    QPointer<QWidget> screen;
    QString actorEmail;
    qint64 projectId = 0;
    QList<ProdParsedDxf> drawings;
    ProdSendProgress progress;
    int next = 0;
    int done = 0;
    ProdSendCounts counts;
};

// The workers interleave only at their waits on the network, so the shared counters need no lock.
QCoro::Task<> worker(std::shared_ptr<Batch> batch)
{
    const int total = int(batch->drawings.size());
    while (batch->next < total) {
        const ProdParsedDxf drawing = batch->drawings.at(batch->next++);
        const BoundedFile file = readFileWithin(drawing.path, kMaxDrawingBytes);
        if (file.status != BoundedFile::Status::ok) {
            ++batch->done;
            continue;
        }
        // The same file of the same import is out once.
        const Api::ActionKey key = LaunchActions::attachKey(batch->projectId, drawing.fileName);
        std::optional<Api::Flight> flight = co_await takeFlight(batch->screen, key);
        if (!flight) {
            ++batch->done;
            continue;
        }
        const Api::Result<bool> matched =
            co_await ApiClient::prodAttachDxf(*flight, batch->actorEmail, batch->projectId,
                                              drawing.designation, drawing.pp, drawing.fileName, file.bytes);
        if (!matched) {
            // No read shows a drawing tied: one without an answer is left told as not sent, and the register
            // remembers it may have been stored.
            const Api::DoneLook none;
            co_await flight->settle(nullptr, matched.error(), none);
        }
        batch->counts.sent += matched ? 1 : 0;
        // Only a drawing the server said it matched counts as matched; a failed one is counted as not sent.
        batch->counts.matched += matched && *matched ? 1 : 0;
        ++batch->done;
        if (batch->progress)
            batch->progress(batch->done, total);
    }
}

} // namespace

QCoro::Task<ProdSendCounts> prodSendFiles(QWidget *screen, QString actorEmail, qint64 projectId,
                                          QList<ProdParsedDxf> drawings, ProdSendProgress progress)
{
    if (drawings.isEmpty())
        co_return ProdSendCounts{};
    auto batch = std::make_shared<Batch>(
        Batch{screen, std::move(actorEmail), projectId, std::move(drawings), std::move(progress)});
    std::vector<QCoro::Task<>> running;
    const int workers = std::min<int>(kProdSendWorkers, int(batch->drawings.size()));
    for (int i = 0; i < workers; ++i)
        running.push_back(worker(batch));
    for (auto &task : running)
        co_await std::move(task);
    co_return batch->counts;
}
