#include "gcode/linetimer.h"

#include <cmath>

namespace Gcode {
namespace {

SpindleState StateOf(ToolCommand tool)
{
    switch (tool) {
    case ToolCommand::M3: return SpindleState::Clockwise;
    case ToolCommand::M4: return SpindleState::Dynamic;
    case ToolCommand::M106: return SpindleState::Fan;
    case ToolCommand::None: break;
    }
    return SpindleState::Off;
}

// As seen from above, as the toolpath preview measures it.
double Distance(const Point3 &a, const Point3 &b)
{
    return std::hypot(b[0] - a[0], b[1] - a[1]);
}

} // namespace

void BlockClock::Run(const Block &block)
{
    if (block.system == SystemLine::Homing) {
        clock.WaitForMotion();
        clock.Planner().SetPosition(block.to);
        return;
    }
    if (block.system != SystemLine::None) {
        if (block.setting == 32)
            clock.SetLaserMode(block.state.laserMode);
        return;
    }
    const ModalState &st = block.state;
    if (block.words & kWordF)
        clock.Feed(st.feed);
    const bool onFeedMove = block.move == Move::Linear || block.move == Move::Arc;
    if (block.words & kWordS || block.mCodes & kM106)
        clock.SpindleSpeed(st.s, onFeedMove && (block.words & kWordS));
    // With constant power (M3) in laser mode the firmware stops where the
    // program turns from G1/G2/G3 to G0.
    if (clock.LaserMode() && clock.State() == SpindleState::Clockwise && block.motionWord == 0
        && block.motionBefore != 0)
        clock.WaitForMotion();
    if (block.mCodes & kSpindleCodes)
        clock.Spindle(StateOf(st.tool));
    if (block.dwell)
        clock.Dwell(block.dwellSeconds);

    const bool burns = Burns(block);
    switch (block.move) {
    case Move::None: break;
    case Move::Home:
        if (block.hasVia)
            clock.Rapid(block.via);
        clock.Rapid(block.to);
        break;
    case Move::Rapid:
        clock.Rapid(block.to);
        if (burns)
            burnMm += Distance(block.from, block.to);
        break;
    case Move::Linear:
        clock.Linear(block.to);
        if (burns)
            burnMm += Distance(block.from, block.to);
        break;
    case Move::Arc: {
        Point3 at = block.from;
        for (int k = 1; k <= block.arc.pieces; ++k) {
            const Point3 next = ArcChordEnd(block.arc, block.from, block.to, k);
            clock.Linear(next);
            if (burns)
                burnMm += Distance(at, next);
            at = next;
        }
        break;
    }
    }
    if (block.mCodes & kStopCodes)
        clock.ProgramStop();
}

LineTimer::LineTimer(JobClock &clock) : clock(clock), runner(clock) {}

bool LineTimer::AbsoluteMillimetres() const
{
    const ModalState &st = reader.State();
    return !st.incremental && !st.inches && st.offset == Point3{0.0, 0.0, 0.0};
}

void LineTimer::Take(const TextLine &line)
{
    if (reader.Read(line, block))
        runner.Run(block);
}

// The clock moves beside the reader only when a writer tells it moves
// directly: then the reader is told where the machine stands and the feed in
// force. It is not told after its own lines: the clock leaves out moves too
// short to make, which the reader keeps (else the text's time and burn would
// depend on the pieces it comes in).
void LineTimer::FollowDirectMoves()
{
    if (!following || clock.Position() != clockAt)
        reader.SetPosition(clock.Position());
    if (!following || clock.ModalFeed() != clockFeed)
        reader.SetFeed(clock.ModalFeed());
    following = true;
}

void LineTimer::Read(const char *text, std::size_t size)
{
    FollowDirectMoves();
    const char *end = text + size;
    TextLine line;
    while (lines.Next(text, end, line))
        Take(line);
    clockAt = clock.Position();
    clockFeed = clock.ModalFeed();
}

void LineTimer::Finish()
{
    FollowDirectMoves();
    TextLine line;
    if (lines.Finish(line))
        Take(line);
    clockAt = clock.Position();
    clockFeed = clock.ModalFeed();
}

} // namespace Gcode
