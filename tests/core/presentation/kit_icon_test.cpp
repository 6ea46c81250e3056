/*
 * Checks how KitIcon keeps rendered pictures in a folder on disk and reads them back. The tests
 * paint an SVG through `paint`, look at what the picture folder then holds, and paint again.
 * Calling `KitIcon::setPictureFolder` with the same path stands for a new run of the program, so
 * it comes after a kept file is changed and before the next paint. That folder is shared by all
 * icons, so the fixture sets it before each test and clears it afterwards.
 */
#include "core/presentation/kit_icon.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QPainter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Red on the left half, blue on the right: a drawing that came out whole.
constexpr char kPicture[] = R"(<svg xmlns="http://www.w3.org/2000/svg" width="40" height="30" viewBox="0 0 40 30">
<rect x="0" y="0" width="20" height="30" fill="#FF0000"/><rect x="20" y="0" width="20" height="30" fill="#0000FF"/>
</svg>)";

class KitIconTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(files.isValid() && pictures.isValid());
        svgPath = files.filePath(QStringLiteral("picture.svg"));
        write(svgPath, kPicture);
        KitIcon::setPictureFolder(pictures.path());
    }
    // gtest calls TearDown before it destroys the fixture, so KitIcon lets go of the path while
    // `pictures` still exists.
    void TearDown() override { KitIcon::setPictureFolder(QString()); }

    static void write(const QString &path, const QByteArray &bytes)
    {
        QFile file(path);
        // A failed ASSERT leaves only this helper, which has to return void for that; the calling
        // test is marked failed but runs on.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }

    /// What an icon showing `path` in its own colours paints at `size`.
    static QImage paint(const QString &path, QSize size = {40, 30}, bool *valid = nullptr)
    {
        KitIcon icon;
        icon.setSource(QUrl::fromLocalFile(path));
        // Transparent asks for the drawing's own colours, not for an invisible icon: the pixel
        // checks expect red and blue.
        icon.setColor(Qt::transparent);
        icon.setSize(size);
        if (valid)
            *valid = icon.isValid();
        QImage image(size, QImage::Format_ARGB32_Premultiplied);
        // A new QImage holds uninitialised pixels; without the fill, two paints of one drawing
        // could compare unequal.
        image.fill(Qt::transparent);
        QPainter painter(&image);
        icon.paint(&painter);
        return image;
    }

    /// The drawings kept in the picture folder.
    QStringList drawings() const
    {
        QStringList found;
        QDirIterator it(pictures.path(), {QStringLiteral("*.argb")}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            found << it.next();
        return found;
    }

    // The sources lie apart from the kept drawings, so a check of `pictures` sees nothing the test
    // itself wrote.
    QTemporaryDir files;
    QTemporaryDir pictures;
    QString svgPath;
};

TEST_F(KitIconTest, APictureDrawnOnceIsReadBackInALaterRun)
{
    const QImage first = paint(svgPath);
    EXPECT_EQ(first.pixel(5, 15), qRgb(255, 0, 0));
    EXPECT_EQ(first.pixel(35, 15), qRgb(0, 0, 255));
    const QStringList kept = drawings();
    ASSERT_EQ(kept.size(), 1);

    // The kept drawing is made green: a later run that shows green read it
    // instead of drawing the picture again.
    QFile file(kept.front());
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    // The pixels are the last 40 * 30 * 4 = 4800 bytes of the file; what precedes them is the
    // header, so its length is measured here and not assumed.
    const qint64 header = file.size() - 40 * 30 * 4;
    ASSERT_GT(header, 0);
    file.seek(header);
    QImage green(40, 30, QImage::Format_ARGB32_Premultiplied);
    green.fill(qRgb(0, 255, 0));
    file.write(reinterpret_cast<const char *>(green.constBits()), green.sizeInBytes());
    file.close();

    KitIcon::setPictureFolder(pictures.path());
    bool valid = false;
    const QImage later = paint(svgPath, {40, 30}, &valid);
    EXPECT_TRUE(valid);
    EXPECT_EQ(later.pixel(5, 15), qRgb(0, 255, 0));
    EXPECT_EQ(later.pixel(35, 15), qRgb(0, 255, 0));
}

TEST_F(KitIconTest, ADamagedDrawingIsDrawnAgainAndReplaced)
{
    const QImage whole = paint(svgPath);
    ASSERT_EQ(drawings().size(), 1);
    const QString kept = drawings().front();
    QFile original(kept);
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    const QByteArray good = original.readAll();
    original.close();

    QByteArray otherSize = good;
    // The file keeps its length, so a check of the byte count against a 40 by 30 picture would not
    // notice this damage.
    otherSize[8] = char(41); // the width its header gives
    const struct {
        const char *what;
        QByteArray bytes;
    } damages[] = {
        {"cut short", good.left(good.size() / 2)},
        {"empty", QByteArray()},
        {"another kind of file", QByteArray(good.size(), 'x')},
        {"another size in its header", otherSize},
        {"one byte too many", good + 'x'},
    };
    for (const auto &damage : damages) {
        SCOPED_TRACE(damage.what);
        write(kept, damage.bytes);
        KitIcon::setPictureFolder(pictures.path());
        EXPECT_EQ(paint(svgPath), whole);
        QFile again(kept);
        ASSERT_TRUE(again.open(QIODevice::ReadOnly));
        // The repair has to land under the same name and match byte for byte; the next round then
        // damages a whole file again.
        EXPECT_EQ(again.readAll(), good);
    }
}

TEST_F(KitIconTest, AFileThatIsNoPictureIsInvalidAndLeavesNothingOnDisk)
{
    const QString broken = files.filePath(QStringLiteral("broken.svg"));
    write(broken, "<svg xmlns=\"http://www.w3.org/2000/svg\"><rect");
    bool valid = true;
    paint(broken, {40, 30}, &valid);
    EXPECT_FALSE(valid);
    // QDir::isEmpty counts subfolders too, so not even an empty one may be left behind.
    EXPECT_TRUE(QDir(pictures.path()).isEmpty());

    // Nor is it taken for one on a later run.
    KitIcon::setPictureFolder(pictures.path());
    valid = true;
    paint(broken, {40, 30}, &valid);
    EXPECT_FALSE(valid);
}

TEST_F(KitIconTest, AWindowResizedByHandKeepsFewDrawings)
{
    // One run passes many widths: only its first drawings are written.
    for (int width = 20; width < 40; ++width)
        paint(svgPath, {width, 30});
    // Twenty widths, 20 to 39, were painted and four drawings written.
    EXPECT_EQ(drawings().size(), 4);

    // Runs add theirs; the oldest go.
    for (int run = 0; run < 3; ++run) {
        KitIcon::setPictureFolder(pictures.path());
        // The widths are 40 to 49, 50 to 59 and 60 to 69, so no run meets a size that an earlier
        // one kept.
        for (int width = 40 + run * 10; width < 50 + run * 10; ++width)
            paint(svgPath, {width, 30});
    }
    // With four written per run there would be 4 + 3 * 4 = 16 files; eight remain.
    EXPECT_EQ(drawings().size(), 8);
}

} // namespace
