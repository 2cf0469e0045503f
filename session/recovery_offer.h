#pragma once

// Recovery at start: the recovery files that programs which ended without
// saving left behind, checked and offered back to the user.

#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

#include "recovery_journal.h"
#include "session_file.h"

class QLockFile;

namespace orvenda {

// A file put aside under a dated name, or why it could not be.
struct SetAsideResult {
    QString path;     // the new name; empty on failure
    QString message;  // for the user: where the meteors are now, or what failed
    bool ok() const { return !path.isEmpty(); }
};

// One recovery file left behind. While the offer lives, it holds the file's
// lock, so that no other program offers or takes the same file.
class RecoveryOffer {
public:
    // Every recovery file in folder whose lock is free (no running program
    // holds it), most recently written first. A damaged file is refused: it
    // is put aside under a dated name at once and its offer carries the
    // message (problem()). Temporary files of free slots are removed.
    static std::vector<RecoveryOffer> Find(const QString& folder);

    RecoveryOffer(RecoveryOffer&&) noexcept;
    RecoveryOffer& operator=(RecoveryOffer&&) noexcept;
    ~RecoveryOffer();

    const QString& path() const { return path_; }
    // Empty for a file that can be restored; else a message for the user
    // saying that the file is damaged and where it was put aside.
    const QString& problem() const { return problem_; }
    bool ok() const { return problem_.isEmpty(); }

    // The rows (canonical texts, as a session file gives them back) and the
    // chart; meaningful when ok().
    const DecodedSession& session() const { return session_; }
    std::int16_t mapNumber() const { return mapNumber_; }
    int meteorCount() const { return static_cast<int>(session_.rows.size()); }
    bool unsaved() const { return unsaved_; }
    // The question for the user, "... N meteors on Map M. Restore them?".
    QString question() const;

    // Answer No: the file is renamed to a dated name in the same folder,
    // never deleted nor put over another file.
    SetAsideResult setAside();
    // Answer Yes, once the journal holds the restored rows (after its
    // flush()): the file is removed. Returns an empty string, else a message.
    QString restored();

private:
    RecoveryOffer() = default;

    QString path_;
    QString problem_;
    DecodedSession session_;
    std::int16_t mapNumber_ = 0;
    bool unsaved_ = false;
    std::unique_ptr<QLockFile> lock_;
};

// Renames path to "<prefix>-<yyyy-MM-dd-HHmmss>[-k].orv" in its folder,
// never over an existing file. Returns the new path, or empty (error set).
QString RenameToDatedName(const QString& path, const QString& prefix, QString& error);

}  // namespace orvenda
