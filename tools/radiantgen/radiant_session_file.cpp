#include "tools/radiantgen/radiant_session_file.h"

#include "session/file_io.h"
#include "session/problem_text.h"
#include "session/session_file.h"
#include "session/session_table.h"

namespace orvenda {

QString WriteRadiantSession(const QString& path, const std::vector<GeneratedMeteor>& meteors,
                            int chart) {
    SessionTable table;
    for (const GeneratedMeteor& generated : meteors) {
        MeteorRecord record;
        record.x1 = static_cast<std::int16_t>(generated.x1);
        record.y1 = static_cast<std::int16_t>(generated.y1);
        record.x2 = static_cast<std::int16_t>(generated.x2);
        record.y2 = static_cast<std::int16_t>(generated.y2);
        record.rightasc1 = generated.meteor.begin.ra;
        record.decl1 = generated.meteor.begin.dec;
        record.rightasc2 = generated.meteor.end.ra;
        record.decl2 = generated.meteor.end.dec;
        record.mag = QStringLiteral("3");
        record.observ = QStringLiteral("RADGEN");
        record.header = generated.radiant < 0
                            ? QStringLiteral("sporadic")
                            : QStringLiteral("radiant %1").arg(generated.radiant + 1);
        record.time = QString::fromStdString(generated.meteor.time);
        record.date = QString::fromStdString(generated.meteor.date);
        record.vel = QStringLiteral("3");
        record.place = QStringLiteral("TEST");
        record.number = static_cast<std::int16_t>(std::stoi(generated.meteor.number));
        if (!table.append(record)) {
            return QStringLiteral("more than %1 meteors").arg(SessionTable::maxRows);
        }
    }
    const EncodedSession encoded = EncodeSession(table, static_cast<std::int16_t>(chart));
    if (encoded.failure) {
        return DescribeConversionFailure(*encoded.failure);
    }
    const Expected<void> written = WriteWholeFile(path, encoded.bytes);
    return written ? QString() : ProblemText(written.problem());
}

QString ReadRadiantSearchPaths(const QString& path, std::vector<RadiantSearchPath>& paths) {
    const Expected<QByteArray> read = ReadWholeFile(path, maxSessionFileSize);
    if (!read) {
        return ProblemText(read.problem());
    }
    const DecodedSession session = DecodeSession(*read);
    if (!session.ok()) {
        return RefusedSessionFile(path, session.error);
    }
    std::vector<PlottedMeteor> meteors;
    meteors.reserve(session.rows.size());
    for (const MeteorRecord& row : session.rows) {
        PlottedMeteor meteor;
        meteor.date = row.date.toStdString();
        meteor.time = row.time.toStdString();
        meteor.begin = {row.rightasc1.value_or(0), row.decl1.value_or(0)};
        meteor.end = {row.rightasc2.value_or(0), row.decl2.value_or(0)};
        meteors.push_back(std::move(meteor));
    }
    paths = RadiantPathsOf(meteors, session.mapNumber.value_or(0));
    return {};
}

}  // namespace orvenda
