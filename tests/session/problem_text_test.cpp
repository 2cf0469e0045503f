// The sentences the user reads for the lower layers' problems: every number in
// them is written with plain digits and no group mark, whatever the locale.

#include <gtest/gtest.h>

#include <QLocale>
#include <algorithm>

#include "session/problem_text.h"

namespace orvenda {
namespace {

struct Case {
    const char* name;
    Problem problem;
    QStringList numbers;  // as they must stand in the sentence
};

Problem WithNumbers(Problem::Kind kind, long long value, long long count = 0) {
    Problem problem = Problem::of(kind, QStringLiteral("/home/o/night.orv"));
    problem.value = value;
    problem.count = count;
    return problem;
}

TEST(ProblemText, WritesEveryNumberPlainInEveryLocale) {
    const std::vector<Case> cases = {
        {"file too large",
         WithNumbers(Problem::Kind::fileTooLarge, 10616508),
         {"32767", "10616508"}},
        {"too many meteors",
         WithNumbers(Problem::Kind::tooManyMeteors, 20000, 15000),
         {"20000", "15000", "32767"}},
        {"recovery folder in use", WithNumbers(Problem::Kind::recoveryFolderInUse, 99), {"99"}},
    };
    const QLocale locales[] = {QLocale::c(),
                               QLocale(QLocale::English, QLocale::UnitedStates),
                               QLocale(QLocale::German, QLocale::Germany),
                               QLocale(QLocale::Arabic, QLocale::Egypt),
                               QLocale(QLocale::Persian, QLocale::Iran),
                               QLocale(QLocale::Hindi, QLocale::India),
                               QLocale(QLocale::Hebrew, QLocale::Israel)};
    // Digits of a script other than ASCII's.
    const auto otherDigits = [](const QString& text) {
        return std::any_of(text.begin(), text.end(),
                           [](QChar c) { return c.isDigit() && (c < u'0' || c > u'9'); });
    };
    for (const QLocale& locale : locales) {
        for (const Case& c : cases) {
            SCOPED_TRACE(locale.name().toStdString() + ": " + c.name);
            const QString text = ProblemText(c.problem, locale);
            for (const QString& number : c.numbers) {
                EXPECT_TRUE(text.contains(number)) << text.toStdString();
            }
            EXPECT_FALSE(otherDigits(text)) << text.toStdString();
        }
        const QString full = SessionFullText(locale);
        EXPECT_TRUE(full.contains(QStringLiteral("32767"))) << full.toStdString();
        const QString outside = PathOutsideRecordText(locale);
        EXPECT_TRUE(outside.contains(QStringLiteral("-32768")) &&
                    outside.contains(QStringLiteral("32767")))
            << outside.toStdString();
        EXPECT_FALSE(otherDigits(full) || otherDigits(outside));
    }
}

// The journal's problems name the file or folder and keep the lower layer's
// reason.
TEST(ProblemText, TellsTheRecoveryProblemsWithTheirFileAndReason) {
    const QString folder = QStringLiteral("/home/o/.local/share/orvenda2/recovery");
    const QString file = folder + QStringLiteral("/recovery-1.orv");
    const struct {
        Problem problem;
        QStringList parts;
    } cases[] = {
        {Problem::of(Problem::Kind::unprotected, QString(), QStringLiteral("no room")),
         {"cannot be kept safe", "no room"}},
        {WithNumbers(Problem::Kind::recoveryFolderInUse, 99), {"cannot be kept safe", "in use"}},
        {Problem::of(Problem::Kind::recoveryWriteFailed, file, QStringLiteral("disk full")),
         {file, "disk full", "Save the session"}},
        {Problem::of(Problem::Kind::ownRecoveryFile, file), {file, "Nothing was written"}},
    };
    for (const auto& c : cases) {
        const QString text = ProblemText(c.problem, QLocale::c());
        for (const QString& part : c.parts) {
            EXPECT_TRUE(text.contains(part)) << text.toStdString();
        }
    }
}

}  // namespace
}  // namespace orvenda
