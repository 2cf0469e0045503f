#include "tools/chartgen/catalog.h"

#include <QFile>
#include <QStringList>
#include <QTextStream>
#include <functional>

namespace orvenda::chartgen {

namespace {

// Reads a headed CSV file of plain fields (no quoting) and hands each data
// line's fields to parseRow, which returns false for a malformed line.
bool ReadCsv(const QString& path, int fieldCount,
             const std::function<bool(const QStringList&)>& parseRow, QString* error) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        *error = QStringLiteral("cannot open %1: %2").arg(path, file.errorString());
        return false;
    }
    QTextStream in(&file);
    in.setEncoding(QStringConverter::Utf8);
    int lineNumber = 0;
    while (!in.atEnd()) {
        const QString line = in.readLine();
        ++lineNumber;
        if (lineNumber == 1 || line.isEmpty()) {
            continue;  // header
        }
        const QStringList fields = line.split(QLatin1Char(','));
        if (fields.size() != fieldCount || !parseRow(fields)) {
            *error = QStringLiteral("%1:%2: malformed line").arg(path).arg(lineNumber);
            return false;
        }
    }
    return true;
}

bool ToDouble(const QString& text, double* value) {
    bool ok = false;
    *value = text.toDouble(&ok);
    return ok;
}

}  // namespace

std::optional<Catalog> LoadCatalog(const QString& folder, QString* error) {
    Catalog catalog;
    const bool ok = ReadCsv(
                        folder + QStringLiteral("/stars.csv"), 5,
                        [&](const QStringList& f) {
                            CatalogStar& s = catalog.stars.emplace_back();
                            bool hipOk = false;
                            s.hip = f[0].toInt(&hipOk);
                            s.name = f[4];
                            return hipOk && ToDouble(f[1], &s.ra) && ToDouble(f[2], &s.dec) &&
                                   ToDouble(f[3], &s.mag);
                        },
                        error) &&
                    ReadCsv(
                        folder + QStringLiteral("/constellation_lines.csv"), 5,
                        [&](const QStringList& f) {
                            ConstellationSegment& s = catalog.lines.emplace_back();
                            return ToDouble(f[1], &s.ra1) && ToDouble(f[2], &s.dec1) &&
                                   ToDouble(f[3], &s.ra2) && ToDouble(f[4], &s.dec2);
                        },
                        error) &&
                    ReadCsv(
                        folder + QStringLiteral("/constellations.csv"), 4,
                        [&](const QStringList& f) {
                            ConstellationLabel& l = catalog.labels.emplace_back();
                            l.abbreviation = f[0];
                            return ToDouble(f[2], &l.ra) && ToDouble(f[3], &l.dec);
                        },
                        error);
    if (!ok) {
        return std::nullopt;
    }
    if (catalog.stars.empty()) {
        *error = folder + QStringLiteral("/stars.csv holds no stars");
        return std::nullopt;
    }
    return catalog;
}

}  // namespace orvenda::chartgen
