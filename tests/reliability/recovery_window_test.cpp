// The recovery journal seen from the main window: after every change the
// recovery file holds the session as a save would write it; the ways that
// leave nothing unsaved remove it; a later start offers it back; and a
// termination signal ends the program as Quit answered No does, leaving it.

#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QSignalSpy>
#include <csignal>
#include <optional>

#include "main_window/termination_signals.h"
#include "session/recovery_journal.h"
#include "session/recovery_offer.h"
#include "session/session_file.h"
#include "tests/reliability/window_fixture.h"
#include "tests/support/meteor_rows.h"
#include "tests/support/problem_of.h"

#include <signal.h>

namespace orvenda::reliability {
namespace {

using test_support::ProblemOf;

const QString closeQuestion = QStringLiteral(
    "You are about to close session without saving. All the unsaved data will be lost!\n\n"
    "Do you want to save data?");

std::vector<MeteorRecord> SavableRows(int count) {
    std::vector<MeteorRecord> rows;
    for (int i = 1; i <= count; ++i) {
        rows.push_back(SavableRow(i));
    }
    return rows;
}

// Files in folder whose names match the wildcard pattern.
QStringList FilesLike(const QString& folder, const QString& pattern) {
    return QDir(folder).entryList({pattern}, QDir::Files);
}

class RecoveryWindow : public WindowTest {
protected:
    QString Folder() const { return InWorkDir(QStringLiteral("recovery")); }

    // Shows the window and starts its journal, as the program does at start.
    void Start() {
        window->show();
        window->StartRecovery(Folder());
        ASSERT_NE(window->recoveryJournal(), nullptr);
    }

    // What the window's recovery file holds once the journal caught up;
    // nothing when there is no file.
    std::optional<JournalState> OnDisk() {
        window->FlushRecovery();
        const QString path = window->recoveryJournal()->path();
        if (!QFileInfo::exists(path)) {
            return std::nullopt;
        }
        const RecoveryFileContent content = ReadRecoveryFileBytes(ReadFile(path));
        EXPECT_TRUE(content.ok()) << content.problem.toStdString();
        return content.state;
    }

    // The recovery file holds the session as it stands: the records a save
    // would write, the chart and whether anything is unsaved.
    void ExpectFileHoldsTheSession() {
        const std::optional<JournalState> state = OnDisk();
        ASSERT_TRUE(state.has_value()) << "no recovery file";
        EXPECT_EQ(state->records, EncodeSession(window->sessionTable(), window->mapNumber()).bytes);
        EXPECT_EQ(state->rowCount(), window->sessionTable().rowCount());
        EXPECT_EQ(state->mapNumber, window->mapNumber());
        EXPECT_EQ(state->unsaved, window->sessionSaved() == 0);
    }

    void AcceptMeteor(float x) {
        test_support::PickPath(*window, x, 600, x + 1500, 900);
        test_support::FillForm(*window);
        Accept(*window);
    }

    // A run that ended before saving left these rows on map in the folder.
    void LeaveRecoveryFile(const std::vector<MeteorRecord>& rows, std::int16_t map) {
        RecoveryJournal earlier(Folder());
        ASSERT_EQ(ProblemOf(earlier.open()), QString());
        earlier.reset(test_support::SessionBytes(rows, map), map, true);
        ASSERT_EQ(ProblemOf(earlier.flush()), QString());
        left = earlier.path();
        leftBytes = ReadFile(left);
        ASSERT_FALSE(leftBytes.isEmpty());
    }

    std::vector<ScriptedDialogs::Call> YesNoQuestions() const {
        return dialogs.callsOf(ScriptedDialogs::Kind::YesNo);
    }

    QString left;
    QByteArray leftBytes;
};

TEST_F(RecoveryWindow, AfterEveryChangeTheFileHoldsTheSessionAsItStands) {
    ASSERT_NO_FATAL_FAILURE(Start());
    EXPECT_TRUE(YesNoQuestions().empty()) << "nothing to offer";
    ASSERT_TRUE(ChooseMap(*window, 3));
    EXPECT_FALSE(OnDisk().has_value()) << "a session without meteors leaves no file";

    SCOPED_TRACE("Accept");
    AcceptMeteor(1500);
    AcceptMeteor(2500);
    ASSERT_EQ(window->sessionTable().rowCount(), 2);
    ExpectFileHoldsTheSession();

    SCOPED_TRACE("Delete");
    test_support::DeleteMeteor(*window, 0);
    ASSERT_EQ(window->sessionTable().rowCount(), 1);
    ExpectFileHoldsTheSession();

    SCOPED_TRACE("Save");
    const QString saved = InWorkDir(QStringLiteral("night.orv"));
    dialogs.fileNames.push_back(saved);
    ASSERT_TRUE(Save(*window));
    EXPECT_FALSE(OnDisk().has_value()) << "a save leaves nothing to recover";

    SCOPED_TRACE("Chart choice");
    ASSERT_TRUE(ChooseMap(*window, 7));  // saved: no question, the rows stay
    ASSERT_EQ(window->mapNumber(), 7);
    EXPECT_FALSE(OnDisk().has_value()) << "nothing is unsaved";

    SCOPED_TRACE("Accept after the chart choice");
    AcceptMeteor(4000);
    ExpectFileHoldsTheSession();  // on chart 7

    SCOPED_TRACE("Close");
    dialogs.answers.push_back(UserDialogs::Answer::No);
    CloseSession(*window);
    EXPECT_FALSE(OnDisk().has_value());

    SCOPED_TRACE("Open");
    dialogs.fileNames.push_back(saved);
    Open(*window);
    ASSERT_EQ(window->sessionTable().rowCount(), 1);
    ASSERT_EQ(window->mapNumber(), 3);
    EXPECT_FALSE(OnDisk().has_value()) << "the file holds every meteor";

    SCOPED_TRACE("Accept after Open");
    AcceptMeteor(3500);
    ExpectFileHoldsTheSession();

    SCOPED_TRACE("Chart change answered No");
    dialogs.answers.push_back(UserDialogs::Answer::No);
    ASSERT_TRUE(ChooseMap(*window, 5));
    ASSERT_EQ(window->sessionTable().rowCount(), 0);
    EXPECT_FALSE(OnDisk().has_value());
    EXPECT_TRUE(dialogs.messages().empty());
}

// Each way out of an unsaved session that leaves nothing unsaved removes the
// file; each that keeps the session keeps it.
struct WayOut {
    const char* name;
    std::optional<UserDialogs::Answer> answer;  // to the Close/Quit question
    bool chooseFile;                            // the save dialog gets a file name
    void (*take)(MainWindow&);
    bool keeps;
};

void PrintTo(const WayOut& way, std::ostream* out) {
    *out << way.name;
}

void SaveItem(MainWindow& w) {
    Save(w);
}
void CloseItem(MainWindow& w) {
    CloseSession(w);
}
void QuitItem(MainWindow& w) {
    Quit(w);
}
void CloseBox(MainWindow& w) {
    w.close();
}

using Answer = UserDialogs::Answer;
const WayOut waysOut[] = {
    {"Save", std::nullopt, true, SaveItem, false},
    {"CloseNo", Answer::No, false, CloseItem, false},
    {"QuitNo", Answer::No, false, QuitItem, false},
    {"CloseBoxNo", Answer::No, false, CloseBox, false},
    {"QuitYesSaved", Answer::Yes, true, QuitItem, false},
    {"CloseCancel", Answer::Cancel, false, CloseItem, true},
    {"QuitCancel", Answer::Cancel, false, QuitItem, true},
};

class RecoveryWayOut : public RecoveryWindow, public ::testing::WithParamInterface<WayOut> {};

TEST_P(RecoveryWayOut, RemovesTheFileOnlyWhenNothingIsLeftUnsaved) {
    const WayOut& way = GetParam();
    ASSERT_NO_FATAL_FAILURE(Start());
    ASSERT_TRUE(ChooseMap(*window, 2));
    AcceptMeteor(1500);
    AcceptMeteor(2500);
    ASSERT_TRUE(OnDisk().has_value());

    if (way.answer) {
        dialogs.answers.push_back(*way.answer);
    }
    if (way.chooseFile) {
        dialogs.fileNames.push_back(InWorkDir(QStringLiteral("night.orv")));
    }
    way.take(*window);
    EXPECT_TRUE(dialogs.answers.empty());
    EXPECT_TRUE(dialogs.fileNames.empty());
    if (way.keeps) {
        ExpectFileHoldsTheSession();
    } else {
        EXPECT_FALSE(OnDisk().has_value());
    }
    // Ending the program (the journal goes with the window) changes nothing.
    const QString path = window->recoveryJournal()->path();
    window.reset();
    EXPECT_EQ(QFileInfo::exists(path), way.keeps);
}

INSTANTIATE_TEST_SUITE_P(Ways, RecoveryWayOut, ::testing::ValuesIn(waysOut),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RecoveryWindow, YesRestoresTheMeteorsOnTheirChartUnsaved) {
    const std::vector<MeteorRecord> rows = SavableRows(3);
    ASSERT_NO_FATAL_FAILURE(LeaveRecoveryFile(rows, 4));
    dialogs.answers.push_back(UserDialogs::Answer::Yes);
    ASSERT_NO_FATAL_FAILURE(Start());

    const auto asked = YesNoQuestions();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].title, QStringLiteral("Alert"));
    EXPECT_EQ(asked[0].text, QStringLiteral("Orvenda 2 ended before these meteors were saved: 3 "
                                            "meteors on Map 4. Restore them?"));
    EXPECT_TRUE(dialogs.messages().empty());

    // The rows as a session file gives them back, on chart 4, marked.
    EXPECT_EQ(State().rows, DecodeSession(test_support::SessionBytes(rows, 4)).rows);
    EXPECT_EQ(window->gridModel().rowCount(), 3);
    EXPECT_EQ(window->mapNumber(), 4);
    EXPECT_EQ(Ui(*window).Text13->text(), QStringLiteral("Map 4"));
    EXPECT_EQ(Ui(*window).Picture1->image().size(), ChartImage(4).size());
    EXPECT_TRUE(Ui(*window).MenuMapItems[3]->isChecked());
    EXPECT_FALSE(Ui(*window).MenuMap->isEnabled());
    const QImage& drawings = Ui(*window).Picture1->drawings();
    int red = 0;
    for (int y = 0; y < drawings.height(); ++y) {
        for (int x = 0; x < drawings.width(); ++x) {
            red += drawings.pixel(x, y) == qRgb(255, 0, 0) ? 1 : 0;
        }
    }
    EXPECT_GT(red, 0) << "the meteors' marks are drawn";

    // Unsaved: this run's journal holds them and the old file is gone.
    EXPECT_EQ(window->sessionSaved(), 0);
    ExpectFileHoldsTheSession();
    EXPECT_FALSE(QFileInfo::exists(left));

    dialogs.answers.push_back(UserDialogs::Answer::Cancel);
    CloseSession(*window);
    ASSERT_EQ(dialogs.questions().size(), 1u) << "Close asks before they are lost";
    EXPECT_EQ(dialogs.questions()[0].text, closeQuestion);
    EXPECT_EQ(window->sessionTable().rowCount(), 3);
}

// A session opened from a file, a meteor accepted, the program killed: the
// next start offers what is unsaved, counted right, with the night's form.
TEST_F(RecoveryWindow, ARestoreCountsOnlyWhatIsUnsavedAndBringsBackTheForm) {
    ASSERT_NO_FATAL_FAILURE(Start());
    const QString night = InWorkDir(QStringLiteral("night.orv"));
    ASSERT_TRUE(WriteFile(night, test_support::SessionBytes(SavableRows(14), 2)));
    ASSERT_TRUE(window->LoadSession(night));
    EXPECT_FALSE(OnDisk().has_value()) << "an opened file leaves nothing unsaved";
    AcceptMeteor(1500);
    AcceptMeteor(3000);
    // The night's texts typed afresh, each field left as the user does.
    const std::pair<QLineEdit*, const char*> typed[] = {{Ui(*window).Text7, "23:41"},
                                                        {Ui(*window).Text11, "2026-08-12"},
                                                        {Ui(*window).Text12, "Perseids"},
                                                        {Ui(*window).Text8, "DE-HVL"},
                                                        {Ui(*window).Text9, "KOSMA"}};
    for (const auto& [field, text] : typed) {
        field->setText(QString::fromUtf8(text));
        emit field->editingFinished();
    }
    const std::optional<JournalState> state = OnDisk();
    ASSERT_TRUE(state.has_value());
    EXPECT_EQ(state->rowCount(), 16);
    EXPECT_EQ(state->unsavedRowCount(), 2);

    // As a kill leaves it: the journal's file stays behind.
    window->EndOnSignal();
    window = NewWindow();
    dialogs.calls.clear();
    dialogs.answers.push_back(UserDialogs::Answer::Yes);
    ASSERT_NO_FATAL_FAILURE(Start());
    ASSERT_EQ(YesNoQuestions().size(), 1u);
    const QString question = YesNoQuestions()[0].text;
    EXPECT_TRUE(question.contains(QStringLiteral("2 meteors"))) << question.toStdString();
    EXPECT_EQ(window->sessionTable().rowCount(), 16);
    EXPECT_EQ(window->mapNumber(), 2);
    EXPECT_EQ(Ui(*window).Text7->text(), QStringLiteral("23:41"));
    EXPECT_EQ(Ui(*window).Text11->text(), QStringLiteral("2026-08-12"));
    EXPECT_EQ(Ui(*window).Text12->text(), QStringLiteral("Perseids"));
    EXPECT_EQ(Ui(*window).Text8->text(), QStringLiteral("DE-HVL"));
    EXPECT_EQ(Ui(*window).Text9->text(), QStringLiteral("KOSMA"));
}

// The recovery folder's files are the program's own: no save replaces them.
TEST_F(RecoveryWindow, SavingOverARecoveryFileIsRefused) {
    ASSERT_NO_FATAL_FAILURE(Start());
    ASSERT_TRUE(ChooseMap(*window, 2));
    AcceptMeteor(1500);
    const QString own = window->recoveryJournal()->path();
    dialogs.fileNames.push_back(own);
    EXPECT_FALSE(Save(*window));
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_EQ(window->sessionSaved(), 0);
    ExpectFileHoldsTheSession();
}

TEST_F(RecoveryWindow, NoKeepsTheFileAsideUnderTheDatedNameTheMessageGives) {
    ASSERT_NO_FATAL_FAILURE(LeaveRecoveryFile(SavableRows(2), 6));
    dialogs.answers.push_back(UserDialogs::Answer::No);
    ASSERT_NO_FATAL_FAILURE(Start());

    ASSERT_EQ(YesNoQuestions().size(), 1u);
    ASSERT_EQ(dialogs.messages().size(), 1u);
    const ScriptedDialogs::Call told = dialogs.messages()[0];
    EXPECT_EQ(told.icon, UserDialogs::Icon::Information);
    static const QRegularExpression dated(
        QStringLiteral("\"([^\"]*unsaved-\\d{4}-\\d\\d-\\d\\d-\\d{6}(-\\d+)?\\.orv)\""));
    const QRegularExpressionMatch match = dated.match(told.text);
    ASSERT_TRUE(match.hasMatch()) << told.text.toStdString();
    EXPECT_EQ(ReadFile(QDir::fromNativeSeparators(match.captured(1))), leftBytes)
        << "every byte kept";
    EXPECT_FALSE(QFileInfo::exists(left));

    EXPECT_EQ(window->sessionTable().rowCount(), 0);
    EXPECT_EQ(window->sessionSaved(), 1);
    EXPECT_EQ(window->mapNumber(), 0);
    EXPECT_FALSE(OnDisk().has_value());
}

TEST_F(RecoveryWindow, ADamagedFileIsRefusedWithAMessageAndKeptAside) {
    ASSERT_NO_FATAL_FAILURE(LeaveRecoveryFile(SavableRows(2), 6));
    QByteArray damaged = leftBytes;
    damaged[10] = static_cast<char>(damaged[10] ^ 0x40);
    ASSERT_TRUE(test_support::WriteFile(left, damaged));
    ASSERT_NO_FATAL_FAILURE(Start());

    EXPECT_TRUE(YesNoQuestions().empty()) << "nothing sound to offer";
    ASSERT_EQ(dialogs.messages().size(), 1u);
    const QString text = dialogs.messages()[0].text;
    EXPECT_TRUE(text.contains(QStringLiteral("cannot be restored"))) << text.toStdString();
    const QStringList kept = FilesLike(Folder(), QStringLiteral("damaged-*.orv"));
    ASSERT_EQ(kept.size(), 1);
    EXPECT_TRUE(text.contains(kept[0])) << "the message names where it is";
    EXPECT_EQ(ReadFile(QDir(Folder()).filePath(kept[0])), damaged);
    EXPECT_EQ(window->sessionTable().rowCount(), 0);
}

TEST_F(RecoveryWindow, AlongsideADamagedFileTheSoundOneIsStillOffered) {
    ASSERT_TRUE(QDir().mkpath(Folder()));
    ASSERT_TRUE(test_support::WriteFile(RecoveryFilePath(Folder(), 5), "not a recovery file"));
    ASSERT_NO_FATAL_FAILURE(LeaveRecoveryFile(SavableRows(2), 6));
    dialogs.answers.push_back(UserDialogs::Answer::Yes);
    ASSERT_NO_FATAL_FAILURE(Start());

    ASSERT_EQ(dialogs.messages().size(), 1u);
    ASSERT_EQ(YesNoQuestions().size(), 1u);
    EXPECT_TRUE(dialogs.calls.front().kind == ScriptedDialogs::Kind::Message)
        << "the refusal is told before the question";
    EXPECT_EQ(window->sessionTable().rowCount(), 2);
    EXPECT_EQ(window->mapNumber(), 6);
}

TEST_F(RecoveryWindow, AChartThatCannotBeShownLeavesTheFileForTheNextStart) {
    ASSERT_NO_FATAL_FAILURE(LeaveRecoveryFile(SavableRows(2), 4));
    ASSERT_TRUE(QFile::remove(InWorkDir(QStringLiteral("maps/map4.jpg"))));
    dialogs.answers.push_back(UserDialogs::Answer::Yes);
    ASSERT_NO_FATAL_FAILURE(Start());

    ASSERT_EQ(dialogs.messages().size(), 1u);
    const QString text = dialogs.messages()[0].text;
    EXPECT_TRUE(text.contains(QStringLiteral("map4.jpg"))) << text.toStdString();
    EXPECT_TRUE(text.endsWith(QStringLiteral("they will be offered again at the next start.")))
        << text.toStdString();
    EXPECT_EQ(window->sessionTable().rowCount(), 0);
    EXPECT_EQ(window->sessionSaved(), 1);
    EXPECT_EQ(ReadFile(left), leftBytes);
}

// A question that goes without an answer (the program ending while it is
// open) changes nothing: the file is offered again at the next start.
TEST_F(RecoveryWindow, AnUnansweredQuestionLeavesTheFileForTheNextStart) {
    ASSERT_NO_FATAL_FAILURE(LeaveRecoveryFile(SavableRows(2), 6));
    dialogs.answers.push_back(UserDialogs::Answer::Cancel);
    ASSERT_NO_FATAL_FAILURE(Start());

    EXPECT_EQ(YesNoQuestions().size(), 1u);
    EXPECT_TRUE(dialogs.messages().empty());
    EXPECT_EQ(window->sessionTable().rowCount(), 0);
    EXPECT_EQ(ReadFile(left), leftBytes);
    EXPECT_EQ(FilesLike(Folder(), QStringLiteral("*.orv")).size(), 1);
}

TEST_F(RecoveryWindow, ATerminationSignalEndsAsQuitNoAndLeavesTheFile) {
    ASSERT_NO_FATAL_FAILURE(Start());
    ShowDataSheet(*window);
    ASSERT_TRUE(ChooseMap(*window, 8));
    AcceptMeteor(1500);
    AcceptMeteor(2500);
    AcceptMeteor(3500);
    test_support::DeleteMeteor(*window, 1);
    const std::vector<MeteorRecord> session = State().rows;

    TerminationSignals termination;
    ASSERT_TRUE(termination.isActive());
    QObject::connect(&termination, &TerminationSignals::terminationRequested, window.get(),
                     [this] { window->EndOnSignal(); });
    QSignalSpy spy(&termination, &TerminationSignals::terminationRequested);
    ASSERT_EQ(std::raise(SIGTERM), 0);
    ASSERT_TRUE(spy.wait(5000));

    EXPECT_TRUE(window->isQuitting());
    EXPECT_FALSE(window->isVisible());
    EXPECT_FALSE(window->dataSheet().isVisible());
    EXPECT_TRUE(dialogs.questions().empty()) << "no question on the way out";
    ExpectFileHoldsTheSession();

    // The program is gone; the next start offers exactly that session.
    window.reset();
    dialogs.calls.clear();
    window = NewWindow();
    dialogs.answers.push_back(UserDialogs::Answer::Yes);
    ASSERT_NO_FATAL_FAILURE(Start());
    ASSERT_EQ(YesNoQuestions().size(), 1u);
    EXPECT_TRUE(YesNoQuestions()[0].text.contains(QStringLiteral("2 meteors on Map 8")));
    EXPECT_EQ(State().rows, DecodeSession(test_support::SessionBytes(session, 8)).rows);
}

// The program itself, told to end while the recovery question is open: the
// question's own event loop ends, nothing is restored or put aside, and the
// file stays as it was for the next start.
TEST_F(RecoveryWindow, TheProgramEndsOnASignalDuringTheRecoveryQuestion) {
    const QString dataHome = InWorkDir(QStringLiteral("data"));
    const QString folder = dataHome + QStringLiteral("/orvenda2/recovery");
    std::vector<MeteorRecord> rows = SavableRows(2);
    QByteArray before;
    {
        RecoveryJournal earlier(folder);
        ASSERT_EQ(ProblemOf(earlier.open()), QString());
        ASSERT_EQ(earlier.slot(), 1);
        earlier.reset(test_support::SessionBytes(rows, 3), 3, true);
        ASSERT_EQ(ProblemOf(earlier.flush()), QString());
        before = ReadFile(earlier.path());
    }

    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), dataHome);
    environment.insert(QStringLiteral("ORVENDA_READY_LINES"), QStringLiteral("1"));
    program.setProcessEnvironment(environment);
    program.setWorkingDirectory(workDir.path());
    program.start(QStringLiteral(ORVENDA_PROGRAM), {});
    ASSERT_TRUE(program.waitForStarted(10000));

    // The program says when its question is open.
    const QString offerLock = RecoveryLockPath(folder, 1);
    QByteArray said;
    while (!said.contains("ready: recovery question\n") && program.waitForReadyRead(20000)) {
        said += program.readAllStandardOutput();
    }
    ASSERT_TRUE(said.contains("ready: recovery question\n"))
        << "the program did not open its question: " << said.toStdString();
    EXPECT_TRUE(QFileInfo::exists(offerLock)) << "the offer holds the file's lock";
    ASSERT_EQ(::kill(static_cast<pid_t>(program.processId()), SIGTERM), 0);

    ASSERT_TRUE(program.waitForFinished(20000)) << "the program did not end";
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);
    EXPECT_EQ(ReadFile(RecoveryFilePath(folder, 1)), before);
    EXPECT_EQ(FilesLike(folder, QStringLiteral("*.orv")).join(QLatin1Char(' ')).toStdString(),
              "recovery-1.orv");
    EXPECT_FALSE(QFileInfo::exists(offerLock)) << "the lock went with the program";
}

}  // namespace
}  // namespace orvenda::reliability
