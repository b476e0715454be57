#include "imageprep/dotseffect.h"
#include "common/workingfiles.h"

#include "imageprep/imagefile.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QPainter>
#include <QProcess>
#include <QSvgRenderer>

namespace {

const char *const kPointFile = WorkingFile::kDotsPicture;
const QByteArray kDotsFile = QByteArray("./") + WorkingFile::kDotsDrawing;

QString ExecutableSuffix()
{
#ifdef Q_OS_WIN
    return QStringLiteral(".exe");
#else
    return QString();
#endif
}

void RunAndWait(const QStringList &arguments)
{
    QProcess process;
    process.setProgram(StipplerProgram());
    process.setArguments(arguments);
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start();
    if (!process.waitForStarted(-1)) {
        qDebug() << "dots effect: cannot start" << process.program() << process.errorString();
        return;
    }
    process.waitForFinished(-1);
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        qDebug() << "dots effect:" << process.program() << "failed with exit code"
                 << process.exitCode();
}

} // namespace

QStringList StipplerArguments(const QString &radiusText, const QString &countText)
{
    return {QStringLiteral("-s"), QString::number(countText.toInt()), QStringLiteral("-z"),
            QString::number(radiusText.toDouble(), 'g', QLocale::FloatingPointShortest),
            QString::fromLatin1(kPointFile), QString::fromLatin1(kDotsFile)};
}

QString StipplerProgram()
{
    QString folder = qEnvironmentVariable("KESTROVA_TOOLS_DIR");
    if (folder.isEmpty())
        folder = QCoreApplication::applicationDirPath();
    return QDir(folder).filePath(QStringLiteral("voronoi") + ExecutableSuffix());
}

QImage RunDotsEffect(const QString &sourcePath, const QSize &sourceSize,
                     const QStringList &arguments)
{
    QFile::remove(QString::fromLatin1(WorkingFile::kDotsDrawing));
    const QImage picture = ReadImageByContent(sourcePath);
    if (!picture.isNull())
        PictureFile::Write(picture, QString::fromLatin1(kPointFile), "PNG", 100);

    RunAndWait(arguments);

    QImage dots(sourceSize, QImage::Format_ARGB32);
    if (dots.isNull())
        return dots;
    dots.fill(0x00FFFFFFu);
    if (!QFile::exists(QString::fromLatin1(kDotsFile)))
        return dots;
    QSvgRenderer renderer(QString::fromLatin1(kDotsFile));
    if (renderer.isValid()) {
        QPainter painter(&dots);
        renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(sourceSize)));
    }
    return dots;
}
