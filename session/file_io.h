#pragma once

// Whole files read and written in one step: the session file and the text
// exports. A read takes regular files only; a write replaces the target only
// by a complete new file (a device such as /dev/null is written in place).

#include <QByteArray>
#include <QString>
#include <QtGlobal>

namespace orvenda {

// Reads a whole file of at most maxBytes. Returns an empty string on success,
// else a message for the user.
QString ReadWholeFile(const QString& path, qint64 maxBytes, QByteArray& bytes);
// Replaces or creates the file so that it holds exactly bytes; an existing
// file is only replaced by a complete new one. Returns an empty string on
// success, else a message for the user.
QString WriteWholeFile(const QString& path, const QByteArray& bytes);

}  // namespace orvenda
