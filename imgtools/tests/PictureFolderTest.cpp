/*
 * Checks how a folder's pictures are listed, counted and stepped through by name, and how a run's
 * progress becomes a bar position. The Folder fixture builds a counted ImageFolder over empty
 * files, since only the names are looked at.
 */
#include "imgtools/PictureFolder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace imgtools;

namespace {

// An empty file is enough: pictures are picked by name, not by content.
void Touch(const QString& path) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
}

// a.jpg, b.bmp and c.jpg with two other files listed after the last picture.
struct Folder {
    QTemporaryDir dir;
    // dir is declared before src, so it exists when src reads its path.
    QString src = dir.path() + "/";
    ImageFolder folder;
    Folder() {
        for (const char* name : {"a.jpg", "b.bmp", "c.jpg", "notes.txt", "z.txt"})
            Touch(src + name);
        folder.SourceFolder = src;
        folder.Count(ListPictures(src));
    }
};

} // namespace

TEST(PictureFolder, TakesRegularJpgAndBmpFilesInAnyCaseSortedByNameIgnoringCase) {
    QTemporaryDir dir;
    for (const char* name : {"C.jpg", "a.jpg", "b.BMP", "c.jpeg", "d.png", "bmp", "e.JpG"})
        Touch(dir.filePath(name));
    ASSERT_TRUE(QDir(dir.path()).mkdir("x.jpg"));
    // c.jpeg, d.png and the folder x.jpg are left out, while a file named just bmp is kept; b.BMP
    // sorts before bmp because '.' comes before 'm'.
    EXPECT_EQ(ListPictures(dir.path()), QStringList({"a.jpg", "b.BMP", "bmp", "C.jpg", "e.JpG"}));
    EXPECT_TRUE(ListPictures(dir.filePath("missing")).isEmpty());
}

TEST(PictureFolder, CountTakesTheFirstAndLastPictureOrNothing) {
    Folder f;
    EXPECT_EQ(f.folder.TotalFiles, 3);
    EXPECT_EQ(f.folder.FirstImage, f.src + "a.jpg");
    EXPECT_EQ(f.folder.LastImage, f.src + "c.jpg");
    // An empty list clears the first and last picture as well as the count.
    f.folder.Count({});
    EXPECT_EQ(f.folder.TotalFiles, 0);
    EXPECT_TRUE(f.folder.FirstImage.isEmpty() && f.folder.LastImage.isEmpty());
}

TEST(PictureFolder, NeighboursAreFoundByNameInTheSourceFolder) {
    Folder f;
    const QString out = "/elsewhere/out/";
    struct Case {
        QString current, previous, next;
    };
    // gone.jpg and A.JPG both miss the case-sensitive name lookup, so previous falls back to the
    // last picture and next returns the current path unchanged.
    const Case cases[] = {
        {f.src + "b.bmp", f.src + "a.jpg", f.src + "c.jpg"},
        {f.src + "a.jpg", f.src + "a.jpg", f.src + "b.bmp"},
        // After a run the current file is an output path: its name finds the picture.
        {out + "b.bmp", f.src + "a.jpg", f.src + "c.jpg"},
        // The last picture stays the last, whatever the listing holds after it.
        {out + "c.jpg", f.src + "b.bmp", f.src + "c.jpg"},
        {f.src + "c.jpg", f.src + "b.bmp", f.src + "c.jpg"},
        // A name that is not in the folder: back to the last picture; forward nowhere.
        {f.src + "gone.jpg", f.src + "c.jpg", f.src + "gone.jpg"},
        {f.src + "A.JPG", f.src + "c.jpg", f.src + "A.JPG"},
    };
    for (const Case& c : cases) {
        f.folder.CurrentFile = c.current;
        EXPECT_EQ(FindPrevImage(f.folder), c.previous) << c.current.toStdString();
        EXPECT_EQ(FindNextImage(f.folder), c.next) << c.current.toStdString();
    }
}

TEST(PictureFolder, AnEmptyFolderKeepsTheCurrentName) {
    QTemporaryDir dir;
    // With no pictures counted, neither direction can move.
    ImageFolder folder{dir.path() + "/", dir.path() + "/a.jpg", "", "", 0};
    EXPECT_EQ(FindPrevImage(folder), folder.CurrentFile);
    EXPECT_EQ(FindNextImage(folder), folder.CurrentFile);
}

TEST(PictureFolder, ProgressIsTheTruncatedShareOfTheBarAndNeverDividesByZero) {
    struct Case {
        int index, total, position;
    };
    // 1 of 7 gives 14 because 14.28 is truncated; an index past the total is held at 100, and a
    // total of 0 gives 100.
    for (const Case& c :
         {Case{1, 3, 33}, Case{2, 3, 66}, Case{3, 3, 100}, Case{1, 7, 14}, Case{4, 3, 100}, Case{1, 0, 100}})
        EXPECT_EQ(ProgressPosition(c.index, c.total, 0, 100), c.position) << c.index << "/" << c.total;
}
