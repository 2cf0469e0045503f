// Every locale Qt knows: meteors accepted with the meteor number typed in the
// locale's own form or in plain ASCII save, open as the same rows and save as
// the same bytes; an export's numbers read back in the same locale.

#include <gtest/gtest.h>

#include <QList>
#include <QLocale>
#include <QStringList>

#include "session/meteor_entry.h"
#include "session/number_text.h"
#include "session/session_file.h"
#include "session/text_export.h"
#include "sky/path_coordinates.h"
#include "tests/support/meteor_rows.h"

namespace orvenda {
namespace {

// ASCII digits, at most one leading '-', at most one decimal separator of
// the locale's (or '.' where a text file cannot hold the locale's).
bool IsNumberText(const QString& text, char separator) {
    bool point = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        const bool ok = (c >= u'0' && c <= u'9') || (c == u'-' && i == 0) ||
                        (c == QLatin1Char(separator) && !point && (point = true));
        if (!ok) {
            return false;
        }
    }
    return !text.isEmpty();
}

class LocaleRoundTrip : public ::testing::Test {
protected:
    void TearDown() override { QLocale::setDefault(QLocale::c()); }

    // Accept's steps for one meteor: the typed number read in the locale,
    // the picked path's whole twips and coordinates, the texts as typed.
    std::optional<MeteorRecord> Accept(const QLocale& locale, const SessionTable& table,
                                       const QString& typedNumber) {
        const MeteorNumberChoice number = ChooseMeteorNumber(typedNumber, table, locale);
        if (!number.number) {
            ADD_FAILURE() << "\"" << typedNumber.toStdString()
                          << "\": " << number.problem.toStdString();
            return std::nullopt;
        }
        PathCoordinates path;
        path.beginX = static_cast<float>(random_.position());
        path.beginY = static_cast<float>(random_.position());
        path.endX = static_cast<float>(random_.position());
        path.endY = static_cast<float>(random_.position());
        path.beginRA = random_.rightAscension();
        path.beginDec = random_.declination();
        path.endRA = random_.rightAscension();
        path.endDec = random_.declination();
        MeteorRecord row = test_support::MeteorRow(random_.pick(0, 100000));
        EXPECT_TRUE(SetPathFields(row, path));
        row.number = *number.number;
        return row;
    }

    test_support::RandomPicker random_{20261213};
};

TEST_F(LocaleRoundTrip, EveryLocaleSavesOpensAndExportsItsNumbers) {
    const QList<QLocale> locales =
        QLocale::matchingLocales(QLocale::AnyLanguage, QLocale::AnyScript, QLocale::AnyTerritory);
    ASSERT_GT(locales.size(), 100);
    for (QLocale locale : locales) {
        SCOPED_TRACE(locale.name().toStdString() + " " +
                     QLocale::languageToString(locale.language()).toStdString());
        QLocale::setDefault(locale);
        QLocale typing = locale;
        typing.setNumberOptions(QLocale::OmitGroupSeparator);

        // Three meteors: the number in the locale's form (negative, so that
        // its minus sign is read), in plain ASCII, and left empty (the next).
        SessionTable table;
        const int typedNumber = random_.pick(-32768, -1);
        const QString typedTexts[] = {typing.toString(typedNumber),
                                      QString::number(random_.pick(0, 32000)), QString()};
        for (const QString& typed : typedTexts) {
            const std::optional<MeteorRecord> row = Accept(locale, table, typed);
            ASSERT_TRUE(row.has_value());
            ASSERT_TRUE(table.append(*row));
        }
        ASSERT_EQ(table.row(0).number, typedNumber);

        const EncodedSession saved = EncodeSession(table, 7);
        ASSERT_FALSE(saved.failure.has_value());
        const DecodedSession opened = DecodeSession(saved.bytes, locale);
        ASSERT_TRUE(opened.ok()) << opened.error.toStdString();
        SessionTable reopened;
        ASSERT_TRUE(reopened.appendAll(opened.rows));
        for (int r = 0; r < table.rowCount(); ++r) {
            EXPECT_EQ(reopened.row(r), table.row(r)) << "row " << r;
        }
        EXPECT_EQ(EncodeSession(reopened, 7).bytes, saved.bytes);

        const char separator = DecimalSeparator(locale);
        const QList<QByteArray> lines = ExportLines(table, SeparatorCode::tab, locale).split('\n');
        ASSERT_EQ(lines.size(), table.rowCount() + 1);
        for (int r = 0; r < table.rowCount(); ++r) {
            const QList<QByteArray> fields = lines[r].chopped(1).split('\t');
            ASSERT_EQ(fields.size(), 12);
            const MeteorRecord& row = table.row(r);
            const std::optional<double> coordinates[] = {row.rightasc1, row.decl1, row.rightasc2,
                                                         row.decl2};
            for (int f = 0; f < 4; ++f) {
                const QString text = QString::fromLatin1(fields[f]);
                EXPECT_TRUE(IsNumberText(text, separator)) << text.toStdString();
                EXPECT_EQ(TextToDouble(text, locale), coordinates[f]) << text.toStdString();
            }
            const QString number = QString::fromLatin1(fields[11]);
            EXPECT_TRUE(IsNumberText(number, separator)) << number.toStdString();
            EXPECT_EQ(TextToInt16(number, locale), row.number) << number.toStdString();
            // What the data sheet shows is what the export wrote.
            EXPECT_EQ(FieldText(row, Column::decl1), QString::fromLatin1(fields[1]));
        }
    }
}

}  // namespace
}  // namespace orvenda
