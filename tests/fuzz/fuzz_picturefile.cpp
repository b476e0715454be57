// The picture door: any bytes, as a file, are read or refused without a
// crash or undefined behaviour; a picture read has the size the door names
// and lies within the limit; a refusal holds no picture. The header reader
// is also run over the bytes as every format it knows.
#include "fuzzcheck.h"

#include "common/picturefile.h"
#include "common/pictureheader.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

// One file in a temporary folder (in memory where the system has one).
QString InputFile()
{
    static const QTemporaryDir folder(QDir(QStringLiteral("/dev/shm")).exists()
                                          ? QStringLiteral("/dev/shm/kestrova-fuzz-XXXXXX")
                                          : QDir::tempPath() + QStringLiteral("/kestrova-fuzz-XXXXXX"));
    return folder.filePath(QStringLiteral("input"));
}

void CheckHeaders(const std::uint8_t *data, std::size_t size)
{
    for (const char *format : {"jpeg", "png", "bmp", "gif", "webp", "tiff"}) {
        const PictureHeader::Facts facts = PictureHeader::Read(data, qint64(size), format);
        FUZZ_CHECK(!facts.size.isValid() || (facts.size.width() > 0 && facts.size.height() > 0));
        FUZZ_CHECK(facts.leastBytes >= 0);
        PictureHeader::EndsEarly(data, qint64(size), format);
    }
}

}  // namespace

int FuzzPictureFile(const std::uint8_t *data, std::size_t size)
{
    CheckHeaders(data, size);
    const QString path = InputFile();
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        file.write(reinterpret_cast<const char *>(data), qint64(size));
    }
    const PictureFile::Picture read = PictureFile::Read(path);
    if (read.problem == PictureFile::Problem::None) {
        FUZZ_CHECK(!read.image.isNull());
        FUZZ_CHECK(read.image.size() == read.size);
        FUZZ_CHECK(qint64(read.image.width()) * read.image.height() <= PictureFile::kMaxPixels);
    } else {
        FUZZ_CHECK(read.image.isNull());
        FUZZ_CHECK(!PictureFile::Describe(read, path).isEmpty());
    }
    if (read.problem == PictureFile::Problem::TooLarge)
        FUZZ_CHECK(qint64(read.size.width()) * read.size.height() > PictureFile::kMaxPixels);
    return 0;
}
