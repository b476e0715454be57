#include "machine/machinereply.h"

namespace MachineReply {
namespace {

// The line without trailing spaces and control bytes (a lone CR, a NUL).
QString Body(const QString &line)
{
    int end = line.size();
    while (end > 0 && (line.at(end - 1).isSpace() || line.at(end - 1).unicode() < 0x20))
        --end;
    return line.left(end);
}

// The number after `at` in `text` ("20" of "error:20"), or -1.
int NumberAfter(const QString &text, int at)
{
    int end = at;
    while (end < text.size() && text.at(end).isDigit() && end - at < 6)
        ++end;
    bool ok = false;
    const int n = text.mid(at, end - at).toInt(&ok);
    return ok ? n : -1;
}

Reply Coded(Kind kind, const QString &body, int at, int prefix)
{
    return {kind, body.mid(at), NumberAfter(body, at + prefix)};
}

} // namespace

Reply Classify(const QString &line)
{
    const QString body = Body(line);
    if (body.endsWith(QLatin1String("ok"), Qt::CaseInsensitive))
        return {Kind::Ok, QStringLiteral("ok")};
    const int error = body.lastIndexOf(QLatin1String("error"), -1, Qt::CaseInsensitive);
    if (error >= 0)
        return Coded(Kind::Error, body, error, 6);
    return {};
}

Reply ClassifyGrbl(const QString &line)
{
    const QString body = Body(line);
    const int status = body.lastIndexOf(QLatin1Char('<'));
    if (status >= 0 && body.endsWith(QLatin1Char('>')))
        return {Kind::Status, body.mid(status)};
    const int alarm = body.lastIndexOf(QLatin1String("ALARM:"));
    if (alarm >= 0)
        return Coded(Kind::Alarm, body, alarm, 6);
    const Reply answer = Classify(line);
    if (answer.kind != Kind::None)
        return answer;
    const int reset = body.lastIndexOf(QLatin1String("Grbl "));
    if (reset >= 0 && body.indexOf(QLatin1String("for help]"), reset) > 0)
        return {Kind::Reset, body.mid(reset)};
    if (body.contains(QLatin1String("[MSG:")) && body.contains(QLatin1String("to unlock")))
        return {Kind::UnlockAsked, body.mid(body.indexOf(QLatin1String("[MSG:")))};
    const int info = std::max(body.lastIndexOf(QLatin1String("[VER:")), body.lastIndexOf(QLatin1String("[OPT:")));
    if (info >= 0)
        return {Kind::Info, body.mid(info)};
    if (body.startsWith(QLatin1Char('$')) && body.contains(QLatin1Char('=')))
        return {Kind::Setting, body, NumberAfter(body, 1)};
    return {};
}

} // namespace MachineReply
