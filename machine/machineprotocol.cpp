#include "machine/machineprotocol.h"

#include "machine/grblprotocol.h"
#include "machine/houseprotocol.h"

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
