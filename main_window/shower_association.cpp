#include "shower_association.h"

#include <utility>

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

const SiteTable& WindowShowerTable::sites(const std::function<void(const QString&)>& tell) {
    if (!sitesRead_) {
        sitesRead_ = true;
        sites_ = LoadObservingSites(sitesPath_());
        if (!sites_.ok() && tell) {
            tell(sites_.error);
        }
    }
    return sites_.sites;
}

std::optional<ObservingSite> WindowShowerTable::siteFor(
    const QString& placeId, const std::function<void(const QString&)>& tell) {
    return FindSite(sites(tell), placeId.toStdString());
}

}  // namespace orvenda
