#pragma once

// Whole files read and written in one step: the session file and the text
// exports. A read takes regular files only; a write replaces the target only
// by a complete new file (a device such as /dev/null is written in place).

#include <QByteArray>
#include <QByteArrayView>
#include <QFile>
#include <QString>
#include <QtGlobal>
#include <functional>

#include "session/expected.h"

namespace orvenda {

// Reads a whole file of at most maxBytes. Gives its bytes, or the problem
// (readFailed with the reason, or fileTooLarge with maxBytes as its value).
Expected<QByteArray> ReadWholeFile(const QString& path, qint64 maxBytes);
// Reads an open file that had sizeNow bytes when it was checked, to its end
// but never more than limit + 1 bytes: a file that grew past the limit since
// then gives more than limit. Only what the file holds is allocated, not the
// limit (which is far larger than most files).
QByteArray ReadUpTo(QFile& file, qint64 sizeNow, qint64 limit);

// Reads a file of at most maxBytes in pieces of pieceBytes (the last may be
// shorter) through one reused buffer, handing each to `take` in order; stops
// early, without a problem, when `take` returns false. The same checks and
// problems as ReadWholeFile; after a problem `take` may have had pieces of
// the file, which the caller then drops.
Expected<void> ReadFileInPieces(const QString& path, qint64 maxBytes, qint64 pieceBytes,
                                const std::function<bool(QByteArrayView)>& take);
// Replaces or creates the file so that it holds exactly bytes; an existing
// file is only replaced by a complete new one. The problem: writeFailed with
// the reason.
Expected<void> WriteWholeFile(const QString& path, const QByteArray& bytes);

}  // namespace orvenda
