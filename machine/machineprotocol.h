#pragma once
// What the machine link says to a machine of one dialect, and how it reads the
// machine's answers: one description per dialect (houseprotocol.h for the
// house format, grblprotocol.h for grbl 1.1), chosen from group "Machine" of
// Config.ini. The job streamer, the jog tab and the command line ask the
// description and never the dialect itself.
//
// A command is a line (sent with the port's line end, answered by the
// machine) or a real-time byte (sent alone, answered by nothing). Lines are
// returned exactly as they go out; a text ending in "\n" is followed by an
// empty line on the wire (machine/zrvtserialport.h).
//
// Units: millimetres and mm/min. Pure values, any thread.

struct JobFileFacts;
struct ResumePoint;
namespace Gcode {
struct ModalState;
}

#include "common/machineconfig.h"
#include "machine/machinereply.h"

#include <QString>
#include <QStringList>
#include <QVector>

#include <memory>

struct MachineCommand {
    QString line;       // a line for the machine, when realtime is 0
    char realtime = 0;  // a real-time byte, sent outside the line stream

    static MachineCommand Line(const QString &text) { return {text, 0}; }
    static MachineCommand Realtime(char byte) { return {QString(), byte}; }
    bool operator==(const MachineCommand &o) const { return line == o.line && realtime == o.realtime; }
};
using MachineCommands = QVector<MachineCommand>;

// A rectangle and a point on the machine, in millimetres.
struct MachineRect {
    double x0, x1, y0, y1;
};
struct MachinePoint {
    double x = 0, y = 0;
};

class MachineProtocol {
public:
    // The description of the machine Config.ini's group "Machine" describes.
    static std::unique_ptr<MachineProtocol> For(const MachineConfig::Values &config);
    static std::unique_ptr<MachineProtocol> FromConfig() { return For(MachineConfig::Load()); }
    // mm/min of a resume's plunge where the file set no feed before the line.
    static constexpr double kResumePlungeFeed = 100;

    virtual ~MachineProtocol() = default;

    virtual MachineConfig::Dialect Dialect() const = 0;
    // Lines may go out while the unanswered ones fit in the machine's receive
    // buffer (character counting), instead of one line per answer.
    virtual bool CountsCharacters() const { return false; }

    // Job control: pause, resume, cancel, and the laser off for a program
    // that is about to close the port (nothing moves).
    virtual MachineCommands Pause() const = 0;
    virtual MachineCommands Resume() const = 0;
    virtual MachineCommands Cancel() const = 0;
    virtual MachineCommands LaserOff() const = 0;
    // A stop in steps (StopsInSteps): the hold, then, once the machine
    // reports the hold complete, the reset, then the unlock the machine asks
    // for after it. Without steps, Cancel and LaserOff are the whole stop.
    virtual bool StopsInSteps() const { return false; }
    virtual MachineCommands StopReset() const { return {}; }
    virtual QString Unlock() const { return QString(); }
    // A known state before the job's first line (absolute millimetres), and
    // what follows the job's last line.
    virtual QStringList JobPreamble() const;
    virtual QStringList JobEnd() const;

    // What goes before line N of a job resumed there (after the preamble),
    // with the laser off: the laser or spindle mode at S0, a travel with G0 to
    // where line N-1 ended (a CNC tool below the highest Z of the lines before
    // is lifted there first, travels, starts the spindle and feeds down),
    // the G92 offset in force, the modal motion with the F and S in force, and
    // the plane, inches and relative mode where the file had them.
    QStringList ResumeLines(const ResumePoint &point) const;

    // The real-time byte asking for a status report (0: the machine has
    // none), and the lines that read the machine's settings on connecting.
    virtual char StatusQuery() const { return 0; }
    virtual QStringList SettingsQuery() const { return {}; }
    // A laser job needs the machine's laser mode to be known on.
    virtual bool ChecksLaserMode() const { return false; }
    // The S of full power the machine reports (grbl's $30), for the frame.
    virtual void SetFullPower(int) {}

    // The first line of a file that belongs to the other dialect (0: none),
    // from the facts of machine/jobfilecheck.h; and the other dialect's name
    // as Config.ini and --dialect take it.
    virtual qint64 ForeignLine(const JobFileFacts &facts, QString *text) const = 0;
    virtual QString OtherDialectName() const = 0;

    // The jog tab: a move by `distance` mm (negative: towards minus) along
    // `axis`, 'X' or 'Y'; homing; the origin set here; back to the origin.
    virtual QStringList Jog(char axis, double distance) const = 0;
    virtual QString Home() const = 0;
    virtual QString SetOrigin() const;
    virtual QString BackToOrigin() const = 0;

    // The frame preview of `frame`, every line in order (the first goes out at
    // once, the rest as the machine answers); `start` is where the machine
    // stands before it, for a dialect that returns there.
    virtual QStringList Frame(const MachineRect &frame, const MachinePoint &start) const = 0;

    // True when the window asks the user to confirm the work piece's position
    // before a job starts (the dialect's files have no pause of their own).
    virtual bool ConfirmsPositionBeforeJob() const { return false; }

    // One reply line of the machine.
    virtual MachineReply::Reply Read(const QString &line) const { return MachineReply::Classify(line); }
    // The words for an "error:n" answer's code (empty: none known).
    virtual QString ErrorText(int code) const;

protected:
    // The resume's dialect-dependent lines: the tool for the travel, the tool
    // started before a plunge, and the F and S (and the tool) restored.
    virtual QStringList ResumeTravelTool(const Gcode::ModalState &state) const = 0;
    virtual QStringList ResumePlungeTool(const Gcode::ModalState &state) const = 0;
    virtual QStringList ResumeFeedAndPower(const Gcode::ModalState &state, bool toolStarted) const = 0;
    // A number as the lines of the link write it: at most three decimals.
    static QString Number(double value);
};
