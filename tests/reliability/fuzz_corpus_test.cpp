// Replays the committed fuzz corpora, and every input that once made a fuzz
// target fail (fuzz/regressions/<target>/), through the same checks the
// targets run.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <cstring>

#include "fuzz/fuzz_checks.h"

namespace orvenda::fuzzing {
namespace {

QFileInfoList Inputs(const QString& target) {
    QFileInfoList inputs;
    for (const char* kind : {"corpus", "regressions"}) {
        const QDir dir(QStringLiteral(ORVENDA_FUZZ_DIR "/%1/%2").arg(QLatin1String(kind), target));
        inputs += dir.entryInfoList(QDir::Files | QDir::Hidden, QDir::Name);
    }
    return inputs;
}

QByteArray Content(const QFileInfo& info) {
    QFile file(info.filePath());
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << info.filePath().toStdString();
    return file.readAll();
}

TEST(FuzzCorpus, SessionFilesPassTheChecks) {
    const QFileInfoList inputs = Inputs(QStringLiteral("session_file"));
    ASSERT_FALSE(inputs.isEmpty()) << "no corpus under " ORVENDA_FUZZ_DIR;
    for (const QFileInfo& input : inputs) {
        const QByteArray bytes = Content(input);
        for (const QLocale& locale : CheckedLocales()) {
            EXPECT_EQ(CheckSessionFile(bytes, locale).toStdString(), "")
                << input.fileName().toStdString() << " in " << locale.name().toStdString();
        }
    }
}

// The input format of the number_text target: a control byte (bit 0: the rest
// is UTF-16 rather than UTF-8), then the text.
QString NumberText(const QByteArray& bytes) {
    if (bytes.isEmpty()) {
        return QString();
    }
    const QByteArray rest = bytes.mid(1);
    if ((bytes[0] & 1) == 0) {
        return QString::fromUtf8(rest);
    }
    QString text(rest.size() / 2, QChar());
    std::memcpy(text.data(), rest.constData(), static_cast<std::size_t>(text.size()) * 2);
    return text;
}

TEST(FuzzCorpus, NumberTextsPassTheChecks) {
    const QFileInfoList inputs = Inputs(QStringLiteral("number_text"));
    ASSERT_FALSE(inputs.isEmpty()) << "no corpus under " ORVENDA_FUZZ_DIR;
    for (const QFileInfo& input : inputs) {
        const QString text = NumberText(Content(input));
        for (const QLocale& locale : CheckedLocales()) {
            EXPECT_EQ(CheckNumberText(text, locale).toStdString(), "")
                << input.fileName().toStdString() << " in " << locale.name().toStdString();
        }
    }
}

}  // namespace
}  // namespace orvenda::fuzzing
