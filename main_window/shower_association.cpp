#include "shower_association.h"

#include <string>
#include <utility>
#include <vector>

#include "session/number_text.h"
#include "showers/association_export.h"

namespace orvenda {

WindowShowerTable::WindowShowerTable(std::function<QString()> path) : path_(std::move(path)) {}

const ShowerTable* WindowShowerTable::get(const std::function<void(const QString&)>& tell) {
    if (!read_) {
        read_ = true;
        loaded_ = LoadShowerTable(path_());
        if (!loaded_.ok() && tell) {
            tell(loaded_.error);
        }
    }
    return loaded_.ok() ? &loaded_.showers : nullptr;
}

std::optional<SkyPath> ReadoutPath(const PathCoordinates& path) {
    if (!path.beginRA || !path.beginDec || !path.endRA || !path.endDec) {
        return std::nullopt;
    }
    return SkyPath{{*path.beginRA, *path.beginDec}, {*path.endRA, *path.endDec}};
}

namespace {

QString Degrees(double value, int decimals, const QLocale& locale) {
    return locale.toString(value, 'f', decimals) + QChar(0x00B0);
}

QString SolarLongitudeText(const Association& association, const QLocale& locale) {
    return QStringLiteral("\u03BB\u2609 = ") + Degrees(association.solarLongitude, 3, locale);
}

}  // namespace

ShowerFieldText DescribeAssociation(const Association& association, const ShowerTable& table,
                                    const QLocale& locale) {
    if (!association.readable()) {
        return {
            QString(),
            QStringLiteral("No association: %1.").arg(QString::fromStdString(association.reason))};
    }
    if (!association.showerIndex) {
        const std::size_t active = ActiveRadiants(table, association.solarLongitude).size();
        return {QString::fromStdString(association.shower),
                QStringLiteral("Sporadic: the path comes from none of the %1 %2 active at %3.")
                    .arg(active)
                    .arg(active == 1 ? QStringLiteral("shower") : QStringLiteral("showers"))
                    .arg(SolarLongitudeText(association, locale))};
    }
    const Shower& shower = table[*association.showerIndex];
    const QString name = QString::fromStdString(shower.name.empty() ? shower.code : shower.name);
    return {QString::fromStdString(association.shower),
            QStringLiteral("%1 (%2, IAU %3)\n%4, path offset d = %5, radiant distance D_b = %6")
                .arg(name, QString::fromStdString(shower.code))
                .arg(shower.iauNumber)
                .arg(SolarLongitudeText(association, locale),
                     Degrees(association.pathOffset, 2, locale),
                     Degrees(association.radiantDistance, 2, locale))};
}

ShowerFieldText NoCoordinatesText() {
    return {QString(), QStringLiteral("No association: a path picked without a chart has no "
                                      "coordinates.")};
}

ShowerFieldText NoTableText() {
    return {QString(), QStringLiteral("No association: the shower table cannot be used.")};
}

PlottedMeteor PlottedMeteorOf(const MeteorRecord& row) {
    PlottedMeteor meteor;
    meteor.number = std::to_string(row.number);
    meteor.date = row.date.toStdString();
    meteor.time = row.time.toStdString();
    meteor.begin = {row.rightasc1.value_or(0), row.decl1.value_or(0)};
    meteor.end = {row.rightasc2.value_or(0), row.decl2.value_or(0)};
    return meteor;
}

QByteArray AssociationExport(const SessionTable& session, const ShowerTable& showers) {
    std::vector<PlottedMeteor> meteors;
    meteors.reserve(static_cast<std::size_t>(session.rowCount()));
    for (int row = 0; row < session.rowCount(); ++row) {
        meteors.push_back(PlottedMeteorOf(session.row(row)));
    }
    const std::string text = AssociationCsv(meteors, AssociateMeteors(meteors, showers));
    return QByteArray(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace orvenda
