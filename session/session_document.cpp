#include "session/session_document.h"

#include <QFileInfo>
#include <utility>

#include "session/file_io.h"
#include "session/session_file.h"

namespace orvenda {

SessionDocument::SessionDocument(QObject* parent) : QObject(parent) {}

bool SessionDocument::append(const MeteorRecord& record) {
    if (table_.isFull()) {
        return false;
    }
    const int row = table_.rowCount();
    // Unsaved before anyone hears of the row: whoever follows the rows sees
    // the session as it now stands.
    const bool wasClean = clean_;
    clean_ = false;
    emit rowsAboutToBeInserted(row, row);
    table_.append(record);
    emit rowsInserted(row, row);
    if (wasClean) {
        emit cleanChanged(false);
    }
    return true;
}

void SessionDocument::remove(int index) {
    if (index < 0 || index >= table_.rowCount()) {
        return;
    }
    // The saved file still holds the meteor: a deletion is a change.
    const bool wasClean = clean_;
    clean_ = false;
    emit rowsAboutToBeRemoved(index, index);
    table_.removeRow(index);
    emit rowsRemoved(index, index);
    if (wasClean) {
        emit cleanChanged(false);
    }
}

void SessionDocument::clear() {
    const int count = table_.rowCount();
    if (count > 0) {
        emit rowsAboutToBeRemoved(0, count - 1);
        table_.removeAll();
        emit rowsRemoved(0, count - 1);
    }
    setClean(true);
}

void SessionDocument::setChart(std::int16_t chart) {
    if (chart_ == chart) {
        return;
    }
    chart_ = chart;
    emit chartChanged(chart);
}

void SessionDocument::markSaved() {
    setClean(true);
}

void SessionDocument::setClean(bool clean) {
    if (clean_ == clean) {
        return;
    }
    clean_ = clean;
    emit cleanChanged(clean);
}

Expected<void> SessionDocument::save(const QString& path) {
    const EncodedSession encoded = EncodeSession(table_, chart_);
    if (encoded.failure) {
        Problem problem = Problem::of(Problem::Kind::unsavableRow, path,
                                      DescribeConversionFailure(*encoded.failure));
        problem.row = encoded.failure->row;
        return problem;
    }
    if (Expected<void> written = WriteWholeFile(path, encoded.bytes); !written) {
        return written.problem();
    }
    markSaved();
    return {};
}

Expected<SessionFileContent> SessionDocument::read(const QString& path) const {
    // In pieces of whole records through one small buffer: the file's bytes
    // never sit in memory beside its rows.
    constexpr qint64 kPieceBytes = qint64{recordSize} * 256;
    SessionDecoder decoder(static_cast<qsizetype>(QFileInfo(path).size() / recordSize));
    const Expected<void> read =
        ReadFileInPieces(path, maxSessionFileSize, kPieceBytes,
                         [&decoder](QByteArrayView piece) { return decoder.add(piece); });
    if (!read) {
        return read.problem();
    }
    DecodedSession decoded = decoder.finish();
    if (!decoded.ok()) {
        return Problem::of(Problem::Kind::notASessionFile, path, decoded.error);
    }
    const std::size_t room =
        static_cast<std::size_t>(SessionTable::maxRows) - static_cast<std::size_t>(rowCount());
    if (decoded.rows.size() > room) {
        Problem problem = Problem::of(Problem::Kind::tooManyMeteors, path);
        problem.value = static_cast<long long>(decoded.rows.size());
        problem.count = rowCount();
        return problem;
    }
    return SessionFileContent{std::move(decoded.rows), decoded.mapNumber.value_or(0)};
}

void SessionDocument::adopt(SessionFileContent content) {
    addRows(std::move(content.rows), content.chart, clean_);
}

void SessionDocument::restore(SessionFileContent content) {
    addRows(std::move(content.rows), content.chart, false);
}

void SessionDocument::addRows(std::vector<MeteorRecord> rows, std::int16_t chart, bool clean) {
    const bool wasClean = clean_;
    clean_ = clean;
    // The rows carry their chart: it is the session's before they arrive, so
    // that nothing ever sees the rows on another chart.
    const bool chartChanges = chart != 0 && chart != chart_;
    if (chartChanges) {
        chart_ = chart;
    }
    if (!rows.empty()) {
        const int first = table_.rowCount();
        const int last = first + static_cast<int>(rows.size()) - 1;
        emit rowsAboutToBeInserted(first, last);
        const bool added = table_.appendAll(std::move(rows));
        Q_ASSERT(added);  // read() checked the room
        emit rowsInserted(first, last);
    }
    if (chartChanges) {
        emit chartChanged(chart_);
    }
    if (wasClean != clean_) {
        emit cleanChanged(clean_);
    }
}

}  // namespace orvenda
