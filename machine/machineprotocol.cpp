#include "machine/machineprotocol.h"

#include "gcode/dialect.h"
#include "machine/grblprotocol.h"
#include "machine/houseprotocol.h"
#include "machine/resumepoint.h"

#include <cmath>

std::unique_ptr<MachineProtocol> MachineProtocol::For(const MachineConfig::Values &config)
{
    if (config.dialect == MachineConfig::Dialect::Grbl)
        return std::make_unique<GrblProtocol>(config);
    return std::make_unique<HouseProtocol>();
}

QStringList MachineProtocol::JobPreamble() const { return {QStringLiteral("G90"), QStringLiteral("G21")}; }

QStringList MachineProtocol::JobEnd() const { return {QStringLiteral("G90")}; }

QString MachineProtocol::ErrorText(int) const { return QString(); }

QString MachineProtocol::SetOrigin() const { return QStringLiteral("G92 X0 Y0 \n"); }

QString MachineProtocol::Number(double value)
{
    char text[GcodeNumbers::kMaxNumberChars];
    return QString::fromLatin1(text, int(Gcode::Grbl::FormatNumber(text, value) - text));
}

QStringList MachineProtocol::ResumeLines(const ResumePoint &point) const
{
    const Gcode::ModalState &st = point.state;
    const Gcode::Point3 &at = st.position;
    QStringList lines = ResumeTravelTool(st);
    const QString xy = QStringLiteral("X%1 Y%2").arg(Number(at[0]), Number(at[1]));
    const bool lift = point.zMoved && point.highestZ > at[2] + 1e-6;
    bool toolStarted = false;
    if (lift) {
        // Never across the work at cutting depth, never into it at rapid.
        const double plungeFeed = st.feed > 0 ? st.feed : kResumePlungeFeed;
        lines << QStringLiteral("G0 Z%1").arg(Number(point.highestZ)) << QStringLiteral("G0 ") + xy;
        const QStringList tool = ResumePlungeTool(st);
        toolStarted = !tool.isEmpty();
        lines << tool << QStringLiteral("G1 Z%1 F%2").arg(Number(at[2]), Number(plungeFeed));
    } else {
        lines << QStringLiteral("G0 ") + xy + (point.zMoved ? QStringLiteral(" Z") + Number(at[2]) : QString());
    }
    if (st.offset[0] != 0 || st.offset[1] != 0 || st.offset[2] != 0)
        lines << QStringLiteral("G92 X%1 Y%2 Z%3")
                     .arg(Number(at[0] - st.offset[0]), Number(at[1] - st.offset[1]), Number(at[2] - st.offset[2]));
    lines << ResumeFeedAndPower(st, toolStarted);
    if (st.plane != 17)
        lines << QStringLiteral("G%1").arg(st.plane);
    if (st.inches)
        lines << QStringLiteral("G20");
    if (st.incremental)
        lines << QStringLiteral("G91");
    return lines;
}
