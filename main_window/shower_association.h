#pragma once

// The shower association as the main window uses it: the shower table read on
// first use, the texts of the "shower ID" field, the picked path and the
// session's meteors as the association reads them, and the association export.

#include <QByteArray>
#include <QLocale>
#include <QString>
#include <functional>
#include <optional>

#include "main_window/chart_files.h"
#include "session/session_table.h"
#include "showers/association.h"
#include "sky/path_coordinates.h"

namespace orvenda {

// The shower table of a window: read once, the first time it is asked for.
class WindowShowerTable {
public:
    // Reads the file at `path` on the first call; the default is
    // ShowerTablePath() at that moment.
    explicit WindowShowerTable(std::function<QString()> path = ShowerTablePath);

    // The table, or null when it cannot be used. The first call reads it and,
    // when it cannot be used, gives `tell` the reason; later calls tell nothing.
    const ShowerTable* get(const std::function<void(const QString&)>& tell);

    // Why the table cannot be used; empty when it can or was not read yet.
    const QString& problem() const { return loaded_.error; }

private:
    std::function<QString()> path_;
    bool read_ = false;
    LoadedShowerTable loaded_;
};

// The beginning and end of a path, degrees.
struct SkyPath {
    SkyPosition begin;
    SkyPosition end;
};

// Given the picking state's coordinates; returns the path as the readouts show
// it, or nothing while one of the four coordinates was never computed.
std::optional<SkyPath> ReadoutPath(const PathCoordinates& path);

// What the "shower ID" field shows and its tooltip says.
struct ShowerFieldText {
    QString text;
    QString toolTip;
};

// Given a path's association and the table it was made with; returns the
// shower's code, "SPO", or nothing when the date or time cannot be read, and
// the tooltip that says why (the solar longitude, the path's offset from the
// radiant and the radiant's distance from the beginning; the active showers
// for a sporadic meteor; what could not be read).
ShowerFieldText DescribeAssociation(const Association& association, const ShowerTable& table,
                                    const QLocale& locale = QLocale());

// The field's texts when the path has no coordinates (no chart is shown).
ShowerFieldText NoCoordinatesText();
// The field's texts when the shower table cannot be used.
ShowerFieldText NoTableText();

// Given a row of the session; returns the meteor as the association reads it.
// Every read of a row for the association is here. A coordinate that is not a
// number counts as 0.
PlottedMeteor PlottedMeteorOf(const MeteorRecord& row);

// Given the session and the shower table; returns the bytes of the "Shower
// association (CSV)" export: every row in table order with its association.
QByteArray AssociationExport(const SessionTable& session, const ShowerTable& showers);

}  // namespace orvenda
