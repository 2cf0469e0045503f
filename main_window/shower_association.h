#pragma once

// The shower association as the main window uses it: the shower table read on
// first use, the texts of the "shower ID" field, the picked path and the
// session's meteors as the association reads them, and the association export.

#include <QByteArray>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

#include "charts/chart_files.h"
#include "main_window/observing_sites_dialog.h"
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

    // The observer's sites, read on first use from `sitesPath` (default
    // ObservingSitesPath()); when they cannot be used, `tell` hears why once
    // and no site is known.
    const SiteTable& sites(const std::function<void(const QString&)>& tell = {});
    // The site a place ID names, if any.
    std::optional<ObservingSite> siteFor(const QString& placeId,
                                         const std::function<void(const QString&)>& tell = {});
    // Forgets the sites read, so that the next use reads the file again (after
    // the sites dialog saved it).
    void reloadSites() { sitesRead_ = false; }
    void setSitesPath(std::function<QString()> path) {
        sitesPath_ = std::move(path);
        sitesRead_ = false;
    }

    // Whether GMN's minor showers are offered too (a setting).
    AssociationOptions options;

private:
    std::function<QString()> path_;
    bool read_ = false;
    LoadedShowerTable loaded_;
    std::function<QString()> sitesPath_ = ObservingSitesPath;
    bool sitesRead_ = false;
    LoadedSites sites_;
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
// radiant against the radius allowed and the radiant's distance from the
// beginning; the active showers for a sporadic meteor; the radiant's
// elevation with a site; which criteria were applied; what could not be read).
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
// The same for every row, in order.
std::vector<PlottedMeteor> PlottedMeteorsOf(const std::vector<MeteorRecord>& rows);

// Given the session, the shower table, the options and the sites; returns
// the bytes of the "Shower association (CSV)" export: every row in table
// order with its association, each row seen from the site its place ID names.
QByteArray AssociationExport(const SessionTable& session, const ShowerTable& showers,
                             const AssociationOptions& options = {}, const SiteTable& sites = {});

// The shower of every row of a session, for the data sheet's "shower" column
// and the status bar.
struct SessionShowers {
    QStringList cells;  // ShowerCellText of each row, in table order
    ShowerCounts counts;
};

// Given the session, the table, the options and the sites; associates every
// row as AssociateMeteors does and counts the showers as CountShowers does.
SessionShowers AssociateSession(const SessionTable& session, const ShowerTable& showers,
                                const AssociationOptions& options = {},
                                const SiteTable& sites = {});

// Given a row's association; the text of its "shower" cell: the code, "SPO",
// or empty when the date or time cannot be read.
QString ShowerCellText(const Association& association);

// Given the counts; the status bar's text, e.g. "PER 12 · GEM 3 · SPO 40":
// showers by count, largest first, sporadic meteors last; empty for no rows.
QString ShowerCountText(const ShowerCounts& counts);

}  // namespace orvenda
