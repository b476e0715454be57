#include "workspace/svgrootsize.h"

#include <QRegularExpression>
#include <QString>

namespace {

QString RootStartTag(const QString &text)
{
    static const QRegularExpression root(QStringLiteral("<svg[\\s>/][^>]*>?"));
    return root.match(text).captured(0);
}

// The value of attribute `name` when it is a number followed by "mm", else 0.
double MillimetreAttribute(const QString &tag, const QString &name)
{
    // The name must stand alone, so that stroke-width="2mm" is not a width.
    const QRegularExpression attr(QStringLiteral("(?<![\\w:.-])") + name
                                  + QStringLiteral("=\"([0-9\\.]*)mm\""));
    const QRegularExpressionMatch m = attr.match(tag);
    if (!m.hasMatch())
        return 0.0;
    bool ok = false;
    const double value = m.captured(1).toDouble(&ok);
    return ok ? value : 0.0;
}

}  // namespace

QSizeF SvgRootMillimetres(const QByteArray &svg)
{
    const QString tag = RootStartTag(QString::fromUtf8(svg));
    return QSizeF(MillimetreAttribute(tag, QStringLiteral("width")),
                  MillimetreAttribute(tag, QStringLiteral("height")));
}
