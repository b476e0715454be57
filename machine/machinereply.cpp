#include "machine/machinereply.h"

namespace MachineReply {

Reply Classify(const QString &line)
{
    // Trailing spaces and control bytes (a lone CR, a NUL) are not part of it.
    int end = line.size();
    while (end > 0 && (line.at(end - 1).isSpace() || line.at(end - 1).unicode() < 0x20))
        --end;
    const QString body = line.left(end);
    if (body.endsWith(QLatin1String("ok"), Qt::CaseInsensitive))
        return {Kind::Ok, QStringLiteral("ok")};
    const int error = body.lastIndexOf(QLatin1String("error"), -1, Qt::CaseInsensitive);
    if (error >= 0)
        return {Kind::Error, body.mid(error)};
    return {};
}

} // namespace MachineReply
