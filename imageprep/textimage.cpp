#include "imageprep/textimage.h"

#include <QFontMetrics>
#include <QPainter>

QImage RenderTextImage(const QString &text, const QFont &font)
{
    const int lineCount = text.split(QLatin1Char('\n'), Qt::KeepEmptyParts).size();
    const QRect oneLine = QFontMetrics(font).boundingRect(text);

    QImage image(oneLine.width(), lineCount * oneLine.height(), QImage::Format_ARGB32);
    if (image.isNull())
        return image;
    image.fill(0xFFFFFFFFu);

    QPainter painter(&image);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.setPen(Qt::black);
    painter.setFont(font);
    painter.drawText(image.rect(), Qt::AlignHCenter | Qt::AlignTop, text);
    return image;
}
