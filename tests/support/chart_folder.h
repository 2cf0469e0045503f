#pragma once

// A temporary folder with chart images in maps/, made the working directory
// for the time of a test, as the program finds its charts there.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <QLocale>
#include <QString>
#include <QTemporaryDir>
#include <functional>

namespace orvenda::test_support {

class ChartFolder {
public:
    // The image of chart N; a null image leaves that chart missing.
    using ChartImage = std::function<QImage(int chart)>;

    ChartFolder() = default;
    ChartFolder(const ChartFolder&) = delete;
    ChartFolder& operator=(const ChartFolder&) = delete;
    ~ChartFolder() { Leave(); }

    // Numbers with the C locale, writes maps/map1.jpg to maps/map<charts>.jpg
    // and the program's shower table as showers.csv (when the tests know where
    // it is) and makes the folder the working directory. Fails the test (fatally) on
    // any error; call it within ASSERT_NO_FATAL_FAILURE.
    void Enter(int charts, const ChartImage& image) {
        QLocale::setDefault(QLocale::c());
        ASSERT_TRUE(dir_.isValid());
        ASSERT_TRUE(QDir(dir_.path()).mkdir(QStringLiteral("maps")));
        for (int chart = 1; chart <= charts; ++chart) {
            const QImage chartImage = image(chart);
            if (chartImage.isNull()) {
                continue;
            }
            QImageWriter writer(filePath(QStringLiteral("maps/map%1.jpg").arg(chart)), "jpg");
            ASSERT_TRUE(writer.write(chartImage)) << writer.errorString().toStdString();
        }
#ifdef ORVENDA_TEST_SHOWER_TABLE
        // The shower table that comes with the program, as the user's own:
        // nothing is installed beside the test programs.
        QFile table(QStringLiteral(ORVENDA_TEST_SHOWER_TABLE));
        ASSERT_TRUE(table.open(QIODevice::ReadOnly)) << table.errorString().toStdString();
        QFile copy(filePath(QStringLiteral("showers.csv")));
        ASSERT_TRUE(copy.open(QIODevice::WriteOnly) && copy.write(table.readAll()) == table.size())
            << copy.errorString().toStdString();
#endif
        oldCurrentDir_ = QDir::currentPath();
        ASSERT_TRUE(QDir::setCurrent(dir_.path()));
        entered_ = true;
    }

    // Goes back to the former working directory and the C locale.
    void Leave() {
        if (entered_) {
            QDir::setCurrent(oldCurrentDir_);
            entered_ = false;
        }
        QLocale::setDefault(QLocale::c());
    }

    QString path() const {
        return dir_.path();
    }
    QString filePath(const QString& name) const {
        return QDir(dir_.path()).filePath(name);
    }

private:
    QTemporaryDir dir_;
    QString oldCurrentDir_;
    bool entered_ = false;
};

}  // namespace orvenda::test_support
