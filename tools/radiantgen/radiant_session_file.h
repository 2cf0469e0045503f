#pragma once

// Generated radiant test sessions as session files.

#include <QString>
#include <vector>

#include "tools/radiantgen/radiant_generator.h"

namespace orvenda {

// Writes the meteors as a session file of the chart with the program's own
// encoder. Returns an empty string on success, else a message.
QString WriteRadiantSession(const QString& path, const std::vector<GeneratedMeteor>& meteors,
                            int chart);

// Reads a session file's paths as the search takes them (the records'
// chart for every path). Returns an empty string on success, else a message.
QString ReadRadiantSearchPaths(const QString& path, std::vector<RadiantSearchPath>& paths);

}  // namespace orvenda
